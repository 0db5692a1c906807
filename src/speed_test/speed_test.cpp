#include "speed_test/speed_test.h"

SpeedTest& SpeedTest::Instance() {
    return framework::Window::Instance<SpeedTest>();
}

void SpeedTest::Layout() {
    SetTitle("Speed Test");
    SetFrame(framework::FrameKind::ModalDialog);
}

void SpeedTest::Event_Open() {
    Close();
}
