#include "app/app.h"
#include "app/service_endpoints.h"
#include "framework/widgets/label.h"
#include "speed_test/speed_test.h"
#include "support/app_test_main.h"
#include "support/closed_port.h"
#include "support/during_scan.h"
#include "support/service_process.h"
#include "support/small_disk.h"

#include <cmath>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

// Faults of the test server during the speed test's upload: it refuses, resets, closes or stalls. The
// modal call returns, no speed is stored (so the estimates read "n/a"), the test file does not stay behind
// the test, however it ended, and the next test against a sound server measures a speed. And faults of the
// disk under the test file: too little room for it, or the disk filling while it is written.

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

bool testFileExists() {
    return QFile::exists(application().Folder() + "TestFile.jpg");
}

// A disk of 160 MB: room for a test file of 50 MB with 100 MB to spare.
constexpr int smallDiskKilobytes = 160 * 1024;

// The error-log line of a test file that a full disk refused.
QString fullDiskLine() {
    return "Cannot write " + application().Folder() +
           "TestFile.jpg: No space left on device in CreateTestFile()";
}

void pointAt(int port) {
    ServiceEndpoints::testServer = "127.0.0.1";
    ServiceEndpoints::testServerPort = port;
}

// Shows the speed-test window modally, as the main window's start-up does; the status it closed with.
QString runSpeedTest(const std::function<void(SpeedTest&)>& prepare = {}) {
    SpeedTest& window = SpeedTest::Instance();
    const QPointer<SpeedTest> alive(&window);
    if (prepare)
        prepare(window);
    window.ShowModal();
    const QString status = alive ? window.SendStatus->Text() : QString("(gone)");
    QTest::qWait(20);
    return status;
}

} // namespace

class UploadFaultsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        App::testsize = 4000000;
        App::upSpeed = 0;
        application().ClearErrorLog();
    }

    void serverFailsTheUpload_data() {
        QTest::addColumn<QStringList>("serviceArguments");
        QTest::addColumn<QString>("status");
        QTest::newRow("refused") << QStringList() << "Error: 100";
        QTest::newRow("reset on accepting") << QStringList({"--reset-after", "0"}) << "Disconnected";
        QTest::newRow("reset inside the header") << QStringList({"--reset-after", "10"}) << "Disconnected";
        QTest::newRow("closed inside the header") << QStringList({"--close-after", "10"}) << "Disconnected";
        QTest::newRow("closed during the file")
            << QStringList({"--rate", "2000000", "--close-after", "100000"}) << "Disconnected";
    }

    void serverFailsTheUpload() {
        QFETCH(QStringList, serviceArguments);
        QFETCH(QString, status);
        std::unique_ptr<ServiceProcess> service;
        if (serviceArguments.isEmpty()) {
            pointAt(ClosedPort());
        } else {
            service = std::make_unique<ServiceProcess>(serviceArguments);
            QVERIFY(service->started());
            pointAt(service->tcpPort());
        }
        QCOMPARE(runSpeedTest(), status);
        QCOMPARE(App::upSpeed, 0.0);
        QVERIFY(!testFileExists());
        QCOMPARE(application().ErrorLogTexts(), QStringList());
        if (service)
            QVERIFY(service->waitForLine("upload").startsWith("upload incomplete"));
    }

    // The server takes a byte a second: the upload never completes, and there is no time-out, so the
    // window waits for the person, who closes it. The test file goes with the window.
    void serverStallsAndThePersonCloses() {
        ServiceProcess service({"--rate", "1"});
        QVERIFY(service.started());
        pointAt(service.tcpPort());
        const QString status = runSpeedTest([](SpeedTest& window) {
            auto* poll = new QTimer(&window);
            QObject::connect(poll, &QTimer::timeout, &window, [&window] {
                if (window.SendStatus->Text() == "Calculating speed...")
                    window.Close();
            });
            poll->start(10);
        });
        QCOMPARE(status, "Calculating speed...");
        QCOMPARE(App::upSpeed, 0.0);
        QVERIFY(!testFileExists());
        QCOMPARE(application().ErrorLogTexts(), QStringList());

        // The program goes on: the next test, against a sound server, measures.
        ServiceProcess sound;
        QVERIFY(sound.started());
        pointAt(sound.tcpPort());
        App::testsize = 102400;
        QCOMPARE(runSpeedTest(), "Disconnected");
        QVERIFY(App::upSpeed > 0);
        QVERIFY(!testFileExists());
    }

    void testFileNeedsRoomToSpare_data() {
        QTest::addColumn<double>("testsize");
        QTest::addColumn<bool>("written");
        QTest::newRow("leaves 100 MB") << 50e6 << true;
        QTest::newRow("fits, but not with 100 MB to spare") << 70e6 << false;
        QTest::newRow("larger than the disk") << 1e9 << false;
    }

    // A test file that would leave less than 100 MB (or 5 % of the disk) for the settings and the logs is
    // not begun: the failure is logged as a write to a full disk is, the window closes at once and no speed
    // is stored.
    void testFileNeedsRoomToSpare() {
        QFETCH(double, testsize);
        QFETCH(bool, written);
        SmallDisk disk(smallDiskKilobytes);
        if (!disk.Mounted())
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
        const ApplicationFolderMove move(disk.Folder());
        App::testsize = testsize;
        App::upSpeed = 1234;
        SpeedTest& window = SpeedTest::Instance();
        const bool created = window.bCreateFile;
        const bool closedAtOnce = window.Closed();
        const qint64 length = QFileInfo(disk.Folder() + "TestFile.jpg").size();
        window.Close();
        QTest::qWait(20);
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(created, written);
        QCOMPARE(closedAtOnce, !written);
        QCOMPARE(App::upSpeed, 1234.0);
        if (written) {
            QCOMPARE(length, (std::llround(testsize / 60) + 1) * 57);
            QCOMPARE(log, QStringList());
        } else {
            QVERIFY(!testFileExists());
            QCOMPARE(log.size(), 1);
            QVERIFY2(log.first().endsWith(fullDiskLine()), qPrintable(log.first()));
        }
    }

    // Another program takes the last room on the disk while the test file is written: the write fails, the
    // part written is deleted, one line is logged, and the test ends without a speed.
    void diskFillsWhileTestFileIsWritten() {
        SmallDisk disk(smallDiskKilobytes);
        if (!disk.Mounted())
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
        const ApplicationFolderMove move(disk.Folder());
        App::testsize = 50e6;
        bool filled = false;
        const DuringScan filler([&] {
            if (QFileInfo(disk.Folder() + "TestFile.jpg").size() == 0)
                return false;
            filled = disk.FillLeaving(0);
            return true;
        });
        SpeedTest& window = SpeedTest::Instance();
        QVERIFY(filled);
        QVERIFY(!window.bCreateFile);
        QVERIFY(window.Closed());
        QVERIFY(!testFileExists());
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().endsWith(fullDiskLine()), qPrintable(log.first()));
        window.ShowModal();
        QCOMPARE(App::upSpeed, 0.0);
        QTest::qWait(20);
    }
};

QUORVANE_TEST_MAIN(UploadFaultsTest)
#include "test_faults_upload.moc"
