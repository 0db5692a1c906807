#pragma once

#include "framework/files/folder_item.h"
#include "framework/files/stream_file.h"

#include <cstdint>
#include <memory>
#include <QByteArray>

namespace framework {

class BinaryStream;
using BinaryStreamPtr = std::shared_ptr<BinaryStream>;

// Bytes of a file at a position that each read and write moves on. Failures are IOExceptions; a missing
// item is a NilObjectException.
class BinaryStream {
  public:
    static BinaryStreamPtr Open(const FolderItemPtr& item, bool writable = false);
    // A new, empty file, replacing one of that name, open for reading and writing.
    static BinaryStreamPtr Create(const FolderItemPtr& item);

    BinaryStream(const FolderItemPtr& item, int flags);

    // Up to count bytes; fewer only at the end of the file.
    QByteArray Read(int64_t count);
    void Write(const QByteArray& bytes);
    int64_t Length() const;
    int64_t Position() const { return position_; }
    void SetPosition(int64_t position) { position_ = position; }
    bool EndOfFile() const;
    void Close();

  private:
    StreamFile file_;
    int64_t position_ = 0;
};

} // namespace framework
