#include "speed_test/speed_test.h"

#include "app/app.h"
#include "app/guard.h"
#include "app/service_endpoints.h"
#include "framework/core/random.h"
#include "framework/core/thread.h"
#include "framework/core/timer.h"
#include "framework/files/text_stream.h"
#include "framework/widgets/application.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "speed_test/sub_socket.h"

#include <cmath>

namespace {

const QString testFileName = "TestFile.jpg";
// Bytes of test data that one line of the test file stands for.
constexpr double bytesPerLine = 60.0;
// Pending events run once after this many further lines, so the window stays responsive while writing.
constexpr int64_t linesBetweenEvents = 500;
constexpr int firstTimerPeriodMs = 1000;
// Long enough that the start is tried again only when it failed before disabling the timer.
constexpr int retryTimerPeriodMs = 100000;

// The test file's one line: four numbers drawn in this order, joined with two fixed texts.
QString TestFileLine(framework::Random& random) {
    const int first = random.InRange(10000, 20000);
    const int second = random.InRange(1000, 2000);
    const int third = random.InRange(10000, 20000);
    const int fourth = random.InRange(1000, 2000);
    return QString::number(first) + "Test File Test File" + QString::number(second) + QString::number(third) +
           "Test File Test File" + QString::number(fourth);
}

} // namespace

framework::FolderItemPtr SpeedTest::TestFileItem() {
    return framework::GetFolderItem(testFileName);
}

void SpeedTest::DeleteTestFile() {
    try {
        const framework::FolderItemPtr item = TestFileItem();
        if (!framework::Deref(item).Exists())
            return;
        try {
            item->Delete();
        } catch (const framework::IOException&) {
            // The outcome of the delete is not looked at: the next test deletes the file again.
        }
    } catch (const framework::NilObjectException&) {
    }
}

void SpeedTest::Event_Open() {
    Guarded(serrordesc, "SpeedTest_Open", [&] {
        ProgressWheel1->setEnabled(true);
        ProgressWheel1->setVisible(true);
        Timer1->SetEnabled(false);
        SendStatus->SetText("Running Speed Test...please wait");
        DeleteTestFile();
        bCreateFile = CreateTestFile(TestFileItem());
        if (bCreateFile) {
            Timer1->SetEnabled(true);
            Timer1->SetPeriod(firstTimerPeriodMs);
            return;
        }
        Timer1->SetEnabled(false);
        ProgressWheel1->setEnabled(false);
        Close();
    });
}

void SpeedTest::Timer1_Action() {
    Guarded(serrordesc, "SpeedTest_Timer", [&] {
        Timer1->SetPeriod(retryTimerPeriodMs);
        if (SendSocket->IsConnected())
            SendSocket->Close();
        SendSocket->Port = ServiceEndpoints::testServerPort;
        SendSocket->Address = ServiceEndpoints::testServer;
        SendSocket->Connect();
        SendStatus->SetText("Connecting...");
        f = TestFileItem();
        if (f && f->Exists()) {
            SendStatus->SetText("Hashing");
            MD5SendThread->Run();
        }
        Timer1->SetEnabled(false);
    });
}

bool SpeedTest::CreateTestFile(const framework::FolderItemPtr& file) {
    return Guarded(serrordesc, "CreateTestFile", [&] {
        framework::Random random;
        const framework::TextOutputStreamPtr stream = framework::TextOutputStream::Create(file);
        const QString line = TestFileLine(random);
        const auto n = static_cast<int64_t>(std::llround(App::testsize / bytesPerLine));
        int64_t counter = 0;
        for (int64_t i = 0; i <= n; ++i) {
            stream->WriteLine(line);
            if (counter == linesBetweenEvents) {
                framework::Application::DoEvents();
                counter = 0;
            } else {
                ++counter;
            }
        }
        stream->Close();
        return true;
    });
}

// The same start as the Open handler's, on a thread that nothing starts.
framework::Task SpeedTest::CreateFile_Run() {
    DeleteTestFile();
    bCreateFile = CreateTestFile(TestFileItem());
    co_return;
}
