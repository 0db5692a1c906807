/*
 * Polls a condition on the calling thread, testing it before the deadline, so a state that already
 * holds succeeds at once.
 */
#include "support/waiting.h"

#include <chrono>
#include <QCoreApplication>
#include <thread>

bool WaitUntil(const std::function<bool()>& condition, bool handleEvents) {
    // The steady clock keeps the limit fixed when the system time is changed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        if (handleEvents)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
