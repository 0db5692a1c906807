/*
 * A folder item is a path kept as a folder part and a name. Its status is read from the file
 * system again at each question, except in an item that came out of a listing, which answers from
 * the status stored there. Count() keeps one listing of the folder for as long as the folder looks
 * unchanged, and Item() hands out entries that live inside that listing. Deleting, moving and
 * creating work on the path, throw IOException on failure and end in becomeLive(), which drops the
 * stored status and listing.
 */
#include "framework/folder_item.h"

#include "framework/application.h"
#include "framework/change_epoch.h"
#include "framework/date.h"
#include "framework/errors.h"
#include "framework/names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace framework {

// Held by shared pointers: the item has one, and so does every entry that Item() handed out, so a
// replaced listing lives on until its last entry is released.
struct FolderItem::Listing {
    Status folder;      // the folder as it was when its names were read
    FreshStamp checked; // when the folder was last seen unchanged
    std::vector<FolderItem> entries;
};

namespace {

// The fields asked of statx; device numbers and attributes are filled in without being asked for.
constexpr unsigned kStatusFields = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_INO;

// A non-zero error means that nothing was read. mountRoot counts only when mountRootKnown is true.
struct StatusRead {
    FolderItem::Status status;
    bool mountRoot = false;
    bool mountRootKnown = false;
    int error = 0;
};

// Reads the status of path relative to folderFd, or of folderFd itself for an empty path with
// AT_EMPTY_PATH. AT_NO_AUTOMOUNT keeps a mere look at an automount point from mounting it.
StatusRead readStatus(int folderFd, const char* path, int flags) {
    StatusRead read;
    struct statx info {};
    if (statx(folderFd, path, flags | AT_NO_AUTOMOUNT, kStatusFields, &info) != 0) {
        read.error = errno;
        return read;
    }
    auto& status = read.status;
    status.exists = true;
    status.mode = info.stx_mode;
    status.size = int64_t(info.stx_size);
    status.modifiedSeconds = info.stx_mtime.tv_sec;
    status.modifiedNanoseconds = info.stx_mtime.tv_nsec;
    status.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    status.inode = info.stx_ino;
    status.immutable = (info.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
    // The mask tells which attributes can be reported here at all; without its bit, a clear
    // attribute means "unknown", not "no".
    read.mountRootKnown = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
    read.mountRoot = (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return read;
}

// Adding, removing or renaming an entry changes the folder's modification time, so equality stands
// for the same set of names. Writing into a file in the folder does not show here.
bool sameFolder(const FolderItem::Status& a, const FolderItem::Status& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

IOException failure(const char* what, const QString& path, int error) {
    return IOException(
        QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(strerror(error))),
        error);
}

// Owns a descriptor and closes it on every way out, exceptions included. A copy would close the
// same number twice, hence no copying.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// The names of a folder in one buffer, read to the end and the folder stream closed before any entry is
// looked at, so a deep walk holds no folder open.
struct FolderNames {
    // An offset, not a pointer, because the buffer may move while it grows.
    struct Name {
        uint64_t inode;
        uint32_t offset;
        uint32_t length;
    };
    std::string buffer;
    std::vector<Name> names;

    std::string_view text(const Name& name) const { return {buffer.data() + name.offset, name.length}; }
};

// Returns 0 or an errno value. The stream gets a duplicate descriptor because closedir() closes
// the one it was given, while the caller still needs folderFd for the status look-ups.
int readNames(int folderFd, FolderNames& out) {
    const int streamFd = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (streamFd < 0)
        return errno;
    DIR* stream = fdopendir(streamFd);
    if (!stream) {
        const int error = errno;
        // A failed fdopendir() has not taken the descriptor over, so it is closed here, after
        // errno has been saved from being overwritten.
        close(streamFd);
        return error;
    }
    // readdir() returns null both at the end and on failure; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    while (const dirent* entry = readdir(stream)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            // The offset is the buffer's size before the append: "ab" and "c" are stored at
            // offsets 0 and 3 with lengths 2 and 1.
            out.names.push_back({entry->d_ino, uint32_t(out.buffer.size()), uint32_t(name.size())});
            out.buffer.append(name);
            out.buffer.push_back('\0'); // each name stays a C string for the status look-up
        }
        errno = 0;
    }
    const int error = errno;
    closedir(stream);
    return error;
}

QString withSeparator(const QString& path) {
    return path.endsWith('/') ? path : path + '/';
}

// Splits so that folder + name is the path without trailing slashes: "/a/b/" gives "/a/" and "b",
// "/a" gives "/" and "a". The folder part is empty for "/" and for a name without any slash.
std::pair<QString, QString> splitPath(QString path) {
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path == QLatin1String("/"))
        return {QString(), path};
    const qsizetype slash = path.lastIndexOf('/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

// Changes the path only when its last component is a symbolic link; realpath() then resolves the
// links in the folders before it too. A link whose target is missing keeps its own path.
QString resolvedPath(const QString& path) {
    const QByteArray native = EncodeName(path);
    struct stat info {};
    if (lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* target = realpath(native.constData(), nullptr);
    if (!target)
        return path;
    QString result = DecodeName(QByteArray(target));
    free(target);
    return result;
}

} // namespace

FolderItemPtr GetFolderItem(const QString& path, bool resolveAlias) {
    if (path.startsWith('/'))
        return GetFolderItemAtPath(path, resolveAlias);
    return GetFolderItemAtPath(Application::ApplicationFolder() + path, resolveAlias);
}

// A path that is not absolute still gives an item, but with an empty folder part, so it never
// reads a status and the changing operations refuse it.
FolderItemPtr GetFolderItemAtPath(const QString& absolutePath, bool resolveAlias) {
    if (!absolutePath.startsWith('/'))
        return std::make_shared<FolderItem>(QString(), absolutePath, resolveAlias);
    auto [folder, name] = splitPath(absolutePath);
    // The split has removed trailing slashes. With one left, lstat() would follow a link to a
    // folder and the link would go unnoticed.
    if (resolveAlias)
        std::tie(folder, name) = splitPath(resolvedPath(folder + name));
    return std::make_shared<FolderItem>(std::move(folder), std::move(name), resolveAlias);
}

FolderItem::FolderItem(QString folder, QString name, bool resolveAlias)
    : folder_(std::move(folder)), name_(std::move(name)), resolveAlias_(resolveAlias) {}

// Makes an entry of a listing. Links are not followed, which matches how the listing read the
// status.
FolderItem::FolderItem(QString folder, QString name, const Status& entryStatus)
    : folder_(std::move(folder)), name_(std::move(name)), resolveAlias_(false), entry_(true),
      status_(entryStatus) {}

// The volume name replaces only what Name() returns; the path still uses the mount point.
FolderItemPtr FolderItem::VolumeRoot(const QString& mountPoint, const QString& volumeName) {
    auto item = GetFolderItemAtPath(mountPoint, false);
    item->volumeName_ = volumeName;
    return item;
}

QString FolderItem::path() const {
    return folder_ + name_;
}

QByteArray FolderItem::NativePath() const {
    return EncodeName(path());
}

// The reference is to a member that the next call overwrites, unless the item is an entry, so
// callers use it at once or copy it.
const FolderItem::Status& FolderItem::status() const {
    if (entry_)
        return status_;
    status_ = {};
    const QString current = path();
    if (current.startsWith('/'))
        status_ =
            readStatus(AT_FDCWD, EncodeName(current).constData(), resolveAlias_ ? 0 : AT_SYMLINK_NOFOLLOW)
                .status;
    return status_;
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

// A folder's path gets a closing slash, as in "/home/a/"; the root already has one, and files and
// missing items get none.
QString FolderItem::AbsolutePath() const {
    const QString current = path();
    if (current == QLatin1String("/") || !Directory())
        return current;
    return current + '/';
}

QString FolderItem::Name() const {
    return volumeName_.isEmpty() ? name_ : volumeName_;
}

// A folder's own size says nothing about its contents, so it is reported as 0.
int64_t FolderItem::Length() const {
    const Status& current = status();
    return S_ISDIR(current.mode) ? 0 : current.size;
}

double FolderItem::ModificationDate() const {
    const Status& current = status();
    if (!current.exists)
        throw failure("No modification date for", path(), ENOENT);
    return FromUnixTime(double(current.modifiedSeconds) + current.modifiedNanoseconds / 1e9);
}

// Locked means that nobody has write permission: mode 0444 is locked, 0644 is not. Whether this
// process may write is not asked.
bool FolderItem::Locked() const {
    const Status& current = status();
    return current.exists && ((current.mode & 0222) == 0 || current.immutable);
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

// An empty folder part, as the root has, means no parent. For "/a/b" the folder part "/a/" leads
// to the item "/a", or to its target when that is a link.
FolderItemPtr FolderItem::Parent() const {
    if (folder_.isEmpty())
        return nullptr;
    return GetFolderItemAtPath(folder_, true);
}

FolderItemPtr FolderItem::TrueItem() const {
    return GetFolderItemAtPath(path(), true);
}

// Walks read the count before every entry; a listing checked a moment ago, with no event delivered and no
// change made by this program since, is taken as it is.
int FolderItem::Count() {
    if (listing_ && listing_->checked.Fresh())
        return int(listing_->entries.size());
    requireAbsolute("Cannot read the entries of");
    const QString current = path();
    const StatusRead now =
        readStatus(AT_FDCWD, EncodeName(current).constData(), resolveAlias_ ? 0 : AT_SYMLINK_NOFOLLOW);
    if (!now.status.exists)
        throw failure("Cannot read the entries of", current, now.error);
    // Something other than a folder has no entries; this includes a link to a folder when links
    // are not followed.
    if (!S_ISDIR(now.status.mode))
        return 0;
    if (!listing_ || !sameFolder(listing_->folder, now.status))
        listing_ = readListing();
    listing_->checked.Renew();
    return int(listing_->entries.size());
}

// Reads names, then statuses, through one descriptor, so all look-ups reach the same folder even
// if its path changes meanwhile. An exception leaves the caller's previous listing in place.
std::shared_ptr<FolderItem::Listing> FolderItem::readListing() const {
    const QString folderPath = withSeparator(path());
    const FileDescriptor folder(open(EncodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw failure("Cannot read the entries of", folderPath, errno);
    auto listing = std::make_shared<Listing>();
    // Taken before the names: if the folder changes during the read, the stored status is the
    // older one and the next comparison in Count() can notice it.
    const StatusRead self = readStatus(folder.get(), "", AT_EMPTY_PATH);
    if (!self.status.exists)
        throw failure("Cannot read the entries of", folderPath, self.error);
    listing->folder = self.status;

    FolderNames names;
    if (const int error = readNames(folder.get(), names))
        throw failure("Cannot read the entries of", folderPath, error);

    // Looking entries up in inode order saves seeks on a disk whose inode table is not in the cache.
    std::sort(names.names.begin(), names.names.end(),
              [](const auto& a, const auto& b) { return a.inode < b.inode; });
    // The views point into names.buffer, which no longer grows and outlives them.
    std::vector<std::pair<std::string_view, Status>> found;
    found.reserve(names.names.size());
    for (const auto& name : names.names) {
        const StatusRead entry = readStatus(folder.get(), names.text(name).data(), AT_SYMLINK_NOFOLLOW);
        if (entry.error == ENOENT)
            continue; // removed since the names were read
        if (entry.error != 0)
            throw failure("Cannot read the entries of", folderPath, entry.error);
        // Without the attribute, a folder on another device is taken for a mount point; a bind
        // mount within the same file system has the same device and stays listed.
        const bool otherFileSystem =
            entry.mountRootKnown ? entry.mountRoot
                                 : S_ISDIR(entry.status.mode) && entry.status.device != self.status.device;
        if (!otherFileSystem)
            found.emplace_back(names.text(name), entry.status);
    }
    // Byte order makes the positions independent of the order on disk; "B" comes before "a".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    listing->entries.reserve(found.size());
    for (const auto& [name, entryStatus] : found)
        listing->entries.emplace_back(
            folderPath, DecodeName(QByteArray::fromRawData(name.data(), qsizetype(name.size()))),
            entryStatus);
    return listing;
}

// Positions start at 1: with three entries, 0 and 4 throw. A listing already present is used
// unchecked, so positions hold still between two calls of Count().
FolderItemPtr FolderItem::Item(int index) {
    if (!listing_)
        Count();
    if (!listing_ || index < 1 || size_t(index) > listing_->entries.size())
        throw OutOfBoundsException(QStringLiteral("No entry %1 in %2").arg(index).arg(path()));
    // This pointer shares ownership of the whole listing while pointing at one entry, which keeps
    // the entry valid after the folder item is gone.
    return FolderItemPtr(listing_, &listing_->entries[size_t(index) - 1]);
}

// Only an absolute path names an item; any other would be taken relative to the working folder.
void FolderItem::requireAbsolute(const char* what) const {
    if (!path().startsWith('/'))
        throw failure(what, path(), ENOENT);
}

// Called after each successful change on disk. Advancing the epoch makes other items' listings
// check their folder again, and clearing entry_ makes this item read its status anew.
void FolderItem::becomeLive() {
    ChangeEpoch::Advance();
    entry_ = false;
    listing_.reset();
}

void FolderItem::Delete() {
    requireAbsolute("Cannot delete");
    const QByteArray native = NativePath();
    // rmdir() removes only an empty folder; one with entries gives an exception.
    const int result = Directory() ? rmdir(native.constData()) : unlink(native.constData());
    if (result != 0)
        throw failure("Cannot delete", path(), errno);
    becomeLive();
}

void FolderItem::moveToPath(const QString& folder, const QString& name) {
    if (folder_.isEmpty() || name.isEmpty())
        throw failure("Cannot move", path(), EINVAL);
    // rename() replaces an existing file at the new path and fails between different file systems;
    // nothing is copied instead.
    if (rename(NativePath().constData(), EncodeName(folder + name).constData()) != 0)
        throw failure("Cannot move", path(), errno);
    // Assigned only after success, so a failed move leaves the item naming the old path. The
    // arguments may be references to these very members.
    folder_ = folder;
    name_ = name;
    becomeLive();
}

void FolderItem::Rename(const QString& newName) {
    moveToPath(folder_, newName);
}

// A folder as destination receives the item under its present name, so "/a/x" moved to folder "/b"
// becomes "/b/x"; any other destination is itself the new path.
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
    // The process's umask takes its bits off 0777. The parent must exist, and an item already
    // there is an error.
    if (mkdir(NativePath().constData(), 0777) != 0)
        throw failure("Cannot create the folder", path(), errno);
    becomeLive();
}

} // namespace framework
