#include "framework/files/folder_listing.h"

#include "framework/core/errors.h"
#include "framework/core/names.h"
#include "framework/core/ticks.h"
#include "framework/files/file_status.h"
#include "framework/files/folder_names.h"
#include "framework/files/listing_breaks.h"
#include "framework/files/mount_changes.h"
#include "framework/files/mount_table.h"
#include "framework/files/open_folder.h"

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

// Whether a status is of the kind of item that the folder says the name is; a folder that does not say
// leaves the inode alone to tell.
bool sameKind(const FolderItem::Status& status, unsigned char type) {
    return type == DT_UNKNOWN || IFTODT(status.mode) == type;
}

// An entry read ahead serves for a name when it is of the item the folder names now (its inode and kind: a
// freed inode is handed out again at once), recent, and read with the same mount points in place.
bool usable(const AheadListing::Entry& entry, const FolderNames::Name& name) {
    const FolderItem::Status& status = entry.item.ListedStatus();
    return status.inode == name.inode && sameKind(status, name.type);
}

// Read recently enough, with the same mount points in place.
bool fresh(const AheadListing& ahead, int64_t now) {
    return ahead.mounts == MountChanges::Current() && now - ahead.readAt <= StatusMaxAge::Nanoseconds();
}

// A name that the folder says is a file, a link or another item that is not a folder, which cannot be a
// mount point of a folder's file system.
bool knownNotFolder(const FolderNames::Name& name) {
    return name.type != DT_DIR && name.type != DT_UNKNOWN;
}

// The names that the mount table shows a file system mounted on, in any folder, sorted: a file can be a
// mount point too. The table gives a mount point by the path its folder had when it was mounted, which need
// not be the path that reached the folder (through a link, say), so each such name is looked up in the
// folder, where its status tells whether it is a mount point there.
std::vector<std::string> mountedNames() {
    std::vector<std::string> names;
    for (const MountEntry& mount : ReadMountTable()) {
        const QString name = mount.mountPoint.mid(mount.mountPoint.lastIndexOf('/') + 1);
        if (!name.isEmpty())
            names.push_back(EncodeName(name).toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The status of an entry as the folder's names tell it, until it is read.
FolderItem::Status namedStatus(const FolderNames::Name& name) {
    FolderItem::Status status;
    status.exists = true;
    status.mode = DTTOIF(name.type);
    status.inode = name.inode;
    return status;
}

// For each of the folder's names (in name order), the entry read ahead that serves for it, if any.
std::vector<AheadListing::Entry*> matchAhead(const FolderNames& names, AheadListing* ahead, int64_t now) {
    std::vector<AheadListing::Entry*> matched(names.names.size(), nullptr);
    if (!ahead || !fresh(*ahead, now))
        return matched;
    auto next = ahead->entries.begin();
    for (size_t i = 0; i < names.names.size(); ++i) {
        ListingBreaks::Step();
        const std::string_view name = names.Text(names.names[i]);
        while (next != ahead->entries.end() && next->name < name)
            ++next;
        if (next != ahead->entries.end() && next->name == name && usable(*next, names.names[i]))
            matched[i] = &*next;
    }
    return matched;
}

// An entry read ahead, moved into the walk's listing, reached from the anchor of the folder's entries.
void takeEntry(FolderListing& listing, AheadListing::Entry& entry, const FolderAnchorPtr& entriesAnchor) {
    listing.entries.push_back(std::move(entry.item));
    listing.entries.back().ReachFrom(entriesAnchor);
}

// What was read ahead of a folder stands for the walk's own read when the folder's path leads now to the
// folder that was read, and its watch, asked after that look-up, tells of no change of it since it was read:
// its names, its permissions and its place are then what the walk would read, at the moment it asks. The
// watch holds the folder's inode, so the same inode number is the same folder. The look-up is the caller's
// own, which the walk has just made (or primed from the entry it listed) to learn that the path is a folder.
FolderListingPtr takeUnchanged(const FolderAnchorPtr& anchor, const QByteArray& nativeFolder,
                               const FolderItem::Status& current, AheadListing& ahead) {
    if (!ahead.complete || !fresh(ahead, CoarseNanoseconds()))
        return nullptr;
    if (!current.exists || current.device != ahead.folder.device || current.inode != ahead.folder.inode ||
        !ahead.watch.Unchanged())
        return nullptr;
    auto listing = std::make_shared<FolderListing>();
    listing->readAt = ahead.readAt;
    listing->folder = current;
    listing->identity = ahead.identity;
    listing->tookAhead = true;
    const FolderAnchorPtr entriesAnchor = FolderAnchor::ForEntriesOf(anchor, nativeFolder);
    listing->entries.reserve(ahead.entries.size());
    for (AheadListing::Entry& entry : ahead.entries)
        if (!entry.otherFileSystem)
            takeEntry(*listing, entry, entriesAnchor);
    return listing;
}

} // namespace

FolderListing::~FolderListing() {
    if (statusesAhead)
        statusesAhead->Abandon();
}

FolderListingPtr ReadFolderListing(const FolderAnchorPtr& anchor, const QByteArray& nativeFolder,
                                   const QString& folderPath, const FolderItem::Status& current,
                                   AheadListing* ahead) {
    if (ahead)
        if (FolderListingPtr unchanged = takeUnchanged(anchor, nativeFolder, current, *ahead))
            return unchanged;
    ListingBreaks::ReadBegins();
    auto listing = std::make_shared<FolderListing>();
    listing->readAt = CoarseNanoseconds();
    OpenFolder folder(FolderAnchor::Descriptor(anchor), FolderAnchor::Relative(anchor, nativeFolder));
    if (folder.Descriptor() < 0)
        throw failure(folderPath, folder.Error());
    const StatusRead self = ReadOpenFolderStatus(folder.Descriptor(), listing->identity);
    if (!self.status.exists)
        throw failure(folderPath, self.error);
    listing->folder = self.status;

    FolderNames names;
    if (const int error = ReadFolderNames(folder.Descriptor(), names))
        throw failure(folderPath, error);
    names.SortByName();

    const std::vector<AheadListing::Entry*> matched = matchAhead(names, ahead, listing->readAt);
    const bool big = names.names.size() > kEntriesInOneAheadListing;
    const std::vector<std::string> mounted = big ? mountedNames() : std::vector<std::string>();
    const auto later = [&](size_t i) {
        return big && !matched[i] && knownNotFolder(names.names[i]) &&
               !std::binary_search(mounted.begin(), mounted.end(), names.Text(names.names[i]));
    };
    std::vector<size_t> unread;
    for (size_t i = 0; i < names.names.size(); ++i)
        if (!matched[i] && !later(i))
            unread.push_back(i);
    listing->tookAhead = std::any_of(matched.begin(), matched.end(), [](auto* entry) { return entry; });
    // Statuses read ahead or later spare the reads here that would have needed the right to search the
    // folder.
    if (unread.size() < names.names.size() && faccessat(folder.Descriptor(), ".", X_OK, AT_EACCESS) != 0)
        throw failure(folderPath, errno);

    // Looking entries up in inode order saves seeks on a disk whose inode table is not in the cache.
    std::sort(unread.begin(), unread.end(), [&](size_t a, size_t b) {
        ListingBreaks::Step();
        return names.names[a].inode < names.names[b].inode;
    });
    // A slot for each name, once any name has to be read here (a folder read ahead needs none).
    std::vector<StatusRead> reads(unread.empty() ? 0 : names.names.size());
    for (const size_t i : unread) {
        ListingBreaks::Step();
        reads[i] = ReadStatus(folder.Descriptor(), names.CString(names.names[i]), AT_SYMLINK_NOFOLLOW);
        if (reads[i].error != 0 && reads[i].error != ENOENT) // ENOENT: removed since the names were read
            throw failure(folderPath, reads[i].error);
    }

    auto statuses = big ? std::make_shared<StatusesAhead>(folder.Descriptor(), names.names.size()) : nullptr;
    const FolderAnchorPtr entriesAnchor = FolderAnchor::ForEntriesOf(anchor, nativeFolder, folder.Release());
    listing->entries.reserve(names.names.size());
    for (size_t i = 0; i < names.names.size(); ++i) {
        ListingBreaks::Step();
        const FolderNames::Name& name = names.names[i];
        if (AheadListing::Entry* entry = matched[i]) {
            if (!entry->otherFileSystem)
                takeEntry(*listing, *entry, entriesAnchor);
        } else if (later(i)) {
            // Never read yet: its status is read when it is first asked for.
            statuses->ReadAhead(listing->entries.size(), name.offset);
            listing->entries.emplace_back(folderPath, names.Decoded(name), namedStatus(name), 0,
                                          entriesAnchor);
        } else if (reads[i].status.exists && !IsOtherFileSystem(reads[i], self.status)) {
            listing->entries.emplace_back(folderPath, names.Decoded(name), reads[i].status, listing->readAt,
                                          entriesAnchor);
        }
    }
    if (statuses && !statuses->Empty()) {
        statuses->KeepNames(std::move(names.buffer));
        listing->statusesAhead = std::move(statuses);
    }
    return listing;
}

} // namespace framework
