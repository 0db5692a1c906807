#include "fuzz_application.h"
#include "main_window/quorvane.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The size texts of any byte count: never a crash, and every text of a finite count ends with its unit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Quorvane* window = &FuzzWindow();
    if (size != sizeof(double))
        return 0;
    double bytes = 0;
    std::memcpy(&bytes, data, sizeof bytes);
    const QString size_text = Quorvane::ConvFileSize(bytes);
    const QString kilobytes = window->SizeinKB(bytes);
    if (!std::isfinite(bytes))
        return 0;
    Check(size_text.endsWith(" Bytes") || size_text.endsWith(" KB") || size_text.endsWith(" MB") ||
          size_text.endsWith(" GB") || size_text.endsWith(" TB"));
    Check(kilobytes.endsWith(" KB"));
    return 0;
}
