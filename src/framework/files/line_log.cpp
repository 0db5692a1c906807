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
// Pending lines this large are written out at once.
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

void LineLog::Append(const QString& line) {
    std::unique_lock lock(pendingMutex_);
    const bool first = pending_.isEmpty();
    if (first)
        pendingPath_ = GetFolderItem(name_, false)->NativePath();
    pending_ += line;
    pending_ += QLatin1Char('\n');
    const bool large = pending_.size() >= kLargestPending;
    lock.unlock();
    if (first || large)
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
        write(path, EncodeName(spare_));
    spare_.resize(0);
}

void LineLog::writeLoop(std::stop_token stop) {
    std::unique_lock lock(pendingMutex_);
    while (arrived_.wait(lock, stop, [this] { return !pending_.isEmpty(); })) {
        arrived_.wait_for(lock, stop, kGather, [this] { return pending_.size() >= kLargestPending; });
        lock.unlock();
        WriteOut();
        lock.lock();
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
