#include "framework/ticks.h"

#include <QElapsedTimer>

namespace framework {

int64_t Ticks() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed() * 60 / 1000;
}

} // namespace framework
