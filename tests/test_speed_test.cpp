#include "app/app.h"
#include "app/service_endpoints.h"
#include "framework/core/date.h"
#include "framework/net/md5.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/quit_signals.h"
#include "main_window/quorvane.h"
#include "speed_test/speed_test.h"
#include "speed_test/speed_text.h"
#include "speed_test/sub_socket.h"
#include "support/app_test_main.h"
#include "support/closed_port.h"
#include "support/during_scan.h"
#include "support/ending_program.h"
#include "support/holding_peer.h"
#include "support/service_process.h"

#include <csignal>
#include <functional>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <unistd.h>

namespace {

const QString testFileName = "TestFile.jpg";
constexpr double defaultTestSize = 102400;
constexpr qint64 chunk = 2097152;

// What the window showed when it closed.
struct Ending {
    bool closed = false;
    QString status;
    QString speed;
    bool wheelEnabled = true;
};

// Notes the window's labels and wheel at the moment it closes, whoever closes it.
class EndingProbe : public QObject {
  public:
    EndingProbe(SpeedTest& window, Ending& ending) : window_(window), ending_(ending) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Close && !ending_.closed) {
            ending_ = {true, window_.SendStatus->Text(), window_.SendSpeed->Text(),
                       window_.ProgressWheel1->isEnabled()};
        }
        return false;
    }

  private:
    SpeedTest& window_;
    Ending& ending_;
};

QByteArray UploadHeader(const QByteArray& file) {
    QByteArray header(4, '\0');
    qToLittleEndian<quint32>(quint32(file.size()), header.data());
    return header + char(16) + framework::Md5(file);
}

QByteArray RandomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

void PointAt(int port) {
    ServiceEndpoints::testServer = "127.0.0.1";
    ServiceEndpoints::testServerPort = port;
}

TestApplication& Folder() {
    return TestApplication::Current();
}

bool TestFileExists() {
    return QFile::exists(Folder().Folder() + testFileName);
}

// Opens the speed-test window as the main window does. Before the modal call, with the test file written,
// prepare may change the test file or arrange for the window to be closed; it gets the window.
Ending RunSpeedTest(const std::function<void(SpeedTest&)>& prepare = {}) {
    Ending ending;
    SpeedTest& window = SpeedTest::Instance();
    EndingProbe probe(window, ending);
    if (prepare)
        prepare(window);
    window.ShowModal();
    // The closed window goes away once the event loop has run.
    QTest::qWait(20);
    return ending;
}

// Closes the window from the event loop as soon as its status shows the text.
void CloseWhenStatusIs(SpeedTest& window, const QString& status) {
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, status] {
        if (window.SendStatus->Text() == status)
            window.Close();
    });
    poll->start(5);
}

// The speed-test window while it is open, else nullptr; unlike SpeedTest::Instance it makes none.
SpeedTest* OpenSpeedTest() {
    for (framework::Window* window : framework::Window::OpenWindows())
        if (auto* test = dynamic_cast<SpeedTest*>(window))
            return test;
    return nullptr;
}

// A click of the button as the person makes it, through the window system, which holds it back from a window
// that a modal one blocks.
void ClickAsPerson(framework::PushButton& button) {
    QWidget& window = *button.window();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      button.mapTo(&window, button.rect().center()));
}

} // namespace

class TestSpeedTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void socketTimesFromFirstEvent();
    void writesTestFile_data();
    void writesTestFile();
    void testFileDrawsNewNumbers();
    void uploadsTestFile_data();
    void uploadsTestFile();
    void speedEndsAtLastAcknowledgement();
    void speedText_data();
    void speedText();
    void noServer();
    void peerEndsUpload_data();
    void peerEndsUpload();
    void closedBeforeUpload();
    void closedDuringUpload_data();
    void closedDuringUpload();
    void closedWhileEnding();
    void testFileCannotBeWritten();
    void startUpGivesWayWhileWritingTestFile_data();
    void startUpGivesWayWhileWritingTestFile();
    void startUpHoldsTheMainWindowWhileWritingTestFile();
    void startUpEndsDuringTheUpload_data();
    void startUpEndsDuringTheUpload();

  private:
    QTemporaryDir records;
};

void TestSpeedTest::init() {
    App::testsize = defaultTestSize;
    App::upSpeed = 0;
    App::appClosing = false;
    Folder().ClearErrorLog();
    QFile::remove(Folder().Folder() + testFileName);
}

// The first send-progress event of the socket starts the timing, whenever in the program's life it comes, and
// no later event starts it again; later events carry a rate.
void TestSpeedTest::socketTimesFromFirstEvent() {
    ServiceProcess service({"--rate", "1000000"});
    QVERIFY(service.started());
    SubSocket socket;
    socket.Address = "127.0.0.1";
    socket.Port = service.tcpPort();
    const QByteArray part = RandomBytes(100000);
    QList<double> speeds;
    double startAtFirstEvent = -1;
    int completions = 0;
    socket.SendProgress = [&](int32_t, int32_t, double speed) {
        if (speeds.isEmpty())
            startAtFirstEvent = socket.sTime;
        speeds << speed;
        return false;
    };
    socket.SendComplete = [&](bool) {
        if (++completions == 1)
            socket.Write(part);
    };
    QCOMPARE(socket.sTime, 0.0);
    const double before = framework::Now();
    socket.Connect();
    socket.Write(UploadHeader(part + part) + part);
    QTRY_COMPARE_WITH_TIMEOUT(completions, 2, 5000);
    QVERIFY(speeds.size() >= 2);
    QCOMPARE(speeds.first(), 0.0);
    QVERIFY(startAtFirstEvent >= before);
    QCOMPARE(socket.sTime, startAtFirstEvent);
    QVERIFY(socket.origTime > 0 && socket.lastTime >= socket.origTime);
    for (double speed : speeds.mid(1))
        QVERIFY(speed > 0);
    QVERIFY(service.waitForLine("upload").startsWith("upload length=200000 md5=ok"));
}

void TestSpeedTest::writesTestFile_data() {
    QTest::addColumn<double>("testsize");
    QTest::addColumn<int>("lines");
    QTest::newRow("default size") << defaultTestSize << 1708;
    QTest::newRow("one kilobyte") << 1024.0 << 18;
    QTest::newRow("negative size") << -600.0 << 0;
}

// The Open handler replaces a left-over test file by n + 1 copies of one 56-character line.
void TestSpeedTest::writesTestFile() {
    QFETCH(double, testsize);
    QFETCH(int, lines);
    App::testsize = testsize;
    Folder().WriteFile(testFileName, "left over\n");
    SpeedTest& window = SpeedTest::Instance();
    QCOMPARE(window.SendStatus->Text(), "Running Speed Test...please wait");
    QVERIFY(window.bCreateFile);
    QVERIFY(!window.ProgressWheel1->isHidden() && window.ProgressWheel1->isEnabled());
    const QByteArray file = Folder().ReadFile(testFileName);
    window.Close();
    QCOMPARE(file.size(), lines * 57);
    const QByteArray line = file.left(57);
    static const QRegularExpression shape(
        R"(^\d{5}Test File Test File\d{4}\d{5}Test File Test File\d{4}\n$)");
    QVERIFY2(lines == 0 || shape.match(QString::fromLatin1(line)).hasMatch(), line.constData());
    QCOMPARE(file, line.repeated(lines));
    QVERIFY(Folder().ErrorLogTexts().isEmpty());
    QTest::qWait(20);
}

void TestSpeedTest::testFileDrawsNewNumbers() {
    App::testsize = 0;
    QSet<QByteArray> files;
    for (int test = 0; test < 3; ++test) {
        SpeedTest& window = SpeedTest::Instance();
        files.insert(Folder().ReadFile(testFileName));
        window.Close();
        QTest::qWait(20);
    }
    QCOMPARE(files.size(), 3);
}

void TestSpeedTest::uploadsTestFile_data() {
    QTest::addColumn<double>("testsize");
    QTest::addColumn<qint64>("replacedBy");
    QTest::newRow("empty") << -600.0 << qint64(-1);
    QTest::newRow("default size") << defaultTestSize << qint64(-1);
    QTest::newRow("exactly one chunk") << 0.0 << chunk;
    QTest::newRow("one byte into the second chunk") << 0.0 << chunk + 1;
    QTest::newRow("two chunks and a half") << 0.0 << chunk * 2 + chunk / 2;
}

// What reaches the test server is the header (length little-endian, 16, digest) and every byte of the file,
// nothing more; the last chunk ends the test, which stores and shows the speed and deletes the test file.
void TestSpeedTest::uploadsTestFile() {
    QFETCH(double, testsize);
    QFETCH(qint64, replacedBy);
    ServiceProcess service({"--record", records.path()});
    QVERIFY(service.started());
    PointAt(service.tcpPort());
    App::testsize = testsize;
    QByteArray file;
    const Ending ending = RunSpeedTest([&](SpeedTest&) {
        if (replacedBy >= 0)
            Folder().WriteFile(testFileName, RandomBytes(replacedBy));
        file = Folder().ReadFile(testFileName);
    });

    QVERIFY(ending.closed);
    const QString upload = service.waitForLine("upload");
    QVERIFY2(upload.startsWith(QString("upload length=%1 md5=ok ").arg(file.size())), qPrintable(upload));
    const QString recorded = service.waitForLine("recorded ");
    QVERIFY2(recorded.startsWith(QString("recorded total=%1 ").arg(file.size() + 21)), qPrintable(recorded));
    QFile wire(recorded.section("file=", 1));
    QVERIFY(wire.open(QIODevice::ReadOnly));
    QVERIFY(wire.readAll() == UploadHeader(file) + file);

    QCOMPARE(ending.status, "Disconnected");
    QVERIFY(!ending.wheelEnabled);
    if (file.isEmpty()) {
        QCOMPARE(App::upSpeed, 0.0);
        QCOMPARE(ending.speed, "");
    } else {
        QVERIFY(App::upSpeed > 0);
        QCOMPARE(ending.speed, SpeedText(App::upSpeed));
    }
    QVERIFY(!TestFileExists());
    QVERIFY(Folder().ErrorLogTexts().isEmpty());
}

// The measured upload ends when the test server acknowledged the last byte, not when the window got round to
// the end. The server holds its reading until the whole upload is in this machine's send queue, then reads it
// while the user-interface thread waits, and the thread stays busy a while after; the speed shown gives back
// an end within a millisecond of the server's reading.
void TestSpeedTest::speedEndsAtLastAcknowledgement() {
    HoldingPeer server;
    PointAt(server.Port());
    QByteArray file;
    int64_t handed = 0;
    double start = 0;
    HoldingPeer::Reading reading;
    const Ending ending = RunSpeedTest([&](SpeedTest& window) {
        SubSocket& socket = *window.SendSocket;
        socket.SendProgress = [&handed, shown = socket.SendProgress](int32_t sent, int32_t left,
                                                                     double speed) {
            handed += sent;
            return shown(sent, left, speed);
        };
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&, poll] {
            // The test file is whole once its upload has begun.
            if (handed == 0)
                return;
            if (file.isEmpty())
                file = Folder().ReadFile(testFileName);
            if (handed < file.size() + 21)
                return;
            poll->stop();
            start = socket.sTime;
            reading = server.Read(file.size() + 21);
            QThread::msleep(30);
        });
        poll->start(1);
    });

    QVERIFY(ending.closed);
    QCOMPARE(ending.status, "Disconnected");
    QVERIFY(reading.bytes == UploadHeader(file) + file);
    QVERIFY(App::upSpeed > 0);
    const double end = start + double(file.size()) / App::upSpeed;
    const double afterBegun = (end - reading.begun) * 1000;
    const double afterEnded = (end - reading.ended) * 1000;
    QVERIFY2(
        afterBegun >= 0 && afterEnded <= 1,
        qPrintable(QString("ended %1 ms after the server began reading, %2 ms after it had read everything")
                       .arg(afterBegun)
                       .arg(afterEnded)));
}

void TestSpeedTest::speedText_data() {
    QTest::addColumn<double>("bytesPerSecond");
    QTest::addColumn<QString>("text");
    QTest::newRow("4 MB in 2 s") << 2097152.0 << "16 Mb/sec";
    QTest::newRow("just above 1 MB/s") << 1048577.0 << "8 Mb/sec";
    QTest::newRow("exactly 1 MB/s") << 1048576.0 << "8192 Kb/sec";
    QTest::newRow("kilobytes") << 48678.0 << "380.3 Kb/sec";
    QTest::newRow("hundredths") << 1300.0 << "10.16 Kb/sec";
}

void TestSpeedTest::speedText() {
    QFETCH(double, bytesPerSecond);
    QFETCH(QString, text);
    QCOMPARE(SpeedText(bytesPerSecond), text);
}

// A refused connection ends the test with the error's code; no speed is stored.
void TestSpeedTest::noServer() {
    PointAt(ClosedPort());
    App::upSpeed = 1234;
    const Ending ending = RunSpeedTest();
    QVERIFY(ending.closed);
    QCOMPARE(ending.status, "Error: 100");
    QCOMPARE(ending.speed, "");
    QVERIFY(!ending.wheelEnabled);
    QCOMPARE(App::upSpeed, 1234.0);
    QVERIFY(!TestFileExists());
}

void TestSpeedTest::peerEndsUpload_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("closed") << "--close-after";
    QTest::newRow("reset") << "--reset-after";
}

// The test server ends the connection in the middle of a slow upload: "Disconnected", and no speed.
void TestSpeedTest::peerEndsUpload() {
    QFETCH(QString, option);
    ServiceProcess service({"--rate", "1000000", option, "5000"});
    QVERIFY(service.started());
    PointAt(service.tcpPort());
    App::testsize = 4000000;
    const Ending ending = RunSpeedTest();
    QVERIFY(ending.closed);
    QCOMPARE(ending.status, "Disconnected");
    QCOMPARE(ending.speed, "");
    QCOMPARE(App::upSpeed, 0.0);
    QVERIFY(!TestFileExists());
    QVERIFY(service.waitForLine("upload").startsWith("upload incomplete"));
}

// Closed by the person before the first tick: the modal call returns, nothing is sent and the test file goes.
void TestSpeedTest::closedBeforeUpload() {
    ServiceProcess service;
    QVERIFY(service.started());
    PointAt(service.tcpPort());
    const Ending ending = RunSpeedTest(
        [](SpeedTest& window) { QTimer::singleShot(100, &window, [&window] { window.Close(); }); });
    QCOMPARE(ending.status, "Running Speed Test...please wait");
    QVERIFY(!TestFileExists());
    QTest::qWait(1200);
    QVERIFY(service.lines().filter("upload").isEmpty());
    QCOMPARE(App::upSpeed, 0.0);
}

void TestSpeedTest::closedDuringUpload_data() {
    QTest::addColumn<QString>("status");
    QTest::newRow("hashing") << "Hashing";
    QTest::newRow("sending") << "Calculating speed...";
}

// Closed by the person while the file is hashed (in four pieces) or goes out: the modal call returns, the
// test file goes at once, the connection ends with the window, and nothing more is sent or logged.
void TestSpeedTest::closedDuringUpload() {
    QFETCH(QString, status);
    ServiceProcess service({"--rate", "1000000"});
    QVERIFY(service.started());
    PointAt(service.tcpPort());
    App::testsize = 20000000;
    bool goneAtClose = false;
    std::unique_ptr<DuringScan> person;
    const Ending ending = RunSpeedTest([&](SpeedTest& window) {
        person = std::make_unique<DuringScan>([&] {
            if (window.SendStatus->Text() != status)
                return false;
            window.Close();
            goneAtClose = !TestFileExists();
            return true;
        });
    });
    QCOMPARE(ending.status, status);
    QVERIFY(goneAtClose);
    QVERIFY(service.waitForLine("upload").startsWith("upload incomplete"));
    QTest::qWait(200);
    QVERIFY(!TestFileExists());
    QCOMPARE(App::upSpeed, 0.0);
    QVERIFY(Folder().ErrorLogTexts().isEmpty());
}

// Closed by the person during the second between the end of the upload and the window's own close: the
// speed is kept, the test file still goes, and the ending sequence leaves the closed window alone.
void TestSpeedTest::closedWhileEnding() {
    ServiceProcess service;
    QVERIFY(service.started());
    PointAt(service.tcpPort());
    const Ending ending = RunSpeedTest([](SpeedTest& window) { CloseWhenStatusIs(window, "Disconnected"); });
    QCOMPARE(ending.status, "Disconnected");
    QVERIFY(App::upSpeed > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!TestFileExists(), 3000);
    QVERIFY(SpeedTest::OpenWindows().empty());
}

// A test file that cannot be written: one log line, the window closes at once, the speed stays as it was.
void TestSpeedTest::testFileCannotBeWritten() {
    QDir(Folder().Folder()).mkpath(testFileName + "/inside");
    App::upSpeed = 1234;
    SpeedTest& window = SpeedTest::Instance();
    QVERIFY(window.Closed());
    QVERIFY(!window.bCreateFile);
    QVERIFY(!window.ProgressWheel1->isHidden() && !window.ProgressWheel1->isEnabled());
    window.ShowModal();
    const QStringList log = Folder().ErrorLogTexts();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().endsWith(" in CreateTestFile()"), qPrintable(log.first()));
    QCOMPARE(App::upSpeed, 1234.0);
    QDir(Folder().Folder() + testFileName).removeRecursively();
    QTest::qWait(20);
}

void TestSpeedTest::startUpGivesWayWhileWritingTestFile_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("signal");
    QTest::newRow("the main window closed") << "close" << 0;
    QTest::newRow("quit") << "quit" << 0;
    QTest::newRow("SIGTERM") << "signal" << SIGTERM;
    QTest::newRow("SIGINT") << "signal" << SIGINT;
    QTest::newRow("SIGHUP") << "signal" << SIGHUP;
}

// The start-up writes a test file of about a gigabyte, which takes seconds. Once it has begun to grow, the
// person closes the main window, the program is told to quit, or a quit signal comes: the writing stops, the
// part written is deleted and the program ends with 0, all within 100 ms of the request.
void TestSpeedTest::startUpGivesWayWhileWritingTestFile() {
    QFETCH(QString, request);
    QFETCH(int, signal);
    ServiceProcess service;
    QVERIFY(service.started());
    ServiceEndpoints::pageServer = service.baseUrl();
    PointAt(service.tcpPort());
    Folder().WriteFile("quorvane.ini", "[scan]\ntestsize = 1000000\n");
    framework::QuitSignals quitSignals;
    quitSignals.Listen();
    EndingProgram program;
    QElapsedTimer sinceRequest;
    const DuringScan requester([&] {
        if (QFileInfo(Folder().Folder() + testFileName).size() < 1000000)
            return false;
        sinceRequest.start();
        if (request == "close")
            Quorvane::Instance().Close();
        else if (request == "quit")
            App::Get().Quit(0);
        else
            kill(getpid(), signal);
        return true;
    });
    const QPointer<Quorvane> window = &framework::Window::New<Quorvane>();
    const int code = program.Run();
    const qint64 elapsedMs = sinceRequest.elapsed();
    QFile::remove(Folder().Folder() + "quorvane.ini");

    QVERIFY2(sinceRequest.isValid(), "the test file did not grow");
    QCOMPARE(code, 0);
    QVERIFY2(elapsedMs <= 100, qPrintable(QString("%1 ms").arg(elapsedMs)));
    QVERIFY(!TestFileExists());
    QVERIFY(!window);
    QVERIFY(framework::Window::OpenWindows().empty());
    QVERIFY(service.lines().filter("upload").isEmpty());
    QCOMPARE(App::upSpeed, 0.0);
    QVERIFY(Folder().ErrorLogTexts().isEmpty());
}

// The start-up writes a test file that takes seconds. All that time the speed-test window is on screen and
// modal, so the person's click on Start starts no scan (which would delete the result logs and show its
// progress); the person then closes the main window, which ends the program as before.
void TestSpeedTest::startUpHoldsTheMainWindowWhileWritingTestFile() {
    ServiceProcess service;
    QVERIFY(service.started());
    ServiceEndpoints::pageServer = service.baseUrl();
    PointAt(service.tcpPort());
    Folder().WriteFile("quorvane.ini", "[scan]\ntestsize = 1000000\nincludevirtualfolders = favorites\n");
    Folder().WriteFile("FullEstimateResults.log", "an earlier scan\n");
    EndingProgram program;
    bool shownModally = false;
    QString status, scanningBefore, scanningAfter;
    const DuringScan person([&] {
        SpeedTest* test = OpenSpeedTest();
        if (!test || QFileInfo(Folder().Folder() + testFileName).size() < 1000000)
            return false;
        shownModally = test->isVisible() && QApplication::activeModalWidget() == test;
        status = test->SendStatus->Text();
        Quorvane& window = Quorvane::Instance();
        const auto& scanning = window.Control<framework::Label>("Scanning");
        scanningBefore = scanning.Text();
        ClickAsPerson(window.Control<framework::PushButton>("btnScan"));
        scanningAfter = scanning.Text();
        window.Close();
        return true;
    });
    framework::Window::New<Quorvane>();
    const int code = program.Run();
    QFile::remove(Folder().Folder() + "quorvane.ini");

    QVERIFY2(!status.isEmpty(), "the test file did not grow");
    QVERIFY(shownModally);
    QCOMPARE(status, "Running Speed Test...please wait");
    QCOMPARE(scanningAfter, scanningBefore);
    QCOMPARE(Folder().ReadFile("FullEstimateResults.log"), "an earlier scan\n");
    QCOMPARE(code, 0);
    QVERIFY(!TestFileExists());
    QVERIFY(framework::Window::OpenWindows().empty());
    QVERIFY(Folder().ErrorLogTexts().isEmpty());
}

void TestSpeedTest::startUpEndsDuringTheUpload_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("quit") << 0;
    QTest::newRow("SIGTERM") << SIGTERM;
}

// The program is told to quit, or a quit signal comes, while the start-up's test uploads to a test server
// that has stalled: the program ends with 0 and leaves no test file behind.
void TestSpeedTest::startUpEndsDuringTheUpload() {
    QFETCH(int, signal);
    ServiceProcess service({"--rate", "1"});
    QVERIFY(service.started());
    ServiceEndpoints::pageServer = service.baseUrl();
    PointAt(service.tcpPort());
    Folder().WriteFile("quorvane.ini", "[scan]\ntestsize = 4000\n");
    framework::QuitSignals quitSignals;
    quitSignals.Listen();
    EndingProgram program;
    bool uploading = false;
    const DuringScan requester([&] {
        const SpeedTest* test = OpenSpeedTest();
        if (!test || test->SendStatus->Text() != "Calculating speed...")
            return false;
        uploading = TestFileExists();
        if (signal == 0)
            App::Get().Quit(0);
        else
            kill(getpid(), signal);
        return true;
    });
    const QPointer<Quorvane> window = &framework::Window::New<Quorvane>();
    const int code = program.Run();
    QFile::remove(Folder().Folder() + "quorvane.ini");

    QVERIFY(uploading);
    QCOMPARE(code, 0);
    QVERIFY(!TestFileExists());
    QVERIFY(!window);
    QVERIFY(framework::Window::OpenWindows().empty());
    QCOMPARE(App::upSpeed, 0.0);
    QVERIFY(Folder().ErrorLogTexts().isEmpty());
}

QUORVANE_TEST_MAIN(TestSpeedTest)
#include "test_speed_test.moc"
