#include "app/settings_reader.h"

#include "app/settings_section.h"
#include "framework/core/errors.h"
#include "framework/core/names.h"
#include "framework/core/ticks.h"
#include "framework/files/text_stream.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/vfs.h>

namespace {

using namespace std::chrono_literals;

// The coarsest modification-time granularity of the file systems a settings file may lie on (FAT has two
// seconds); a file younger than this when it was read may change without its time stamp moving.
constexpr int64_t kCoarsestGranularity = std::chrono::nanoseconds(2s).count();

// Local file systems whose time stamps come from the kernel's clock tick, in nanoseconds.
constexpr long kFineGrainedFileSystems[] = {0xEF53 /* ext2-4 */, 0x01021994 /* tmpfs */, 0x58465342 /* XFS */,
                                            0x9123683E /* Btrfs */};

// How long after its time stamp a file may still change without the stamp moving: two clock ticks on the
// local file systems above, the coarsest granularity elsewhere (FAT, and network file systems whose server
// keeps its own clock).
//
// ext2 and ext3, and ext4 made with 128-byte inodes, share ext4's magic but keep whole seconds: only an
// inode with room beyond 128 bytes holds the fraction. The inode size lies in the superblock, which only
// root can read from the device, so the file's own stamp decides: a stamp with a fraction of a second
// shows that its inode keeps fractions, and one without is taken as whole seconds and given the coarsest
// granularity (more than a second and a clock tick). A fine-grained stamp that falls on a whole second by
// chance only costs re-reads during that window.
int64_t timeStampGranularity(const QByteArray& path, int64_t modifiedNanoseconds) {
    constexpr int64_t nanosecondsPerSecond = std::chrono::nanoseconds(1s).count();
    struct statfs info {};
    if (modifiedNanoseconds % nanosecondsPerSecond == 0 || statfs(path.constData(), &info) != 0 ||
        std::find(std::begin(kFineGrainedFileSystems), std::end(kFineGrainedFileSystems),
                  long(info.f_type)) == std::end(kFineGrainedFileSystems))
        return kCoarsestGranularity;
    timespec tick{};
    if (clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
        return kCoarsestGranularity;
    return 2 * (int64_t(tick.tv_sec) * nanosecondsPerSecond + tick.tv_nsec);
}

const QString kSeparator = QStringLiteral(" = ");

// How long the lines kept for a watched file serve without a look at the file's status, on the coarse clock,
// which the scan can afford to read for every file: its status is then read once the clock has ticked.
constexpr int64_t kStatusCheckNanoseconds = std::chrono::nanoseconds(1ms).count();

int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

SettingsReader& SettingsReader::Shared() {
    static SettingsReader reader;
    return reader;
}

QString SettingsReader::Read(const framework::FolderItemPtr& file, const QString& section, const QString& key,
                             const QString& defaultValue, Freshness freshness) {
    const QStringList* lines =
        freshness == Freshness::ChangeNotification ? notifiedLines(file) : currentLines(file);
    if (!lines)
        return defaultValue;
    // The values found in the lines kept: the scan asks for one key for every file, so the last one asked
    // for is at hand without a look-up.
    if (!last_.isSameAsk(section, key)) {
        const auto found = values_.constFind({section, key});
        const QString value =
            found != values_.constEnd()
                ? *found
                : *values_.insert({section, key},
                                  valueIn(*lines, "[" + section.toLower() + "]", key.toLower(), QString()));
        last_ = {section, key, value};
    }
    return last_.value.isNull() ? defaultValue : last_.value;
}

void SettingsReader::Forget() {
    path_.clear();
    watch_.reset();
    lastItem_ = nullptr;
}

const QStringList* SettingsReader::currentLines(const framework::FolderItemPtr& file) {
    const framework::FolderItem::Status status = framework::Deref(file).CurrentStatus();
    if (!status.exists)
        return nullptr;
    const Stamp stamp{status.device, status.inode, status.size,
                      status.modifiedSeconds * 1'000'000'000 + status.modifiedNanoseconds};
    return &linesOf(file, stamp);
}

// What the last read since the watch began found stays good until the watch tells of a change, or until the
// file's status, read by its path at each tick of the coarse clock, shows another file or another version of
// it: the watch does not hear of every change (a link or folder above the file re-pointed, renamed or mounted
// over, a write through a shared memory map). A new watch begins before the file is read, so that no change
// slips in between. Where the watch cannot be had, every read reads the status.
const QStringList* SettingsReader::notifiedLines(const framework::FolderItemPtr& file) {
    // The item of the last read, still at its path, needs no path encoded to be compared with the watch's.
    const bool sameItem = watch_ && file.get() == lastItem_ && framework::Deref(file).HasPath(lastPath_);
    const QByteArray path = sameItem ? watch_->Path() : framework::Deref(file).NativePath();
    if (!sameItem) {
        lastItem_ = file.get();
        lastPath_ = framework::DecodeName(path);
    }
    if (!watch_ || watch_->Path() != path || watch_->Changed()) {
        // A change that the watch told of may have left the file's status as it was: its lines are read anew.
        if (watch_ && watch_->Changed())
            path_.clear();
        watch_.reset();
        watch_ = std::make_unique<framework::FileWatch>(path);
        watchedRead_ = false;
    }
    const int64_t now = framework::CoarseNanoseconds();
    const bool kept = watch_->Watching() && watchedRead_ && now - statusReadAt_ < kStatusCheckNanoseconds;
    if (kept && !watchedExists_)
        return nullptr;
    if (kept && path_ == path)
        return &lines_;
    const QStringList* lines = currentLines(file);
    statusReadAt_ = now;
    watchedRead_ = true;
    watchedExists_ = lines != nullptr;
    return lines;
}

const QStringList& SettingsReader::linesOf(const framework::FolderItemPtr& file, const Stamp& stamp) {
    const QByteArray path = file->NativePath();
    const bool settled = stamp.modifiedNanoseconds + granularity_ < readAtNanoseconds_;
    if (path == path_ && stamp == stamp_ && settled)
        return lines_;

    path_.clear();
    const int64_t granularity = timeStampGranularity(path, stamp.modifiedNanoseconds);
    const int64_t readAt = nowNanoseconds();
    QStringList lines;
    const framework::TextInputStreamPtr stream = framework::TextInputStream::Open(file);
    while (!stream->EndOfFile())
        lines << stream->ReadLine();
    stream->Close();

    lines_ = std::move(lines);
    values_.clear();
    last_ = {};
    path_ = path;
    stamp_ = stamp;
    readAtNanoseconds_ = readAt;
    granularity_ = granularity;
    return lines_;
}

// The section opens at the first line that begins with its header; a line that begins with "[" after that
// closes it. The first line of the open section that begins with the key ends the search.
QString SettingsReader::valueIn(const QStringList& lines, const QString& header, const QString& key,
                                const QString& defaultValue) {
    const SettingsSection section = FindSettingsSection(lines, header);
    for (qsizetype i = section.header; section.Found() && i < section.end; ++i) {
        const QString& line = lines[i];
        if (!line.startsWith(key, Qt::CaseInsensitive))
            continue;
        const qsizetype start = line.indexOf(kSeparator);
        if (start < 0)
            return defaultValue;
        const qsizetype valueStart = start + kSeparator.size();
        const qsizetype end = line.indexOf(kSeparator, valueStart);
        const QString value = line.mid(valueStart, end < 0 ? -1 : end - valueStart);
        return value.isEmpty() ? defaultValue : value;
    }
    return defaultValue;
}
