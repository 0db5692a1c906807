#include "app/service_endpoints.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/closed_port.h"
#include "support/service_process.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

// Faults of the service while the default settings file is downloaded: whatever the service does, the
// download gives False, leaves no settings file (whole or partial) behind, logs nothing, and the next
// download from a sound service works.

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

QStringList settingsFiles() {
    return QDir(App::AppPath).entryList({"quorvane.ini*"}, QDir::Files | QDir::Hidden);
}

} // namespace

class DownloadFaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Quorvane> window;

    // A sound service afterwards: the failed transfer has left the window able to download.
    void downloadStillWorks() {
        ServiceProcess service;
        QVERIFY(service.started());
        ServiceEndpoints::downloadServer = service.baseUrl();
        QVERIFY(window->DownloadINI());
        QCOMPARE(settingsFiles(), QStringList("quorvane.ini"));
    }

  private slots:
    void initTestCase() {
        window = std::make_unique<Quorvane>();
        window->CreateControls();
    }

    void init() {
        application().ClearErrorLog();
        QFile::remove(App::AppPath + "quorvane.ini");
        ServiceEndpoints::downloadTimeoutSeconds = 1;
    }

    void serviceRefusesTheConnection() {
        ServiceEndpoints::downloadServer = "http://127.0.0.1:" + QString::number(ClosedPort());
        QVERIFY(!window->DownloadINI());
        QCOMPARE(settingsFiles(), QStringList());
        QCOMPARE(application().ErrorLogTexts(), QStringList());
        downloadStillWorks();
    }

    // The service sends the headers and the first part of the body, then resets, stalls, or goes away
    // (its process ends, so the connection closes in an orderly way before the promised length).
    void serviceFailsInTheMiddleOfTheBody_data() {
        QTest::addColumn<QStringList>("serviceArguments");
        QTest::addColumn<bool>("endServiceDuringTransfer");
        QTest::newRow("reset") << QStringList("--reset") << false;
        QTest::newRow("stall") << QStringList("--stall") << false;
        QTest::newRow("close") << QStringList("--stall") << true;
    }

    void serviceFailsInTheMiddleOfTheBody() {
        QFETCH(QStringList, serviceArguments);
        QFETCH(bool, endServiceDuringTransfer);
        auto service = std::make_unique<ServiceProcess>(serviceArguments);
        QVERIFY(service->started());
        ServiceEndpoints::downloadServer = service->baseUrl();
        // A longer time-out, so that the end of the service and not the time-out ends the transfer.
        if (endServiceDuringTransfer) {
            ServiceEndpoints::downloadTimeoutSeconds = 20;
            QTimer::singleShot(300, [&] { service.reset(); });
        }
        QVERIFY(!window->DownloadINI());
        QCOMPARE(settingsFiles(), QStringList());
        QCOMPARE(application().ErrorLogTexts(), QStringList());
        service.reset();
        ServiceEndpoints::downloadTimeoutSeconds = 1;
        downloadStillWorks();
    }
};

QUORVANE_TEST_MAIN(DownloadFaultsTest)
#include "test_faults_download.moc"
