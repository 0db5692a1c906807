#include "app/app.h"
#include "app/service_endpoints.h"
#include "framework/widgets/label.h"
#include "speed_test/speed_test.h"
#include "support/app_test_main.h"
#include "support/closed_port.h"
#include "support/service_process.h"

#include <memory>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

// Faults of the test server during the speed test's upload: it refuses, resets, closes or stalls. The
// modal call returns, no speed is stored (so the estimates read "n/a"), the test file does not stay behind
// a test that ended by itself, and the next test against a sound server measures a speed.

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

bool testFileExists() {
    return QFile::exists(application().Folder() + "TestFile.jpg");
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
    // window waits for the person, who closes it. The test file stays until the next test starts.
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
        QVERIFY(testFileExists());
        QCOMPARE(application().ErrorLogTexts(), QStringList());

        // The program goes on: the next test, against a sound server, removes the old file and measures.
        ServiceProcess sound;
        QVERIFY(sound.started());
        pointAt(sound.tcpPort());
        App::testsize = 102400;
        QCOMPARE(runSpeedTest(), "Disconnected");
        QVERIFY(App::upSpeed > 0);
        QVERIFY(!testFileExists());
    }
};

QUORVANE_TEST_MAIN(UploadFaultsTest)
#include "test_faults_upload.moc"
