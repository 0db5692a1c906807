// Runs the speed test against the reference service reading at a fixed rate and prints how the measured
// App.upSpeed compares with that rate.
//
//     speedtest [--rate BYTES_PER_SECOND] [--testsize KILOBYTES]
//
// The test size is the settings file's key testsize, in kilobytes, as the main window's start-up reads it.

#include "app/app.h"
#include "app/service_endpoints.h"
#include "speed_test/speed_test.h"
#include "support/app_test_main.h"
#include "support/service_process.h"

#include <cstdio>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

namespace {

constexpr double bytesPerKilobyte = 1024;

struct Settings {
    qint64 rate = 2 * 1024 * 1024;
    double testsizeKey = 20000;
};

Settings ReadSettings(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption rate("rate", "Bytes a second that the receiver reads.", "bytes", "2097152");
    const QCommandLineOption testsize("testsize", "The settings key testsize, in kilobytes.", "kb", "20000");
    parser.addOptions({rate, testsize});
    parser.addHelpOption();
    parser.process(arguments);
    return {parser.value(rate).toLongLong(), parser.value(testsize).toDouble()};
}

} // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    const Settings settings = ReadSettings(qtApplication.arguments());
    TestApplication application;
    ServiceProcess service({"--rate", QString::number(settings.rate)});
    if (!service.started()) {
        std::fprintf(stderr, "speedtest: the service did not start\n");
        return 1;
    }
    ServiceEndpoints::testServer = "127.0.0.1";
    ServiceEndpoints::testServerPort = service.tcpPort();
    App::testsize = settings.testsizeKey * bytesPerKilobyte;
    App::upSpeed = 0;

    QElapsedTimer wall;
    wall.start();
    SpeedTest::Instance().ShowModal();
    const QString upload = service.waitForLine("upload", 30000);

    const double ratio = App::upSpeed / double(settings.rate);
    std::printf("receiver rate     %lld bytes/s\n", static_cast<long long>(settings.rate));
    std::printf("App.testsize      %.0f bytes\n", App::testsize);
    std::printf("service           %s\n", qPrintable(upload));
    std::printf("App.upSpeed       %.0f bytes/s\n", App::upSpeed);
    std::printf("whole test        %.2f s\n", double(wall.elapsed()) / 1000);
    std::printf("ratio             %.4f (target 0.90 to 1.10)\n", ratio);
    return ratio >= 0.9 && ratio <= 1.1 ? 0 : 1;
}
