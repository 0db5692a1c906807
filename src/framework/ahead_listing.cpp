#include "framework/ahead_listing.h"

#include "framework/file_status.h"
#include "framework/folder_names.h"
#include "framework/mount_changes.h"
#include "framework/ticks.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

// Statuses read between two looks at whether the read was given up.
constexpr size_t kStep = 64;

// Closes the folder however the read ends.
struct OpenFolder {
    int fd;
    explicit OpenFolder(const QByteArray& path)
        : fd(open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

const AheadListing::Entry* AheadListing::Find(std::string_view name) const {
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), name,
                         [](const Entry& entry, std::string_view n) { return entry.name < n; });
    return found != entries.end() && found->name == name ? &*found : nullptr;
}

AheadListingPtr ReadAheadListing(const QByteArray& nativePath, size_t atMost,
                                 const std::atomic<bool>& abandoned) {
    const OpenFolder folder(nativePath);
    if (folder.fd < 0)
        return nullptr;
    const StatusRead self = ReadStatus(folder.fd, "", AT_EMPTY_PATH);
    FolderNames names;
    if (!self.status.exists || ReadFolderNames(folder.fd, names, atMost) != 0)
        return nullptr;

    auto listing = std::make_shared<AheadListing>();
    listing->mounts = MountChanges::Current();
    listing->readAt = CoarseNanoseconds();
    listing->complete = names.names.size() < atMost;
    listing->entries.reserve(names.names.size());
    // Looking entries up in inode order saves seeks on a disk whose inode table is not in the cache.
    names.SortByInode();
    for (size_t i = 0; i < names.names.size(); ++i) {
        if (i % kStep == 0 && abandoned.load(std::memory_order_relaxed))
            return nullptr;
        const FolderNames::Name& name = names.names[i];
        const StatusRead entry = ReadStatus(folder.fd, names.CString(name), AT_SYMLINK_NOFOLLOW);
        if (!entry.status.exists)
            continue; // the walk finds out for itself what became of it
        listing->entries.push_back(
            {std::string(names.Text(name)), entry.status, IsOtherFileSystem(entry, self.status)});
    }
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const AheadListing::Entry& a, const AheadListing::Entry& b) { return a.name < b.name; });
    return listing;
}

} // namespace framework
