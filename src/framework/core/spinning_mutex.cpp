/*
 * Wraps a pthread mutex of glibc's adaptive type, from creation to destruction.
 */
#include "framework/core/spinning_mutex.h"

namespace framework {

SpinningMutex::SpinningMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&mutex_, &attributes);
    // An initialised mutex no longer depends on its attributes object.
    pthread_mutexattr_destroy(&attributes);
}

SpinningMutex::~SpinningMutex() {
    pthread_mutex_destroy(&mutex_);
}

} // namespace framework
