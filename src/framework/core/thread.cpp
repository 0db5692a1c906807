/*
 * Runs a coroutine body in turns on the Qt event loop. Calling the RunEvent starts the body, and a
 * single-shot timer drives TakeTurn, which resumes the handle ScheduleTurn stored last. Once the
 * outermost body is done, Finish destroys it and passes on any error.
 */
#include "framework/core/thread.h"

#include "framework/core/errors.h"

#include <QtDebug>

namespace framework {

Thread::RunEvent& Thread::RunEvent::operator=(std::function<Task()> body) {
    body_ = std::move(body);
    return *this;
}

void Thread::RunEvent::operator()() {
    if (thread_.state_ != ThreadState::NotRunning)
        throw RuntimeException("The thread is already running.");
    if (body_)
        thread_.Start(body_());
}

Thread::Thread(QObject* parent) : QObject(parent) {
    turn_.setSingleShot(true);
    connect(&turn_, &QTimer::timeout, this, &Thread::TakeTurn);
}

Thread::~Thread() {
    if (body_)
        body_.destroy();
}

void Thread::Suspend() {
    if (state_ == ThreadState::Running)
        state_ = ThreadState::Suspended;
}

void Thread::Resume() {
    if (state_ != ThreadState::Suspended)
        return;
    state_ = ThreadState::Running;
    // Only a turn that came due while suspended is restarted; one still pending fires by itself.
    if (std::exchange(turnMissed_, false))
        turn_.start(0);
}

void Thread::ScheduleTurn(std::coroutine_handle<> handle, int delayMs) {
    next_ = handle;
    turn_.start(delayMs);
}

void Thread::Start(Task body) {
    body_ = body.Release();
    body_.promise().thread = this;
    state_ = ThreadState::Running;
    ScheduleTurn(body_, 0);
}

void Thread::TakeTurn() {
    if (state_ == ThreadState::Suspended) {
        turnMissed_ = true;
        return;
    }
    // next_ is emptied before resuming, since the resumed code may schedule its next handle. That
    // handle can belong to an awaited routine, so done() is asked of body_.
    std::exchange(next_, {}).resume();
    if (body_.done())
        Finish();
}

void Thread::Finish() {
    // Copied out first, because the promise dies with the coroutine frame.
    const std::exception_ptr error = body_.promise().error;
    std::exchange(body_, {}).destroy();
    state_ = ThreadState::NotRunning;
    turnMissed_ = false;
    if (!error)
        return;
    if (UnhandledError) {
        UnhandledError(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("Unhandled error in a thread: %s", e.what());
    } catch (...) {
        qWarning("Unhandled error in a thread");
    }
}

} // namespace framework
