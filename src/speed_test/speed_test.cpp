/*
 * Builds the speed-test window and ties its events to the methods that run the test. The controls
 * are created before they are wired, because WireControls assigns handlers through the pointers
 * that CreateControls0 fills. After that the handlers drive the test: Timer1 connects the socket
 * and starts MD5SendThread, which hashes the file and begins sending, and the SendSocket events
 * carry the upload to its end.
 */
#include "speed_test/speed_test.h"

#include "framework/core/thread.h"
#include "framework/core/timer.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "speed_test/sub_socket.h"

#include <QColor>

SpeedTest& SpeedTest::Instance() {
    return framework::Window::Instance<SpeedTest>();
}

void SpeedTest::Layout() {
    SetTitle("Speed Test");
    SetWidth(240);
    SetHeight(110);
    SetResizeable(false);
    SetFrame(framework::FrameKind::ModalDialog);
    SetPlacement(framework::PlacementKind::OverParent);
    SetCloseButton(true);
    SetMinimizeButton(false);
    SetMaximizeButton(false);
    SetBackColor(QColor(0xD7, 0xEB, 0xFF));
    SetHasBackColor(true);
}

void SpeedTest::CreateControls() {
    CreateControls0();
    WireControls();
}

void SpeedTest::CreateControls0() {
    MD5SendThread = &Add<framework::Thread>("MD5SendThread");
    MD5SendThread->Priority = 5;

    SendSpeed = &Add<framework::Label>("SendSpeed");
    SendSpeed->SetBounds(41, 51, 158, 20);
    SendSpeed->SetTextAlign(framework::TextAlign::Center);
    SendSpeed->SetTextFont("System");
    SendSpeed->SetTextSize(12);
    SendSpeed->SetTextColor(QColor(0x00, 0x00, 0x00));

    SendStatus = &Add<framework::Label>("SendStatus");
    SendStatus->SetBounds(14, 14, 212, 20);
    SendStatus->SetText("Disconnected");
    SendStatus->SetTextAlign(framework::TextAlign::Center);
    SendStatus->SetTextFont("System");
    SendStatus->SetTextSize(12);
    SendStatus->SetBold(true);
    SendStatus->SetTextColor(QColor(0x40, 0x00, 0x40));

    SendSocket = &Add<SubSocket>("SendSocket");

    // The timer repeats until Timer1_Action disables it. Event_Open keeps it off while the test
    // file is written, since the events run during that writing could otherwise start the upload
    // on an unfinished file.
    Timer1 = &Add<framework::Timer>("Timer1");
    Timer1->SetMode(framework::TimerMode::Multiple);
    Timer1->SetPeriod(1000);

    ProgressWheel1 = &Add<framework::ProgressWheel>("ProgressWheel1");
    ProgressWheel1->SetBounds(110, 83, 21, 19);
    // Stays hidden until Event_Open shows it for the running test.
    ProgressWheel1->setVisible(false);
    ProgressWheel1->setEnabled(false);

    CreateFile = &Add<framework::Thread>("CreateFile");
    CreateFile->Priority = 10;
}

void SpeedTest::WireControls() {
    // The handlers hold a bare pointer to the window, which relies on the window owning the
    // controls they are stored in.
    Timer1->Action = [this] { Timer1_Action(); };
    MD5SendThread->Run = [this] { return MD5SendThread_Run(); };
    CreateFile->Run = [this] { return CreateFile_Run(); };
    SendSocket->Connected = [this] { SendSocket_Connected(); };
    // The result goes back through SubSocket to the base socket. The speed passed here is not used
    // by the window's handler; the final figure is worked out in EndUpload.
    SendSocket->SendProgress = [this](int32_t bytesSent, int32_t bytesLeft, double speed) {
        return SendSocket_SendProgress(bytesSent, bytesLeft, speed);
    };
    SendSocket->SendComplete = [this](bool userAborted) { SendSocket_SendComplete(userAborted); };
    SendSocket->Error = [this] { SendSocket_Error(); };
}
