#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace framework {

class Thread;

// The return type of a worker thread's body and of the routines it awaits: a coroutine that starts
// suspended and runs only when a Thread resumes it. A body may co_await another Task: that routine then runs
// to its end as part of the same thread (its own Yield and Sleep give the whole thread's turn away), and an
// error thrown out of it comes back out of the co_await.
class [[nodiscard]] Task {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Thread* thread = nullptr;
        std::coroutine_handle<> awaiting;
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task other) noexcept;
    ~Task();

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const;

    // Hands the coroutine over to a Thread, which then owns it.
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Task(Handle handle) : handle_(handle) {}

    Handle handle_;
};

} // namespace framework
