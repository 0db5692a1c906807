#include "framework/core/task.h"

namespace framework {

// A finished routine goes back to the routine that awaited it; a finished body returns to its Thread.
std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle finished) const noexcept {
    const std::coroutine_handle<> awaiting = finished.promise().awaiting;
    return awaiting ? awaiting : std::noop_coroutine();
}

Task& Task::operator=(Task other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
}

Task::~Task() {
    if (handle_)
        handle_.destroy();
}

std::coroutine_handle<> Task::await_suspend(Handle awaiting) noexcept {
    handle_.promise().thread = awaiting.promise().thread;
    handle_.promise().awaiting = awaiting;
    return handle_;
}

void Task::await_resume() const {
    if (handle_.promise().error)
        std::rethrow_exception(handle_.promise().error);
}

} // namespace framework
