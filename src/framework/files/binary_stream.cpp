/*
 * Reads and writes a file at explicit offsets through StreamFile and keeps the position here, so
 * moving it does not touch the file.
 */
#include "framework/files/binary_stream.h"

#include <algorithm>
#include <fcntl.h>

namespace framework {

BinaryStreamPtr BinaryStream::Open(const FolderItemPtr& item, bool writable) {
    return std::make_shared<BinaryStream>(item, writable ? O_RDWR : O_RDONLY);
}

BinaryStreamPtr BinaryStream::Create(const FolderItemPtr& item) {
    return std::make_shared<BinaryStream>(item, O_RDWR | O_CREAT | O_TRUNC);
}

BinaryStream::BinaryStream(const FolderItemPtr& item, int flags) : file_(item, flags) {}

QByteArray BinaryStream::Read(int64_t count) {
    // Never reserve more than the file still holds, whatever the caller asks for.
    const int64_t available = std::clamp<int64_t>(file_.Length() - position_, 0, std::max<int64_t>(count, 0));
    // With 10 bytes in the file and the position at 8, Read(5) asks for 2; a position past the end
    // or a negative count asks for 0. The buffer starts unfilled, so the resize below must cut it
    // to what was really read.
    QByteArray bytes(qsizetype(available), Qt::Uninitialized);
    const int64_t read = file_.ReadAt(position_, bytes.data(), available);
    bytes.resize(qsizetype(read));
    position_ += read;
    return bytes;
}

void BinaryStream::Write(const QByteArray& bytes) {
    // The position moves only after the write has returned, so an exception leaves it where it
    // was.
    file_.WriteAllAt(position_, bytes.constData(), bytes.size());
    position_ += bytes.size();
}

int64_t BinaryStream::Length() const {
    return file_.Length();
}

bool BinaryStream::EndOfFile() const {
    return position_ >= file_.Length();
}

void BinaryStream::Close() {
    if (file_.IsOpen())
        file_.Close();
}

} // namespace framework
