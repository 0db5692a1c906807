/*
 * Chooses the unit by the byte rate and only then converts to bits.
 */
#include "speed_test/speed_text.h"

#include "framework/core/numbers.h"

namespace {

constexpr double bytesPerMegabyte = 1048576.0;
constexpr double bytesPerKilobyte = 1024.0;
constexpr double bitsPerByte = 8.0;

} // namespace

QString SpeedText(double bytesPerSecond) {
    // 2,097,152 bytes per second come to 16 megabits; exactly 1,048,576 stay in the lower unit as
    // 8192 kilobits.
    if (bytesPerSecond > bytesPerMegabyte)
        return framework::Format(bytesPerSecond / bytesPerMegabyte * bitsPerByte, "#.##") + " Mb/sec";
    return framework::Format(bytesPerSecond / bytesPerKilobyte * bitsPerByte, "#.##") + " Kb/sec";
}
