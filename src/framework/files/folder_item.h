#pragma once

#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QString>

namespace framework {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;
class FolderAnchor;

// The item that a path names. A bare name (no leading "/") names an item in the application folder, the empty
// name the application folder itself; an absolute path names that POSIX item. With alias resolution a
// symbolic link gives the item it leads to (with the target's own path), without it the link itself.
FolderItemPtr GetFolderItem(const QString& path, bool resolveAlias = true);
// The item at an absolute path only: the empty text, or any path without a leading "/", gives an item that
// does not exist.
FolderItemPtr GetFolderItemAtPath(const QString& absolutePath, bool resolveAlias = true);

struct FolderListing;

// A file, folder or symbolic link. An item looked up by path answers every question from the file system at
// the time it is asked. An entry of a folder (Item) answers from what the folder's listing read while that
// read is recent (at most 100 ms old; an older one is read again, and an entry that cannot be read again
// no longer exists; in a folder too big for one read ahead a file is first read when it is asked about, or
// ahead of that on a worker thread), so a walk costs one status read per entry; it answers afresh once it has
// been renamed, moved or deleted. A folder looked up by the path of an entry just handed out is reached as
// that entry is, by descriptor from the folders above it, so that no depth is too deep; with nothing
// delivered or changed by the program since, it starts from that entry's status.
class FolderItem {
  public:
    // The small fields first, so that a walk's many entries hold no padding between the large ones.
    struct Status {
        bool exists = false;
        bool immutable = false;
        uint32_t mode = 0;
        uint32_t modifiedNanoseconds = 0;
        int64_t size = 0;
        int64_t modifiedSeconds = 0;
        uint64_t device = 0;
        uint64_t inode = 0;
    };
    // What tells a folder from every other one, also from one made later in the same inode.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t birth = 0;       // nanoseconds since 1970, 0 where the file system keeps no birth time
        uint64_t generation = 0; // the inode's generation where there is no birth time, 0 where none is kept
        bool operator==(const Identity&) const = default;
    };

    FolderItem(QString folder, QString name, bool resolveAlias);
    // An entry of a folder listing, with its status as read at readAt (CoarseNanoseconds()), reached from
    // anchor.
    FolderItem(QString folder, QString name, const Status& entryStatus, int64_t readAt,
               std::shared_ptr<FolderAnchor> anchor);

    // The root of a mounted volume, which carries the volume's name.
    static FolderItemPtr VolumeRoot(const QString& mountPoint, const QString& volumeName);

    bool Exists() const;
    bool Directory() const;
    bool Alias() const;
    // Whether the item is a symbolic link that leads, now, to an item that is not a folder.
    bool LeadsToNonFolder() const;
    // Folders end with "/"; the root is "/".
    QString AbsolutePath() const;
    // The path as the system takes it: encoded, without a trailing "/" (except the root).
    QByteArray NativePath() const;
    // Whether the item's path, without a trailing "/", is this text; compared in place, with nothing made.
    bool HasPath(const QString& path) const;
    QString Name() const;
    // Byte length of a file, 0 for a folder; a link seen without resolution has its own length.
    int64_t Length() const;
    // Date-time value of the last modification; an item that does not exist has none (IOException).
    double ModificationDate() const;
    bool Locked() const;
    // The IOException of a write that the system refuses when the item may not be changed: this user may
    // not write it, or it is Locked, which the person meant as read-only even where the superuser could
    // write it. An item that does not exist is not refused.
    void RequireWritable() const;
    bool Visible() const;
    uint64_t VolumeReference() const;
    uint64_t Inode() const;
    // Everything one status read tells at once, so that a reader can tell whether a file has changed.
    Status CurrentStatus() const;
    // The entry's status as its listing read it, not read again however old: what the listing found.
    const Status& ListedStatus() const { return status_; }
    // The entry of a listing read elsewhere is reached from the anchor of the listing that takes it.
    void ReachFrom(std::shared_ptr<FolderAnchor> anchor) { anchor_ = std::move(anchor); }
    // The identity of the folder as its listing (Count) read it; all 0 before that, and for an item that is
    // not a folder.
    Identity ListedIdentity() const;
    // The identity of the folder as it is now, read from the folder opened for it; all 0 when it cannot be
    // opened.
    Identity ReadIdentity() const;

    FolderItemPtr Child(const QString& name, bool resolveAlias = true) const;
    FolderItemPtr Parent() const;
    FolderItemPtr TrueItem() const;

    // The folder's entries sorted by the bytes of their names, "." and ".." and mount points of other file
    // systems left out; 0 for an item that is not a folder. The listing is kept and read again whenever the
    // folder has changed since, so entries added or removed during a walk move its end. IOException for an
    // item that does not exist or a folder that cannot be read. A read that the walk gives up while it gives
    // way (ListingBreaks) leaves the folder with no entries.
    int Count();
    // Entry 1 to Count(), without alias resolution (OutOfBoundsException outside).
    FolderItemPtr Item(int index);

    void Delete();
    void Rename(const QString& newName);
    // Into the destination when it is a folder, else to the destination's path.
    void MoveTo(const FolderItemPtr& destination);
    void CreateAsFolder();

  private:
    friend FolderItemPtr GetFolderItemAtPath(const QString& absolutePath, bool resolveAlias);

    QString path() const;
    std::shared_ptr<FolderListing> readListing(bool first, const Status& current) const;
    const Status& status() const;
    Status currentStatus(int& error) const;
    Status readStatus(int flags, int& error) const;
    bool primedStatusFresh() const;
    bool absolute() const;
    void requireAbsolute(const char* what) const;
    void becomeLive();
    void moveToPath(const QString& folder, const QString& name);

    QString folder_; // the parent folder's path ending with "/", empty for the root and for no path
    QString name_;
    QString volumeName_;
    bool resolveAlias_ = true;
    bool entry_ = false;
    bool aliasTarget_ = false; // looked up through a symbolic link that leads to it
    mutable bool primed_ = false;
    mutable Status status_;
    mutable int64_t statusReadAt_ = 0;
    uint64_t primedEpoch_ = 0;
    std::shared_ptr<FolderListing> listing_;
    std::shared_ptr<FolderAnchor> anchor_; // what the item is reached from; none: by its whole path
};

} // namespace framework
