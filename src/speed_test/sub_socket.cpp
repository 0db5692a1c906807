/*
 * Measures the time between socket events and hands each event on with a rate. Sending and
 * receiving share one clock, so an event of either kind starts the interval for the next.
 */
#include "speed_test/sub_socket.h"

#include "framework/core/date.h"
#include "framework/core/ticks.h"

namespace {

constexpr double ticksPerSecond = 60.0;

} // namespace

SubSocket::SubSocket(QObject* parent) : framework::TcpSocket(parent) {}

double SubSocket::SecondsSinceLastEvent() {
    if (lastTime == 0) {
        sTime = framework::Now();
        origTime = static_cast<double>(framework::Ticks());
        lastTime = static_cast<double>(framework::Ticks());
        return -1;
    }
    // Ticks are sixtieths of a second, so 90 ticks give 1.5 seconds.
    const double elapsed = (static_cast<double>(framework::Ticks()) - lastTime) / ticksPerSecond;
    lastTime = static_cast<double>(framework::Ticks());
    return elapsed;
}

bool SubSocket::Event_SendProgress(int32_t bytesSent, int32_t bytesLeft) {
    // Runs before the callback test, so the clock and sTime start even when no callback is set.
    const double elapsed = SecondsSinceLastEvent();
    if (!SendProgress)
        return false;
    // The first event has no interval and reports 0; later, 65,536 bytes after half a second give
    // 131,072.
    const double speed = elapsed < 0 ? 0 : static_cast<double>(bytesSent) / elapsed;
    return SendProgress(bytesSent, bytesLeft, speed);
}

void SubSocket::Event_DataAvailable() {
    const double elapsed = SecondsSinceLastEvent();
    if (!DataAvailable)
        return;
    const double speed = elapsed < 0 ? 0 : static_cast<double>(Lookahead().size()) / elapsed;
    DataAvailable(speed);
}
