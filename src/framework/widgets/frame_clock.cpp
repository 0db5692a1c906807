#include "framework/widgets/frame_clock.h"

#include <utility>

namespace framework {

FrameClock::FrameClock(std::function<void()> nextFrame) {
    nextFrame_.setSingleShot(true);
    nextFrame_.setTimerType(Qt::PreciseTimer);
    connect(&nextFrame_, &QTimer::timeout, this, std::move(nextFrame));
}

bool FrameClock::Admit() {
    const std::chrono::nanoseconds elapsed =
        sinceFrame_.isValid() ? std::chrono::nanoseconds(sinceFrame_.nsecsElapsed()) : frame_;
    if (elapsed >= frame_) {
        sinceFrame_.start();
        return true;
    }
    if (!nextFrame_.isActive())
        nextFrame_.start(std::chrono::ceil<std::chrono::milliseconds>(frame_ - elapsed));
    return false;
}

} // namespace framework
