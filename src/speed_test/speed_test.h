#pragma once

#include "framework/window.h"

// The modal window that measures the upload speed against the test server.
class SpeedTest : public framework::Window {
  public:
    static SpeedTest& Instance();

  protected:
    void Layout() override;
    void Event_Open() override;
};
