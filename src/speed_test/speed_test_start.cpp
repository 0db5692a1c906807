#include "speed_test/speed_test.h"

#include "app/app.h"
#include "app/guard.h"
#include "app/service_endpoints.h"
#include "framework/core/random.h"
#include "framework/core/thread.h"
#include "framework/core/timer.h"
#include "framework/files/free_space.h"
#include "framework/files/text_stream.h"
#include "framework/widgets/application.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "speed_test/sub_socket.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

const QString testFileName = "TestFile.jpg";
// Bytes of test data that one line of the test file stands for.
constexpr double bytesPerLine = 60.0;
// Pending events run once after this many further lines (some 28 KB), so a close or a quit is seen at once
// while the file is written.
constexpr int64_t linesBetweenEvents = 500;
// Left free beside the test file for the settings and the logs: 5 % of the file system, and at least 100 MB.
constexpr double reservedShare = 0.05;
constexpr double leastReserved = 100.0 * 1024 * 1024;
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

// A test file that would leave the disk without room for the settings and the logs is not begun: it fails as
// a write to a full disk does.
void RequireRoomFor(const framework::FolderItemPtr& file, double bytes) {
    const framework::FreeSpace space = framework::FreeSpaceOf(framework::Deref(file).Parent());
    const double reserved = std::max(reservedShare * static_cast<double>(space.Size), leastReserved);
    if (bytes + reserved > static_cast<double>(space.Available))
        throw framework::IOException(QStringLiteral("Cannot write %1: %2")
                                         .arg(file->AbsolutePath(), QString::fromLocal8Bit(strerror(ENOSPC))),
                                     ENOSPC);
}

// The test file being written: deleted when this goes unless it was written whole, since a part of it is of
// no use and may be large.
class TestFilePart {
  public:
    explicit TestFilePart(framework::FolderItemPtr file) : file_(std::move(file)) {}
    ~TestFilePart() {
        if (whole_)
            return;
        try {
            file_->Delete();
        } catch (const framework::IOException&) {
            // The next test deletes it again.
        }
    }
    TestFilePart(const TestFilePart&) = delete;
    TestFilePart& operator=(const TestFilePart&) = delete;

    void Whole() { whole_ = true; }

  private:
    framework::FolderItemPtr file_;
    bool whole_ = false;
};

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
        // The writing hands events over, so the window must hold the main window's input from now on.
        BeginModal();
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
        const QString line = TestFileLine(random);
        // n = testsize / 60, rounded, gives n + 1 lines (none when n is below 0), each the line and "\n".
        const double lines = std::max(std::round(App::testsize / bytesPerLine) + 1, 0.0);
        RequireRoomFor(file, lines * static_cast<double>(line.size() + 1));
        const framework::TextOutputStreamPtr stream = framework::TextOutputStream::Create(file);
        TestFilePart part(file);
        if (!WriteTestLines(*stream, line, static_cast<int64_t>(lines)))
            return false;
        stream->Close();
        part.Whole();
        return true;
    });
}

bool SpeedTest::WriteTestLines(framework::TextOutputStream& stream, const QString& line, int64_t count) {
    int64_t counter = 0;
    for (int64_t i = 0; i < count; ++i) {
        stream.WriteLine(line);
        if (counter == linesBetweenEvents) {
            framework::Application::DoEvents();
            // A quit closes every window; the main window's close ends the program once the start-up returns.
            if (Closed() || App::appClosing)
                return false;
            counter = 0;
        } else {
            ++counter;
        }
    }
    return true;
}

// The same start as the Open handler's, on a thread that nothing starts.
framework::Task SpeedTest::CreateFile_Run() {
    DeleteTestFile();
    bCreateFile = CreateTestFile(TestFileItem());
    co_return;
}
