#pragma once

#include <cstdint>
#include <QByteArray>

namespace framework {

// A block of raw bytes with typed access at byte offsets. Multi-byte values use the block's byte order:
// little-endian unless LittleEndian is set to false. Access outside the block throws OutOfBoundsException.
class MemoryBlock {
  public:
    // A block of size bytes, all 0.
    explicit MemoryBlock(int32_t size);

    bool LittleEndian = true;

    int32_t Size() const { return static_cast<int32_t>(bytes_.size()); }
    uint8_t Byte(int32_t offset) const;
    void SetByte(int32_t offset, uint8_t value);
    int32_t Int32Value(int32_t offset) const;
    void SetInt32Value(int32_t offset, int32_t value);
    // The length bytes from offset, as they are.
    QByteArray StringValue(int32_t offset, int32_t length) const;

  private:
    void CheckRange(int32_t offset, int32_t length) const;

    QByteArray bytes_;
};

} // namespace framework
