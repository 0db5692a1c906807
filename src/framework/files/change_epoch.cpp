#include "framework/files/change_epoch.h"

#include "framework/core/ticks.h"

#include <atomic>
#include <QCoreApplication>
#include <QObject>

namespace framework {

namespace {

std::atomic<uint64_t> epoch{0};
std::atomic<bool> watching{false};

// Sees every event delivered to an object of the application's thread, and lets it pass.
class EventWatcher : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ChangeEpoch::Advance();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

uint64_t ChangeEpoch::Current() {
    if (!watching.load(std::memory_order_relaxed))
        Advance();
    return epoch.load(std::memory_order_relaxed);
}

void ChangeEpoch::Advance() {
    epoch.fetch_add(1, std::memory_order_relaxed);
}

void ChangeEpoch::WatchEvents() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || watching.exchange(true))
        return;
    auto* watcher = new EventWatcher;
    watcher->setParent(application);
    application->installEventFilter(watcher);
    QObject::connect(watcher, &QObject::destroyed, [] { watching = false; });
}

// Ages are taken on the coarse clock, cheap enough for a walk that asks before every entry, with its slack.
bool FreshStamp::Fresh() const {
    constexpr int64_t freshFor =
        int64_t(ChangeEpoch::kFreshForMilliseconds) * 1'000'000 - kCoarseSlackNanoseconds;
    return valid_ && epoch_ == ChangeEpoch::Current() && CoarseNanoseconds() - takenAtNanoseconds_ < freshFor;
}

void FreshStamp::Renew() {
    valid_ = true;
    epoch_ = ChangeEpoch::Current();
    takenAtNanoseconds_ = CoarseNanoseconds();
}

} // namespace framework
