#pragma once

namespace framework {

// A control with an Open event. Its window raises it once, after all controls exist and before the
// window's own Open event, in the order in which the controls were registered.
class OpenEventTarget {
  public:
    virtual ~OpenEventTarget() = default;

    virtual void RaiseOpen() = 0;
};

} // namespace framework
