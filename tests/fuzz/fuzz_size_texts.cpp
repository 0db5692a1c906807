#include "fuzz_application.h"
#include "main_window/quorvane.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The size texts of any byte count: never a crash, and every text of a finite count ends with its unit.
namespace {

Quorvane* window = nullptr;

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    window = new Quorvane;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size != sizeof(double))
        return 0;
    double bytes = 0;
    std::memcpy(&bytes, data, sizeof bytes);
    const QString size_text = Quorvane::ConvFileSize(bytes);
    const QString kilobytes = window->SizeinKB(bytes);
    if (!std::isfinite(bytes))
        return 0;
    check(size_text.endsWith(" Bytes") || size_text.endsWith(" KB") || size_text.endsWith(" MB") ||
          size_text.endsWith(" GB") || size_text.endsWith(" TB"));
    check(kilobytes.endsWith(" KB"));
    return 0;
}
