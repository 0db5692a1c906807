#include "framework/folder_listing.h"

#include "framework/errors.h"
#include "framework/file_status.h"
#include "framework/folder_names.h"
#include "framework/mount_changes.h"
#include "framework/names.h"
#include "framework/ticks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

IOException failure(const QString& path, int error) {
    return IOException(QStringLiteral("Cannot read the entries of %1: %2")
                           .arg(path, QString::fromLocal8Bit(strerror(error))),
                       error);
}

// The folder's descriptor, closed before the listing is returned, so that a deep walk holds no folder open.
struct OpenFolder {
    int fd;
    int error;
    OpenFolder(const FolderAnchorPtr& anchor, const QByteArray& nativeFolder) {
        const int from = FolderAnchor::Descriptor(anchor);
        fd = from == -1 ? -1
                        : openat(from, FolderAnchor::Relative(anchor, nativeFolder),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        error = fd < 0 ? errno : 0;
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (fd >= 0)
            close(fd);
    }
};

// Whether a status is of the kind of item that the folder says the name is; a folder that does not say
// leaves the inode alone to tell.
bool sameKind(const FolderItem::Status& status, unsigned char type) {
    return type == DT_UNKNOWN || IFTODT(status.mode) == type;
}

// A status read ahead serves for a name when it is of the item the folder names now (its inode and kind: a
// freed inode is handed out again at once), recent, and read with the same mount points in place.
const AheadListing::Entry* usableAhead(const AheadListing* ahead, const FolderNames& names,
                                       const FolderNames::Name& name, int64_t now, uint64_t mounts) {
    if (!ahead || ahead->mounts != mounts || now - ahead->readAt > kStatusMaxAgeNanoseconds)
        return nullptr;
    const AheadListing::Entry* entry = ahead->Find(names.Text(name));
    return entry && entry->status.inode == name.inode && sameKind(entry->status, name.type) ? entry : nullptr;
}

struct Found {
    const FolderNames::Name* name;
    FolderItem::Status status;
    int64_t readAt;
};

} // namespace

FolderListingPtr ReadFolderListing(const FolderAnchorPtr& anchor, const QByteArray& nativeFolder,
                                   const QString& folderPath, const AheadListing* ahead) {
    auto listing = std::make_shared<FolderListing>();
    listing->readAt = CoarseNanoseconds();
    const OpenFolder folder(anchor, nativeFolder);
    if (folder.fd < 0)
        throw failure(folderPath, folder.error);
    const StatusRead self = ReadStatus(folder.fd, "", AT_EMPTY_PATH);
    if (!self.status.exists)
        throw failure(folderPath, self.error);
    listing->folder = self.status;

    FolderNames names;
    if (const int error = ReadFolderNames(folder.fd, names))
        throw failure(folderPath, error);

    const uint64_t mounts = ahead ? MountChanges::Current() : 0;
    std::vector<Found> found;
    std::vector<const FolderNames::Name*> unread;
    found.reserve(names.names.size());
    for (const FolderNames::Name& name : names.names) {
        if (const AheadListing::Entry* entry = usableAhead(ahead, names, name, listing->readAt, mounts)) {
            if (!entry->otherFileSystem)
                found.push_back({&name, entry->status, ahead->readAt});
        } else {
            unread.push_back(&name);
        }
    }
    // Statuses read ahead spared the reads that would have needed the right to search the folder.
    listing->tookAhead = unread.size() < names.names.size();
    if (listing->tookAhead && faccessat(folder.fd, ".", X_OK, AT_EACCESS) != 0)
        throw failure(folderPath, errno);

    // Looking entries up in inode order saves seeks on a disk whose inode table is not in the cache.
    std::sort(unread.begin(), unread.end(), [](auto* a, auto* b) { return a->inode < b->inode; });
    for (const FolderNames::Name* name : unread) {
        const StatusRead entry = ReadStatus(folder.fd, names.CString(*name), AT_SYMLINK_NOFOLLOW);
        if (entry.error == ENOENT)
            continue; // removed since the names were read
        if (entry.error != 0)
            throw failure(folderPath, entry.error);
        if (!IsOtherFileSystem(entry, self.status))
            found.push_back({name, entry.status, listing->readAt});
    }
    std::sort(found.begin(), found.end(),
              [&](const Found& a, const Found& b) { return names.Text(*a.name) < names.Text(*b.name); });

    const FolderAnchorPtr entriesAnchor = FolderAnchor::ForEntriesOf(anchor, nativeFolder);
    listing->entries.reserve(found.size());
    for (const Found& entry : found) {
        const std::string_view name = names.Text(*entry.name);
        listing->entries.emplace_back(
            folderPath, DecodeName(QByteArray::fromRawData(name.data(), qsizetype(name.size()))),
            entry.status, entry.readAt, entriesAnchor);
    }
    return listing;
}

} // namespace framework
