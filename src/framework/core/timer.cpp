#include "framework/core/timer.h"

namespace framework {

Timer::Timer(QObject* parent) : QObject(parent) {
    // Qt's default timers may fire up to 5 % early to share wake-ups; a display that counts whole seconds by
    // the ticks would then show a second too few.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
    restart();
}

void Timer::SetMode(TimerMode mode) {
    mode_ = mode;
    restart();
}

void Timer::SetPeriod(int milliseconds) {
    period_ = milliseconds;
    restart();
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    restart();
}

void Timer::restart() {
    timer_.stop();
    if (!enabled_ || mode_ == TimerMode::Off)
        return;
    timer_.setSingleShot(mode_ == TimerMode::Single);
    timer_.start(std::max(period_, 0));
}

void Timer::fire() {
    if (mode_ == TimerMode::Single) {
        mode_ = TimerMode::Off;
        timer_.stop();
    }
    if (Action)
        Action();
}

} // namespace framework
