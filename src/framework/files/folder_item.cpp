#include "framework/files/folder_item.h"

#include "framework/core/date.h"
#include "framework/core/errors.h"
#include "framework/core/names.h"
#include "framework/core/ticks.h"
#include "framework/files/application_folders.h"
#include "framework/files/change_epoch.h"
#include "framework/files/file_status.h"
#include "framework/files/folder_anchor.h"
#include "framework/files/folder_listing.h"
#include "framework/files/listing_breaks.h"
#include "framework/files/open_folder.h"
#include "framework/files/read_ahead.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <QStringBuilder>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace framework {

namespace {

// The directory entry handed out last, so that the walk's look-up of it by path, which follows at once,
// needs no status read of its own.
struct RecentFolderEntry {
    QString path;
    FolderItem::Status status;
    int64_t readAt = 0;
    // The change epoch when the entry was handed out. Once it has moved on, a look-up still takes
    // the anchor but no longer the status.
    uint64_t epoch = 0;
    FolderAnchorPtr anchor;
};

// The slot starts with an empty path, which matches no absolute path, since that has at least its
// "/".
RecentFolderEntry& recentFolderEntry() {
    static RecentFolderEntry entry;
    return entry;
}

IOException failure(const char* what, const QString& path, int error) {
    return IOException(
        QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(strerror(error))),
        error);
}

QString withSeparator(const QString& path) {
    return path.endsWith('/') ? path : path + '/';
}

// Trailing slashes go first: "/a/b//" gives "/a/" and "b", "/a" gives "/" and "a". The root has no
// folder part and gives an empty text and "/".
std::pair<QString, QString> splitPath(QString path) {
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path == QLatin1String("/"))
        return {QString(), path};
    const qsizetype slash = path.lastIndexOf('/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

// The kernel names the item that it opened by the path it reached it by, every link on the way resolved: one
// look-up of the whole path instead of one of each of its components.
std::optional<QString> openedPath(const QByteArray& native) {
    const int fd = open(native.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::array<char, PATH_MAX> target{};
    const QByteArray fdPath = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = readlink(fdPath.constData(), target.data(), target.size());
    close(fd);
    if (length <= 0 || size_t(length) >= target.size() || target[0] != '/')
        return std::nullopt;
    return DecodeName(QByteArray(target.data(), length));
}

// The target's own path when path names a symbolic link that leads somewhere, else none.
std::optional<QString> aliasTarget(const QString& path) {
    const QByteArray native = EncodeName(path);
    if (!S_ISLNK(ReadStatus(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW).status.mode))
        return std::nullopt;
    if (std::optional<QString> opened = openedPath(native))
        return opened;
    char* target = realpath(native.constData(), nullptr);
    if (!target)
        return std::nullopt;
    QString result = DecodeName(QByteArray(target));
    free(target);
    return result;
}

} // namespace

FolderItemPtr GetFolderItem(const QString& path, bool resolveAlias) {
    if (path.startsWith('/'))
        return GetFolderItemAtPath(path, resolveAlias);
    return GetFolderItemAtPath(ApplicationFolders::ApplicationFolder() + path, resolveAlias);
}

FolderItemPtr GetFolderItemAtPath(const QString& absolutePath, bool resolveAlias) {
    if (!absolutePath.startsWith('/'))
        return std::make_shared<FolderItem>(QString(), absolutePath, resolveAlias);
    auto [folder, name] = splitPath(absolutePath);
    const RecentFolderEntry& recent = recentFolderEntry();
    if (recent.path.size() == folder.size() + name.size() && recent.path.startsWith(folder) &&
        recent.path.endsWith(name)) {
        // A folder, not a link: resolving it changes nothing. It is reached as the entry is.
        auto item = std::make_shared<FolderItem>(std::move(folder), std::move(name), resolveAlias);
        item->anchor_ = recent.anchor;
        if (recent.epoch == ChangeEpoch::Current()) {
            item->primed_ = true;
            item->status_ = recent.status;
            item->statusReadAt_ = recent.readAt;
            item->primedEpoch_ = recent.epoch;
        }
        return item;
    }
    const std::optional<QString> target = resolveAlias ? aliasTarget(folder + name) : std::nullopt;
    if (target)
        std::tie(folder, name) = splitPath(*target);
    auto item = std::make_shared<FolderItem>(std::move(folder), std::move(name), resolveAlias);
    item->aliasTarget_ = target.has_value();
    return item;
}

FolderItem::FolderItem(QString folder, QString name, bool resolveAlias)
    : folder_(std::move(folder)), name_(std::move(name)), resolveAlias_(resolveAlias) {}

FolderItem::FolderItem(QString folder, QString name, const Status& entryStatus, int64_t readAt,
                       FolderAnchorPtr anchor)
    : folder_(std::move(folder)), name_(std::move(name)), resolveAlias_(false), entry_(true),
      status_(entryStatus), statusReadAt_(readAt), anchor_(std::move(anchor)) {}

FolderItemPtr FolderItem::VolumeRoot(const QString& mountPoint, const QString& volumeName) {
    auto item = GetFolderItemAtPath(mountPoint, false);
    item->volumeName_ = volumeName;
    return item;
}

// Built in one allocation of the exact size: a walk keeps the absolute paths of the files it lists.
QString FolderItem::path() const {
    return folder_ % name_;
}

bool FolderItem::HasPath(const QString& path) const {
    return path.size() == folder_.size() + name_.size() && path.startsWith(folder_) && path.endsWith(name_);
}

QByteArray FolderItem::NativePath() const {
    return EncodeName(path());
}

// A status taken over holds only while the program has changed nothing, no event has been
// delivered and the read is recent; each later use checks this again.
bool FolderItem::primedStatusFresh() const {
    return primed_ && primedEpoch_ == ChangeEpoch::Current() &&
           CoarseNanoseconds() - statusReadAt_ <= StatusMaxAge::Nanoseconds();
}

// An entry whose read has grown old is read again; one that cannot be read again has no status: it is gone
// or can no longer be reached, as a look at it by path would find.
const FolderItem::Status& FolderItem::status() const {
    if (entry_) {
        const int64_t now = CoarseNanoseconds();
        if (now - statusReadAt_ > StatusMaxAge::Nanoseconds()) {
            int error = 0;
            // An entry stands for the link itself, so links are not followed. A failed read leaves
            // a status that does not exist, and the new read time makes that answer stand for the
            // same maximum age.
            status_ = readStatus(AT_SYMLINK_NOFOLLOW, error);
            statusReadAt_ = now;
        }
        return status_;
    }
    if (primedStatusFresh())
        return status_;
    // Once stale, the status taken over is given up for good, and each later question reads anew.
    primed_ = false;
    int error = 0;
    status_ = currentStatus(error);
    return status_;
}

// Unlike status(), this keeps nothing and reports the error number. It leaves error untouched when
// the status taken over serves, so callers set it to 0 first. For a listing entry it reads anew
// even when the listed status is recent.
FolderItem::Status FolderItem::currentStatus(int& error) const {
    if (primedStatusFresh())
        return status_;
    if (!absolute()) {
        error = ENOENT;
        return {};
    }
    return readStatus(resolveAlias_ ? 0 : AT_SYMLINK_NOFOLLOW, error);
}

// An entry is read from its folder's anchor by its bare name, anything else from its anchor by its path.
FolderItem::Status FolderItem::readStatus(int flags, int& error) const {
    const QByteArray native = entry_ && anchor_ ? EncodeName(name_) : NativePath();
    const int from = FolderAnchor::Descriptor(anchor_);
    if (from == -1) {
        error = errno;
        return {};
    }
    const char* relative = entry_ && anchor_ ? native.constData() : FolderAnchor::Relative(anchor_, native);
    const StatusRead read = ReadStatus(from, relative, flags);
    error = read.error;
    return read.status;
}

FolderItem::Identity FolderItem::ListedIdentity() const {
    return listing_ ? listing_->identity : Identity{};
}

FolderItem::Identity FolderItem::ReadIdentity() const {
    Identity identity;
    const OpenFolder folder(FolderAnchor::Descriptor(anchor_), FolderAnchor::Relative(anchor_, NativePath()));
    // A folder that opens but whose status cannot be read gives the all-zero identity too,
    // whatever the read had filled in.
    if (folder.Descriptor() >= 0 && !ReadOpenFolderStatus(folder.Descriptor(), identity).status.exists)
        identity = Identity{};
    return identity;
}

bool FolderItem::Exists() const {
    return status().exists;
}

bool FolderItem::Directory() const {
    return S_ISDIR(status().mode);
}

bool FolderItem::Alias() const {
    return S_ISLNK(status().mode);
}

// One status read through the link, from the folder it is listed in by its bare name where it is an entry.
bool FolderItem::LeadsToNonFolder() const {
    if (!Alias())
        return false;
    int error = 0;
    const Status target = readStatus(0, error);
    return target.exists && !S_ISDIR(target.mode);
}

QString FolderItem::AbsolutePath() const {
    // The root already ends with "/", and a link seen without resolution is no folder, so neither
    // gets another one.
    if (!Directory() || (folder_.isEmpty() && name_ == QLatin1String("/")))
        return path();
    return folder_ % name_ % QLatin1Char('/');
}

QString FolderItem::Name() const {
    return volumeName_.isEmpty() ? name_ : volumeName_;
}

int64_t FolderItem::Length() const {
    const Status& current = status();
    return S_ISDIR(current.mode) ? 0 : current.size;
}

double FolderItem::ModificationDate() const {
    const Status& current = status();
    if (!current.exists)
        throw failure("No modification date for", path(), ENOENT);
    // Seconds and nanoseconds become one number: 10 s and 500000000 ns give 10.5.
    return FromUnixTime(double(current.modifiedSeconds) + current.modifiedNanoseconds / 1e9);
}

// Locked means that nobody has a write bit (0444 is locked, 0644 is not) or that the file is
// immutable. It does not tell whether this user may write, and a missing item is not locked.
bool FolderItem::Locked() const {
    const Status& current = status();
    return current.exists && ((current.mode & 0222) == 0 || current.immutable);
}

void FolderItem::RequireWritable() const {
    if (!Exists())
        return;
    const QByteArray native = NativePath();
    const int from = FolderAnchor::Descriptor(anchor_);
    if (from == -1 || faccessat(from, FolderAnchor::Relative(anchor_, native), W_OK, AT_EACCESS) != 0)
        throw failure("Cannot write", path(), errno);
    if (Locked())
        throw failure("Cannot write", path(), EACCES);
}

bool FolderItem::Visible() const {
    return !name_.startsWith('.');
}

uint64_t FolderItem::VolumeReference() const {
    return status().device;
}

uint64_t FolderItem::Inode() const {
    return status().inode;
}

FolderItem::Status FolderItem::CurrentStatus() const {
    return status();
}

FolderItemPtr FolderItem::Child(const QString& name, bool resolveAlias) const {
    return GetFolderItemAtPath(withSeparator(path()) + name, resolveAlias);
}

// The "/" that ends folder_ is dropped by the look-up. Links are resolved, so the parent's path
// may differ from folder_.
FolderItemPtr FolderItem::Parent() const {
    if (folder_.isEmpty())
        return nullptr;
    return GetFolderItemAtPath(folder_, true);
}

FolderItemPtr FolderItem::TrueItem() const {
    return GetFolderItemAtPath(path(), true);
}

// Walks read the count before every entry; a listing checked a moment ago, with no event delivered and no
// change made by this program since, is taken as it is, and one given up stays empty: its walk is ending.
int FolderItem::Count() {
    if (listing_ && (listing_->givenUp || listing_->checked.Fresh()))
        return int(listing_->entries.size());
    requireAbsolute("Cannot read the entries of");
    int error = 0;
    const Status now = currentStatus(error);
    if (!now.exists)
        throw failure("Cannot read the entries of", path(), error);
    if (!S_ISDIR(now.mode))
        return 0;
    if (!listing_ || !SameFolder(listing_->folder, now))
        listing_ = readListing(!listing_, now);
    listing_->checked.Renew();
    return int(listing_->entries.size());
}

// The folder is always read here; the first read takes what was read ahead of it, and when nothing (or only
// part of it) was, what lies below it is read ahead.
std::shared_ptr<FolderListing> FolderItem::readListing(bool first, const Status& current) const {
    const QString folderPath = withSeparator(path());
    const AheadListingPtr ahead = first ? ReadAhead::Shared().Take(folderPath, aliasTarget_) : nullptr;
    FolderListingPtr listing;
    try {
        listing = ReadFolderListing(anchor_, NativePath(), folderPath, current, ahead.get());
    } catch (const ListingGivenUp&) {
        listing = std::make_shared<FolderListing>();
        listing->givenUp = true;
        return listing;
    }
    if (first && (!listing->tookAhead || !ahead->complete))
        ReadAhead::Shared().Follow(folderPath, *listing);
    if (listing->statusesAhead)
        ReadAhead::Shared().ReadStatusesAhead(listing->statusesAhead);
    return listing;
}

FolderItemPtr FolderItem::Item(int index) {
    if (!listing_)
        Count();
    if (!listing_ || index < 1 || size_t(index) > listing_->entries.size())
        throw OutOfBoundsException(QStringLiteral("No entry %1 in %2").arg(index).arg(path()));
    FolderItem& entry = listing_->entries[size_t(index) - 1];
    if (StatusesAhead* ahead = listing_->statusesAhead.get())
        if (const std::optional<StatusesAhead::Read> read = ahead->Take(size_t(index) - 1);
            read && read->readAt > entry.statusReadAt_) {
            entry.status_ = read->status;
            entry.statusReadAt_ = read->readAt;
        }
    const Status& status = entry.status();
    if (S_ISDIR(status.mode))
        recentFolderEntry() = {entry.path(), status, entry.statusReadAt_, ChangeEpoch::Current(),
                               entry.anchor_};
    return FolderItemPtr(listing_, &entry);
}

// Only an absolute path names an item; any other would be taken relative to the working folder. An item of
// an absolute path has its folder's path, or is the root.
bool FolderItem::absolute() const {
    return folder_.isEmpty() ? name_ == QLatin1String("/") : true;
}

void FolderItem::requireAbsolute(const char* what) const {
    if (!absolute())
        throw failure(what, path(), ENOENT);
}

// Call only after the system call has succeeded. Advancing the epoch also ends this item's own
// status taken over, and clearing entry_ makes later questions read the file system.
void FolderItem::becomeLive() {
    ChangeEpoch::Advance();
    entry_ = false;
    listing_.reset();
}

void FolderItem::Delete() {
    requireAbsolute("Cannot delete");
    const QByteArray native = NativePath();
    const int from = FolderAnchor::Descriptor(anchor_);
    if (from == -1 ||
        unlinkat(from, FolderAnchor::Relative(anchor_, native), Directory() ? AT_REMOVEDIR : 0) != 0)
        throw failure("Cannot delete", path(), errno);
    becomeLive();
}

void FolderItem::moveToPath(const QString& folder, const QString& name) {
    // An empty folder_ means the root or a path that is not absolute, and neither can be moved.
    if (folder_.isEmpty() || name.isEmpty())
        throw failure("Cannot move", path(), EINVAL);
    const QByteArray native = NativePath();
    const int from = FolderAnchor::Descriptor(anchor_);
    // The destination goes by its whole path, as the anchor belongs to the old place. An existing
    // file there is replaced, and a move to another file system fails with EXDEV.
    if (from == -1 || renameat(from, FolderAnchor::Relative(anchor_, native), AT_FDCWD,
                               EncodeName(folder + name).constData()) != 0)
        throw failure("Cannot move", path(), errno);
    // Changed only after the rename succeeded, so a failure leaves the item as it was. Callers may
    // pass folder_ or name_ itself, which the assignment leaves unchanged.
    folder_ = folder;
    name_ = name;
    // The anchor cuts a fixed number of bytes off the front of the path, which fits only paths
    // below its own folder.
    anchor_.reset();
    becomeLive();
}

void FolderItem::Rename(const QString& newName) {
    moveToPath(folder_, newName);
}

// Moving "a" to "/x/y" gives "/x/y/a" when that is a folder, else the item itself becomes "/x/y",
// which need not exist yet.
void FolderItem::MoveTo(const FolderItemPtr& destination) {
    const FolderItem& target = Deref(destination);
    if (target.Directory()) {
        moveToPath(withSeparator(target.path()), name_);
        return;
    }
    const auto [folder, name] = splitPath(target.path());
    moveToPath(folder, name);
}

void FolderItem::CreateAsFolder() {
    requireAbsolute("Cannot create the folder");
    const QByteArray native = NativePath();
    const int from = FolderAnchor::Descriptor(anchor_);
    // The process's umask takes its bits off 0777. An item already at the path makes the call fail
    // with EEXIST.
    if (from == -1 || mkdirat(from, FolderAnchor::Relative(anchor_, native), 0777) != 0)
        throw failure("Cannot create the folder", path(), errno);
    becomeLive();
}

} // namespace framework
