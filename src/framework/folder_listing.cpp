#include "framework/folder_listing.h"

#include "framework/errors.h"
#include "framework/file_status.h"
#include "framework/names.h"
#include "framework/ticks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

IOException failure(const QString& path, int error) {
    return IOException(QStringLiteral("Cannot read the entries of %1: %2")
                           .arg(path, QString::fromLocal8Bit(strerror(error))),
                       error);
}

// The names of a folder in one buffer, read to the end before any entry is looked at.
struct FolderNames {
    struct Name {
        uint64_t inode;
        uint32_t offset;
        uint32_t length;
    };
    std::string buffer;
    std::vector<Name> names;

    std::string_view text(const Name& name) const { return {buffer.data() + name.offset, name.length}; }
};

// The folder stream owns the descriptor; it stays open while the entries' statuses are read relative to it
// and is closed before the listing is returned, so a deep walk holds no folder open.
class FolderStream {
  public:
    explicit FolderStream(const QByteArray& path)
        : fd_(open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0 && !(stream_ = fdopendir(fd_))) {
            error_ = errno;
            close(fd_);
        } else if (fd_ < 0) {
            error_ = errno;
        }
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;
    ~FolderStream() {
        if (stream_)
            closedir(stream_);
    }
    bool IsOpen() const { return stream_ != nullptr; }
    int OpenError() const { return error_; }
    int Descriptor() const { return fd_; }

    int ReadNames(FolderNames& out) {
        errno = 0;
        while (const dirent* entry = readdir(stream_)) {
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..") {
                out.names.push_back({entry->d_ino, uint32_t(out.buffer.size()), uint32_t(name.size())});
                out.buffer.append(name);
                out.buffer.push_back('\0'); // each name stays a C string for the status look-up
            }
            errno = 0;
        }
        return errno;
    }

  private:
    int fd_;
    DIR* stream_ = nullptr;
    int error_ = 0;
};

} // namespace

FolderListingPtr ReadFolderListing(const QString& folderPath) {
    auto listing = std::make_shared<FolderListing>();
    listing->readAt = CoarseNanoseconds();
    FolderStream folder(EncodeName(folderPath));
    if (!folder.IsOpen())
        throw failure(folderPath, folder.OpenError());
    const StatusRead self = ReadStatus(folder.Descriptor(), "", AT_EMPTY_PATH);
    if (!self.status.exists)
        throw failure(folderPath, self.error);
    listing->folder = self.status;

    FolderNames names;
    if (const int error = folder.ReadNames(names))
        throw failure(folderPath, error);

    // Looking entries up in inode order saves seeks on a disk whose inode table is not in the cache.
    std::sort(names.names.begin(), names.names.end(),
              [](const auto& a, const auto& b) { return a.inode < b.inode; });
    std::vector<std::pair<std::string_view, FolderItem::Status>> found;
    found.reserve(names.names.size());
    for (const auto& name : names.names) {
        const StatusRead entry =
            ReadStatus(folder.Descriptor(), names.text(name).data(), AT_SYMLINK_NOFOLLOW);
        if (entry.error == ENOENT)
            continue; // removed since the names were read
        if (entry.error != 0)
            throw failure(folderPath, entry.error);
        const bool otherFileSystem =
            entry.mountRootKnown ? entry.mountRoot
                                 : S_ISDIR(entry.status.mode) && entry.status.device != self.status.device;
        if (!otherFileSystem)
            found.emplace_back(names.text(name), entry.status);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    listing->entries.reserve(found.size());
    for (const auto& [name, entryStatus] : found)
        listing->entries.emplace_back(
            folderPath, DecodeName(QByteArray::fromRawData(name.data(), qsizetype(name.size()))), entryStatus,
            listing->readAt);
    return listing;
}

} // namespace framework
