#pragma once

#include <utility>

namespace framework {

// A folder opened for reading its names and reaching its entries, closed when this goes.
class OpenFolder {
  public:
    // The folder at path, relative to the folder open as from (AT_FDCWD for an absolute path). A from of -1
    // stands for a folder to start from that could not be had; errno then tells why, and is kept as the
    // error.
    OpenFolder(int from, const char* path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // -1 when the folder could not be opened.
    int Descriptor() const { return fd_; }
    // The error of a folder that could not be opened.
    int Error() const { return error_; }
    // Hands the descriptor over to the caller, who closes it.
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace framework
