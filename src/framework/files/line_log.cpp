#include "framework/files/line_log.h"

#include "framework/core/names.h"
#include "framework/files/change_epoch.h"
#include "framework/files/folder_item.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace framework {

namespace {

// How long the lines that follow the first pending one may gather before they are written out.
constexpr std::chrono::milliseconds kGather{1};
// Pending lines of this many bytes are written out at once.
constexpr qsizetype kLargestPending = 32 * 1024;

} // namespace

LineLog::LineLog(QString name)
    : name_(std::move(name)), writer_([this](std::stop_token stop) { writeLoop(std::move(stop)); }) {}

LineLog::~LineLog() {
    writer_.request_stop();
    writer_.join();
    WriteOut();
    closeFile();
}

void LineLog::Append(QStringView line) {
    Append(QLatin1StringView(), line);
}

// The line is encoded into the pending bytes as it is appended: a line that the writer's core reads is a
// line that this core must take back to write the next lines there, which costs by the byte.
void LineLog::Append(QLatin1StringView prefix, QStringView text) {
    std::unique_lock lock(pendingMutex_);
    if (pending_.isEmpty())
        pendingPath_ = GetFolderItem(name_, false)->NativePath();
    const qsizetype before = pending_.size();
    pending_ += prefix;
    AppendEncodedName(pending_, text);
    pending_ += '\n';
    const bool large = before < kLargestPending && pending_.size() >= kLargestPending;
    const bool tell = std::exchange(idle_, false) || large;
    lock.unlock();
    if (tell)
        arrived_.notify_one();
}

// The pending lines and the spare buffer trade places, so that the user-interface thread appends to a
// buffer that has already grown to size instead of growing a new one every write-out.
void LineLog::WriteOut() {
    const std::lock_guard fileLock(fileMutex_);
    QByteArray path;
    {
        const std::lock_guard lock(pendingMutex_);
        std::swap(pending_, spare_);
        path = pendingPath_;
    }
    if (!spare_.isEmpty())
        write(path, spare_);
    spare_.resize(0);
}

// The writer idles until a first line arrives. From then on every write-out is followed by a gather of its
// own, for as long as lines keep coming: a steady stream of lines wakes nothing, and each line is still
// written out within a gather of its arrival. What is pending at the stop is the destructor's to write.
void LineLog::writeLoop(std::stop_token stop) {
    // Asked before every sleep of the idle writer, also after a wake-up whose line a WriteOut has taken
    // meanwhile: the writer that goes to sleep is told of the next line.
    const auto lineArrived = [this] {
        idle_ = pending_.isEmpty();
        return !idle_;
    };
    std::unique_lock lock(pendingMutex_);
    for (;;) {
        const bool arrived = arrived_.wait(lock, stop, lineArrived);
        idle_ = false;
        if (!arrived || stop.stop_requested())
            return;
        for (;;) {
            arrived_.wait_for(lock, stop, kGather, [this] { return pending_.size() >= kLargestPending; });
            if (pending_.isEmpty() || stop.stop_requested())
                break;
            lock.unlock();
            WriteOut();
            lock.lock();
        }
    }
}

void LineLog::write(const QByteArray& path, const QByteArray& bytes) {
    if (!openAt(path))
        return;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t count = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // The rest is lost; the next lines try the file again.
            closeFile();
            return;
        }
        done += count;
    }
}

bool LineLog::openAt(const QByteArray& path) {
    if (fd_ >= 0 && path == filePath_ && !unlinked())
        return true;
    closeFile();
    fd_ = open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return false;
    filePath_ = path;
    ChangeEpoch::Advance(); // a folder may have gained an entry
    return true;
}

bool LineLog::unlinked() const {
    struct stat info {};
    return fstat(fd_, &info) != 0 || info.st_nlink == 0;
}

void LineLog::closeFile() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

} // namespace framework
