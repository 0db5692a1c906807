#include "speed_test/speed_test.h"

#include "framework/core/thread.h"
#include "framework/core/timer.h"
#include "speed_test/sub_socket.h"

// However the test ends (by itself, by the person's close, by a quit or a signal), it ends with the window:
// nothing more is hashed or sent, and the test file, which may be large, is not left behind.
void SpeedTest::Event_Close() {
    Timer1->SetEnabled(false);
    MD5SendThread->Suspend();
    SendSocket->Close();
    DeleteTestFile();
}
