#pragma once

#include "framework/core/task.h"
#include "framework/files/binary_stream.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/window.h"

#include <cstdint>
#include <QByteArray>
#include <QString>

namespace framework {
class Label;
class ProgressWheel;
class TextOutputStream;
class Thread;
class Timer;
} // namespace framework
class SubSocket;

// The modal window that measures the upload speed: it writes the test file "TestFile.jpg" in the application
// folder, uploads it to the test server behind a 21-byte header, stores the measured speed in App.upSpeed
// and closes itself.
class SpeedTest : public framework::Window {
  public:
    // The open speed-test window, or a new one.
    static SpeedTest& Instance();

    // Fields, in their declared order.
    framework::FolderItemPtr f;
    framework::BinaryStreamPtr bs;
    QString serrordesc;
    bool bCreateFile = false;
    double startTimeseconds = 0;

    // Controls, owned by the window.
    framework::Thread* MD5SendThread = nullptr;
    framework::Label* SendSpeed = nullptr;
    framework::Label* SendStatus = nullptr;
    SubSocket* SendSocket = nullptr;
    framework::Timer* Timer1 = nullptr;
    framework::ProgressWheel* ProgressWheel1 = nullptr;
    framework::Thread* CreateFile = nullptr;

    void Layout() override;
    void CreateControls() override;
    void CreateControls0();
    framework::Task MD5SendThread_Run();
    void SendSocket_SendComplete(bool userAborted);
    bool SendSocket_SendProgress(int32_t bytesSent, int32_t bytesLeft, double speed);
    void SendSocket_Error();
    void SendSocket_Connected();
    void Timer1_Action();
    framework::Task CreateFile_Run();
    void Event_Open() override;
    void Event_Close() override;
    void DoSend();
    bool CreateTestFile(const framework::FolderItemPtr& file);

  protected:
    int32_t fileSize = 0;
    framework::BinaryStreamPtr fileStream;
    QByteArray hash;
    bool pFirstPacket = false;
    QString pMD5;
    int32_t totalSent = 0;

  private:
    void WireControls();
    // Writes the line count times, handing events over as it goes; false when the program began to end
    // meanwhile (a close or a quit), and the rest is not written.
    bool WriteTestLines(framework::TextOutputStream& stream, const QString& line, int64_t count);
    void EndUpload();
    // Deletes a test file left in the application folder; a failed delete is not looked at.
    static void DeleteTestFile();
    static framework::FolderItemPtr TestFileItem();
};
