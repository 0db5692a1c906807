#include "framework/files/folder_anchor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace framework {

namespace {

// The anchors that hold their folder open, and a counter that orders their uses.
struct OpenAnchors {
    std::vector<FolderAnchor*> anchors;
    uint64_t uses = 0;
};

// Never destroyed: anchors that outlive it (the walk's last entry is kept) close at the program's end.
OpenAnchors& openAnchors() {
    static auto* open = new OpenAnchors;
    return *open;
}

} // namespace

FolderAnchor::FolderAnchor(FolderAnchorPtr parent, QByteArray relative, const QByteArray& absolutePath,
                           int openFd)
    : parent_(std::move(parent)), relative_(std::move(relative)),
      prefixLength_(absolutePath == "/" ? 1 : absolutePath.size() + 1) {
    if (openFd >= 0)
        holdOpen(openFd);
}

FolderAnchor::~FolderAnchor() {
    close();
}

int FolderAnchor::Descriptor(const FolderAnchorPtr& anchor) {
    return anchor ? anchor->descriptor() : AT_FDCWD;
}

const char* FolderAnchor::Relative(const FolderAnchorPtr& anchor, const QByteArray& nativePath) {
    if (!anchor)
        return nativePath.constData();
    // The anchor's folder itself.
    if (nativePath.size() < anchor->prefixLength_)
        return ".";
    return nativePath.constData() + anchor->prefixLength_;
}

FolderAnchorPtr FolderAnchor::ForEntriesOf(const FolderAnchorPtr& anchor, const QByteArray& nativePath,
                                           int openFd) {
    return std::make_shared<FolderAnchor>(anchor, QByteArray(Relative(anchor, nativePath)), nativePath,
                                          openFd);
}

// An anchor opens its folder for reaching what lies below (O_PATH): that takes the right to search the
// folders above it, as a look-up by path would, and no right to read the folder itself.
int FolderAnchor::descriptor() {
    OpenAnchors& open = openAnchors();
    if (fd_ >= 0) {
        lastUse_ = ++open.uses;
        return fd_;
    }
    const int parentFd = Descriptor(parent_);
    if (parentFd == -1)
        return -1;
    const int fd = openat(parentFd, relative_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    holdOpen(fd);
    return fd_;
}

void FolderAnchor::holdOpen(int fd) {
    OpenAnchors& open = openAnchors();
    fd_ = fd;
    // Used last, so that it is not the one given up to make room for it.
    lastUse_ = ++open.uses;
    open.anchors.push_back(this);
    if (open.anchors.size() > size_t(kOpenAtMost)) {
        const auto oldest = std::min_element(open.anchors.begin(), open.anchors.end(),
                                             [](auto* a, auto* b) { return a->lastUse_ < b->lastUse_; });
        (*oldest)->close();
    }
}

void FolderAnchor::close() {
    if (fd_ < 0)
        return;
    const int saved = errno;
    ::close(fd_);
    errno = saved;
    fd_ = -1;
    auto& anchors = openAnchors().anchors;
    anchors.erase(std::find(anchors.begin(), anchors.end(), this));
}

} // namespace framework
