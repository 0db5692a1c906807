#pragma once

namespace framework {

// A stretch in which a handler hands events to the event loop from inside itself: DoEvents, a modal window or
// dialog, a wait for the network. The handlers of other events run nested inside it, and one of them may
// close the window that the handler around the stretch is still using. So a closed window is deleted only
// while no stretch is open: from the event loop itself, once every handler has returned.
class NestedEvents {
  public:
    NestedEvents();
    ~NestedEvents();
    NestedEvents(const NestedEvents&) = delete;
    NestedEvents& operator=(const NestedEvents&) = delete;

    // True while a stretch is open.
    static bool Open();

  private:
    static inline int depth_ = 0;
};

} // namespace framework
