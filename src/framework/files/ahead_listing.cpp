/*
 * Reads a folder on a worker in two passes, first the names and then a status for each, and builds
 * from them a listing sorted by name. Everything is looked up through one open descriptor, so the
 * watch, the names and the statuses all concern the same folder even if its path is renamed
 * meanwhile. A null result stands for failure and for giving up alike.
 */
#include "framework/files/ahead_listing.h"

#include "framework/core/ticks.h"
#include "framework/files/file_status.h"
#include "framework/files/mount_changes.h"
#include "framework/files/open_folder.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

// Statuses read between two looks at whether the read was given up.
constexpr size_t kStep = 64;

} // namespace

AheadListingPtr ReadAheadListing(const QByteArray& nativePath, const QString& folderPath, size_t atMost,
                                 const std::shared_ptr<FolderWatches>& watches,
                                 const std::atomic<bool>& abandoned,
                                 const std::function<void(size_t names)>& namesRead) {
    const OpenFolder folder(AT_FDCWD, nativePath.constData());
    if (folder.Descriptor() < 0)
        return nullptr;
    auto listing = std::make_shared<AheadListing>();
    // Watching starts before the first read, so a change made during the read is not missed
    // between the two.
    listing->watch = FolderWatch(watches, folder.Descriptor());
    const StatusRead self = ReadOpenFolderStatus(folder.Descriptor(), listing->identity);
    FolderNames& names = listing->names;
    if (!self.status.exists || ReadFolderNames(folder.Descriptor(), names, atMost) != 0)
        return nullptr;
    listing->folder = self.status;
    // A full count cannot tell whether more names follow: with atMost 1024, 1023 names are
    // complete, 1024 are not.
    listing->complete = names.names.size() < atMost;
    listing->mounts = MountChanges::Current();
    listing->readAt = CoarseNanoseconds();
    namesRead(names.names.size());

    // Looking entries up in inode order saves seeks on a disk whose inode table is not in the cache.
    names.SortByInode();
    // These pointers lead into names.names, which must not be sorted or grown from here on.
    std::vector<std::pair<const FolderNames::Name*, StatusRead>> found;
    found.reserve(names.names.size());
    for (size_t i = 0; i < names.names.size(); ++i) {
        // Looks at entries 0, 64, 128 and so on, so at most 64 statuses are read after the flag is
        // set.
        if (i % kStep == 0 && abandoned.load(std::memory_order_relaxed))
            return nullptr;
        const FolderNames::Name& name = names.names[i];
        StatusRead entry = ReadStatus(folder.Descriptor(), names.CString(name), AT_SYMLINK_NOFOLLOW);
        if (entry.status.exists) // else the walk finds out for itself what became of it
            found.emplace_back(&name, entry);
    }
    std::sort(found.begin(), found.end(),
              [&](const auto& a, const auto& b) { return names.Text(*a.first) < names.Text(*b.first); });
    listing->entries.reserve(found.size());
    for (const auto& [name, entry] : found) {
        listing->entries.push_back(
            {names.Text(*name),
             FolderItem(folderPath, names.Decoded(*name), entry.status, listing->readAt, nullptr),
             IsOtherFileSystem(entry, self.status)});
    }
    return listing;
}

} // namespace framework
