#pragma once

#include <QString>

// A speed in bytes per second as the user reads it, in bits per second: " Mb/sec" strictly above
// 1,048,576 bytes per second, else " Kb/sec", the number formatted with "#.##".
QString SpeedText(double bytesPerSecond);
