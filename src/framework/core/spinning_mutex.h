#pragma once

#include <pthread.h>

namespace framework {

// A mutex for critical sections of a few instructions shared by the walk and its workers: a thread that finds
// it held spins a moment before it sleeps, since the holder lets go sooner than a sleep and a wake-up take.
// Lockable, so that std::lock_guard, std::unique_lock and std::condition_variable_any take it.
class SpinningMutex {
  public:
    SpinningMutex();
    ~SpinningMutex();
    SpinningMutex(const SpinningMutex&) = delete;
    SpinningMutex& operator=(const SpinningMutex&) = delete;

    void lock() { pthread_mutex_lock(&mutex_); }
    bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
    void unlock() { pthread_mutex_unlock(&mutex_); }

  private:
    pthread_mutex_t mutex_;
};

} // namespace framework
