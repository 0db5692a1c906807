/*
 * Tests Quorvane::DownloadINI against a local service process, a closed port and a window without
 * controls. The other tests share one window and the settings in ServiceEndpoints, which init()
 * partly resets before each test; each then sets its own server. Success has to leave exactly
 * quorvane.ini in the application folder, failure nothing.
 */
#include "app/service_endpoints.h"
#include "framework/net/http_socket.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/closed_port.h"
#include "support/service_process.h"

#include <memory>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

QByteArray servedSettingsFile() {
    QFile file(QString(QUORVANE_SOURCE_DIR) + "/service/root/quorvane/quorvane.ini");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pattern and the Hidden flag also find partial files, whose names would continue after
// "quorvane.ini".
QStringList leftovers() {
    return QDir(App::AppPath).entryList({"quorvane.ini*"}, QDir::Files | QDir::Hidden);
}

} // namespace

class DownloadTest : public QObject {
    Q_OBJECT

    // The main window with its controls, without its start-up, which would itself download.
    std::unique_ptr<Quorvane> window;

  private slots:
    void initTestCase() {
        window = std::make_unique<Quorvane>();
        window->CreateControls();
    }

    void init() {
        application().ClearErrorLog();
        QFile::remove(App::AppPath + "quorvane.ini");
        // The failure tests lower this to one second, which must not carry over to a normal
        // download.
        ServiceEndpoints::downloadTimeoutSeconds = 60;
    }

    void fetchesTheDefaultFile() {
        ServiceProcess service;
        QVERIFY(service.started());
        ServiceEndpoints::downloadServer = service.baseUrl();
        QVERIFY(window->DownloadINI());
        QCOMPARE(application().ReadFile("quorvane.ini"), servedSettingsFile());
        // An unreadable source file gives an empty array, and the comparison above would then also
        // accept an empty download.
        QVERIFY(!servedSettingsFile().isEmpty());
        QCOMPARE(leftovers(), QStringList("quorvane.ini"));
        QVERIFY(window->Control<framework::HttpSocket>("http").Yield);
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void failedDownloadLeavesNoFile_data() {
        QTest::addColumn<QStringList>("serviceArguments");
        QTest::newRow("404") << QStringList({"--ini-status", "404"});
        QTest::newRow("server error") << QStringList({"--ini-status", "500"});
        QTest::newRow("stall") << QStringList("--stall");
    }

    void failedDownloadLeavesNoFile() {
        QFETCH(QStringList, serviceArguments);
        ServiceProcess service(serviceArguments);
        QVERIFY(service.started());
        ServiceEndpoints::downloadServer = service.baseUrl();
        ServiceEndpoints::downloadTimeoutSeconds = 1;
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!window->DownloadINI());
        // Well below the 60 seconds set in init(), so a stalled service shows that the shortened
        // limit was obeyed.
        QVERIFY(elapsed.elapsed() < 30000);
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void refusedConnectionGivesFalse() {
        ServiceEndpoints::downloadServer = "http://127.0.0.1:" + QString::number(ClosedPort());
        QVERIFY(!window->DownloadINI());
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void windowWithoutSocketLogsTheError() {
        // Without CreateControls() the window has no "http" control. The error is caught, kept in
        // sErrordesc and logged with the method's name.
        Quorvane bare;
        QVERIFY(!bare.DownloadINI());
        QVERIFY(!bare.sErrordesc.isEmpty());
        QCOMPARE(application().ErrorLogTexts(), QStringList(bare.sErrordesc + " in DownloadINI()"));
    }
};

QUORVANE_TEST_MAIN(DownloadTest)
#include "test_download.moc"
