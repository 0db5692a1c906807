#pragma once

#include <functional>
#include <QTimer>

namespace framework {

// An action that runs a moment after it is asked for, on the user-interface thread, at a hand-over of events
// that asks the system for new input: however often it is asked for meanwhile, it runs once. A request still
// pending when the program is about to quit runs then. Without an application object there is no event loop
// to wait for, and a request runs at once.
class DeferredCall {
  public:
    DeferredCall(int milliseconds, std::function<void()> action);
    DeferredCall(const DeferredCall&) = delete;
    DeferredCall& operator=(const DeferredCall&) = delete;

    // Asks for the action; nothing more happens while a request is pending.
    void Request();
    // Drops a pending request, for a caller that runs the action itself.
    void Cancel();

  private:
    void run();

    std::function<void()> action_;
    QTimer timer_;
};

} // namespace framework
