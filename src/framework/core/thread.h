#pragma once

#include "framework/core/task.h"

#include <exception>
#include <functional>
#include <QObject>
#include <QTimer>

namespace framework {

enum class ThreadState { Running, Suspended, NotRunning };

// A cooperative worker thread. Its body runs on the user-interface thread as a coroutine that the event loop
// resumes, and it gives way only where it awaits Yield() or Sleep(ms); between those points no event handler
// runs, so the fields it shares with the handlers need no locks.
//
// The owner binds the body and starts the thread with the same member:
//     thread.Run = [this] { return Work(); };   // Task Work() is a coroutine
//     thread.Run();                             // its first turn comes from the event loop
// The bound function must stay in place while the thread runs, since the coroutine may refer to it.
//
// Routines that pump events (a pause that waits while handling events, a synchronous download, a modal
// dialog) may be called from a body: the other threads and the handlers get their turns inside that call,
// and the body carries on when it returns. The thread itself is not resumed inside such a call, since it is
// not waiting at a yield point then. Destroy a Thread only while its body is not executing (from outside it,
// or with deleteLater); an idle or waiting body is simply dropped.
//
// An error thrown out of the body ends the thread and goes to UnhandledError (by default a warning).
class Thread : public QObject {
  public:
    // Assigning binds the body; calling starts the thread. Starting a running thread throws RuntimeException.
    class RunEvent {
      public:
        explicit RunEvent(Thread& thread) : thread_(thread) {}
        RunEvent& operator=(std::function<Task()> body);
        void operator()();

      private:
        Thread& thread_;
        std::function<Task()> body_;
    };

    explicit Thread(QObject* parent = nullptr);
    ~Thread() override;

    RunEvent Run{*this};
    // Kept as the program sets it; turns go round in the order in which the threads gave way.
    int Priority = 5;
    std::function<void(std::exception_ptr error)> UnhandledError;

    ThreadState State() const { return state_; }
    // Suspend keeps the thread from getting its next turn until Resume.
    void Suspend();
    void Resume();

    // Used by the awaitables: resume handle after delayMs, from the event loop.
    void ScheduleTurn(std::coroutine_handle<> handle, int delayMs);

  private:
    void Start(Task body);
    void TakeTurn();
    void Finish();

    QTimer turn_;
    Task::Handle body_;
    std::coroutine_handle<> next_;
    ThreadState state_ = ThreadState::NotRunning;
    bool turnMissed_ = false;
};

// co_await Yield(): give the other threads and the event loop their turn, then carry on.
struct Yield {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const { handle.promise().thread->ScheduleTurn(handle, 0); }
    void await_resume() const noexcept {}
};

// co_await Sleep(ms): carry on after about ms milliseconds, letting everything else run meanwhile.
struct Sleep {
    explicit Sleep(int milliseconds) : milliseconds(milliseconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const {
        handle.promise().thread->ScheduleTurn(handle, milliseconds);
    }
    void await_resume() const noexcept {}

    int milliseconds;
};

} // namespace framework
