/*
 * Gives bounds-checked reads and writes over a zero-filled byte buffer. Each of them passes its
 * offset and width through CheckRange before touching bytes_, so a call that throws has changed
 * nothing.
 */
#include "framework/core/memory_block.h"

#include "framework/core/errors.h"

#include <QtEndian>

namespace framework {

MemoryBlock::MemoryBlock(int32_t size) {
    if (size < 0)
        throw OutOfBoundsException("A memory block cannot have a negative size.");
    bytes_ = QByteArray(size, '\0');
}

uint8_t MemoryBlock::Byte(int32_t offset) const {
    CheckRange(offset, 1);
    return static_cast<uint8_t>(bytes_[offset]);
}

void MemoryBlock::SetByte(int32_t offset, uint8_t value) {
    CheckRange(offset, 1);
    bytes_[offset] = static_cast<char>(value);
}

int32_t MemoryBlock::Int32Value(int32_t offset) const {
    CheckRange(offset, 4);
    const char* at = bytes_.constData() + offset;
    return LittleEndian ? qFromLittleEndian<int32_t>(at) : qFromBigEndian<int32_t>(at);
}

void MemoryBlock::SetInt32Value(int32_t offset, int32_t value) {
    CheckRange(offset, 4);
    // data() detaches the buffer when a copy of the block shares it, so the write stays out of
    // that copy.
    char* at = bytes_.data() + offset;
    if (LittleEndian)
        qToLittleEndian(value, at);
    else
        qToBigEndian(value, at);
}

QByteArray MemoryBlock::StringValue(int32_t offset, int32_t length) const {
    CheckRange(offset, length);
    return bytes_.mid(offset, length);
}

void MemoryBlock::CheckRange(int32_t offset, int32_t length) const {
    // The sum is taken in 64 bits, since offset 2147483647 with length 4 would overflow int32_t.
    // An empty range at the very end passes.
    if (offset < 0 || length < 0 || static_cast<int64_t>(offset) + length > bytes_.size())
        throw OutOfBoundsException(
            QStringLiteral("Offset %1 and length %2 lie outside the memory block of %3 bytes.")
                .arg(offset)
                .arg(length)
                .arg(bytes_.size()));
}

} // namespace framework
