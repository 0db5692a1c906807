#pragma once

#include <cstdint>
#include <memory>
#include <QByteArray>

namespace framework {

class FolderAnchor;
using FolderAnchorPtr = std::shared_ptr<FolderAnchor>;

// A folder that items below it are reached from by descriptor (openat, statx relative to it), so that no
// depth is too deep: a path longer than the system takes in one call is reached through a chain of anchors,
// each a short path from the one above it. Only a bounded number of anchors hold their folder open at once;
// one whose descriptor was given up opens again from the anchor above it. Used on the user-interface
// thread only.
class FolderAnchor {
  public:
    // Items whose path from their anchor is at most this long are reached from it; a folder further down
    // becomes an anchor of its own.
    static constexpr qsizetype kReach = 1024;

    // An anchor for the folder at relative from parent (a null parent: an absolute path); absolutePath is
    // the folder's whole path as the system takes it, without a trailing "/".
    FolderAnchor(FolderAnchorPtr parent, QByteArray relative, const QByteArray& absolutePath);
    ~FolderAnchor();
    FolderAnchor(const FolderAnchor&) = delete;
    FolderAnchor& operator=(const FolderAnchor&) = delete;

    // The descriptor to pass to the *at calls for an item below anchor (AT_FDCWD for none), and the item's
    // path relative to it, from the item's whole native path. A descriptor that cannot be had is -1, so
    // that the call fails as the folder's own opening failed (errno is left as that opening set it).
    static int Descriptor(const FolderAnchorPtr& anchor);
    static const char* Relative(const FolderAnchorPtr& anchor, const QByteArray& nativePath);
    // The anchor to reach the entries of the folder at nativePath from, given the folder's own anchor:
    // that anchor while it reaches, else a new one for the folder.
    static FolderAnchorPtr ForEntriesOf(const FolderAnchorPtr& anchor, const QByteArray& nativePath);

    // How many anchors hold their folder open at most.
    static constexpr int kOpenAtMost = 16;

  private:
    int descriptor();
    void close();

    FolderAnchorPtr parent_;
    QByteArray relative_;
    qsizetype prefixLength_; // the bytes of the whole path and its "/", which items below it begin with
    int fd_ = -1;
    uint64_t lastUse_ = 0;
};

} // namespace framework
