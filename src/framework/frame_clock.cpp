/*
 * Admit() lets a paint through once a frame has passed since the last admitted one; otherwise a
 * one-shot timer posts the window an update request, so that it asks again.
 */
#include "framework/frame_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace framework {

FrameClock::FrameClock(QWidget& window) : window_(window) {
    nextFrame_.setSingleShot(true);
    nextFrame_.setTimerType(Qt::PreciseTimer);
    connect(&nextFrame_, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
}

bool FrameClock::Admit() {
    const std::chrono::nanoseconds elapsed =
        sinceFrame_.isValid() ? std::chrono::nanoseconds(sinceFrame_.nsecsElapsed()) : Frame;
    if (elapsed >= Frame) {
        sinceFrame_.start();
        return true;
    }
    // A running timer already serves later requests. Rounding up, say 10.2 ms to 11, avoids waking
    // before the frame is over.
    if (!nextFrame_.isActive())
        nextFrame_.start(std::chrono::ceil<std::chrono::milliseconds>(Frame - elapsed));
    return false;
}

} // namespace framework
