#include "app/guard.h"
#include "framework/core/numbers.h"
#include "framework/core/ticks.h"
#include "framework/widgets/label.h"
#include "main_window/quorvane.h"

namespace {

constexpr int64_t TicksPerSecond = 60;
constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr int64_t TicksPerHour = 60 * TicksPerMinute;

} // namespace

// Elapsed time of the running scan and its running full-backup count and size. A scan of more than a day
// shows hours beyond 24.
void Quorvane::Timer1_Action() {
    Guarded(sErrordesc, "Timer_Action", [&] {
        const int64_t elapsed = framework::Ticks() - begin;
        const auto field = [](int64_t value) { return framework::Format(static_cast<double>(value), "00"); };
        const QString hours = field(elapsed / TicksPerHour);
        const QString minutes = field(elapsed / TicksPerMinute % 60);
        const QString seconds = field(elapsed / TicksPerSecond % 60);
        Control<framework::Label>("lbltime").SetText(hours + " : " + minutes + " : " + seconds);
        ShowFullBackupTotals();
    });
}
