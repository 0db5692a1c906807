#include "framework/frame_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace framework {

namespace {

constexpr qint64 NanosecondsPerMillisecond = 1'000'000;

} // namespace

FrameClock::FrameClock(QWidget& window) : window_(window) {
    nextFrame_.setSingleShot(true);
    nextFrame_.setTimerType(Qt::PreciseTimer);
    connect(&nextFrame_, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
}

bool FrameClock::Admit() {
    const qint64 elapsed = sinceFrame_.isValid() ? sinceFrame_.nsecsElapsed() : FrameNanoseconds;
    if (elapsed >= FrameNanoseconds) {
        sinceFrame_.start();
        return true;
    }
    if (!nextFrame_.isActive()) {
        const qint64 wait = FrameNanoseconds - elapsed;
        nextFrame_.start(int((wait + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond));
    }
    return false;
}

} // namespace framework
