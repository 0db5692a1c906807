#include "framework/core/names.h"
#include "fuzz_application.h"

#include <cstdint>

// Any byte string survives the round trip through a text, so no file name is ever lost or changed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Check(framework::EncodeName(framework::DecodeName(bytes)) == bytes);
    return 0;
}
