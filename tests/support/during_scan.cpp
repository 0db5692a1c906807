/*
 * Queues the action as an event on itself and queues it again after each false result.
 */
#include "support/during_scan.h"

#include <utility>

DuringScan::DuringScan(std::function<bool()> action) : action_(std::move(action)) {
    post();
}

void DuringScan::post() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!action_())
                post();
        },
        Qt::QueuedConnection);
}
