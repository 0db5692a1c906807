#pragma once

#include <cstdint>
#include <memory>
#include <QByteArray>

namespace framework {

class FolderAnchor;
using FolderAnchorPtr = std::shared_ptr<FolderAnchor>;

// A folder that items below it are reached from by descriptor (openat, statx relative to it), so that no
// depth is too deep and no status read costs a path look-up: each folder that the walk lists is the anchor of
// its entries, which are reached from it by their bare names, and itself a name in the anchor above it. Only
// a bounded number of anchors hold their folder open at once; one whose descriptor was given up opens again
// from the anchor above it. Used on the user-interface thread only.
class FolderAnchor {
  public:
    // An anchor for the folder at relative from parent (a null parent: an absolute path); absolutePath is
    // the folder's whole path as the system takes it, without a trailing "/". It takes over openFd, the
    // folder already open, when one is given, else it opens the folder when it is first used.
    FolderAnchor(FolderAnchorPtr parent, QByteArray relative, const QByteArray& absolutePath,
                 int openFd = -1);
    ~FolderAnchor();
    FolderAnchor(const FolderAnchor&) = delete;
    FolderAnchor& operator=(const FolderAnchor&) = delete;

    // The descriptor to pass to the *at calls for an item below anchor (AT_FDCWD for none), and the item's
    // path relative to it, from the item's whole native path. A descriptor that cannot be had is -1, so
    // that the call fails as the folder's own opening failed (errno is left as that opening set it).
    static int Descriptor(const FolderAnchorPtr& anchor);
    static const char* Relative(const FolderAnchorPtr& anchor, const QByteArray& nativePath);
    // The anchor to reach the entries of the folder at nativePath from, given the folder's own anchor: the
    // folder itself, which takes over openFd (the descriptor the folder was listed by) when one is given.
    static FolderAnchorPtr ForEntriesOf(const FolderAnchorPtr& anchor, const QByteArray& nativePath,
                                        int openFd = -1);

    // How many anchors hold their folder open at most.
    static constexpr int kOpenAtMost = 16;

  private:
    int descriptor();
    void holdOpen(int fd);
    void close();

    FolderAnchorPtr parent_;
    QByteArray relative_;
    qsizetype prefixLength_; // the bytes of the whole path and its "/", which items below it begin with
    int fd_ = -1;
    uint64_t lastUse_ = 0;
};

} // namespace framework
