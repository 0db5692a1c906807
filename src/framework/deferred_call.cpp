/*
 * Folds a burst of requests into one run of an action by means of a single-shot timer, whose
 * active state is the only record that a request is pending.
 */
#include "framework/deferred_call.h"

#include <QCoreApplication>

namespace framework {

DeferredCall::DeferredCall(int milliseconds, std::function<void()> action) : action_(std::move(action)) {
    timer_.setSingleShot(true);
    timer_.setInterval(milliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] { action_(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, &timer_, [this] { run(); });
}

void DeferredCall::Request() {
    if (!QCoreApplication::instance()) {
        action_();
        return;
    }
    if (!timer_.isActive())
        timer_.start();
}

void DeferredCall::Cancel() {
    timer_.stop();
}

void DeferredCall::run() {
    if (!timer_.isActive())
        return;
    // Stopped before the action runs, so that a Request() made from within the action counts as a
    // new one.
    timer_.stop();
    action_();
}

} // namespace framework
