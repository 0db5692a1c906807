#pragma once

#include "app/app.h"

#include <functional>

// An application object of a test's own, for a test in which the program ends for real: it is told to quit,
// or its last document window closes. The end falls on this object, which is the current one while it lives,
// and leaves the test program's own application object as it was. Windows that the end closes stay closed.
class EndingProgram {
  public:
    EndingProgram() = default;
    EndingProgram(const EndingProgram&) = delete;
    EndingProgram& operator=(const EndingProgram&) = delete;

    // Runs the program's event loop, with the action as its first event, until the program ends, as the
    // program body does; the exit code, or -1 when it has not ended within the time.
    int Run(const std::function<void()>& action = {}, int timeoutMs = 60000);
    bool Quitting() const { return app_.Quitting(); }

  private:
    App app_;
};
