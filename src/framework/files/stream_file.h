#pragma once

#include "framework/core/errors.h"
#include "framework/files/folder_item.h"

#include <cstdint>
#include <QString>

namespace framework {

// The open file under a stream: one descriptor, every failure an IOException that names the file.
class StreamFile {
  public:
    // Opening a missing item is a NilObjectException, a file that cannot be opened an IOException.
    StreamFile(const FolderItemPtr& item, int flags);
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    ~StreamFile();

    bool IsOpen() const { return fd_ >= 0; }
    // IOException once the file is closed.
    void RequireOpen() const;
    // Reads up to size bytes at the position, fewer only at the end of the file.
    int64_t ReadAt(int64_t position, char* data, int64_t size) const;
    // Appends at the end for an appending file, else at the current offset.
    void WriteAll(const char* data, int64_t size) const;
    void WriteAllAt(int64_t position, const char* data, int64_t size) const;
    int64_t Length() const;
    // Whether the open file has been deleted (no name leads to it any more), from the open descriptor.
    bool Unlinked() const;
    void Close();

  private:
    int descriptor() const;
    IOException failure(const char* what, int error) const;

    int fd_ = -1;
    QString path_;
};

} // namespace framework
