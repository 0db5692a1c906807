// Runs the speed test against the reference service and prints how the measured App.upSpeed compares with
// the true speed of the link.
//
//     speedtest [--rate BYTES_PER_SECOND] [--link-mbit MEGABITS_PER_SECOND] [--testsize KILOBYTES]
//
// The service reads at --rate bytes a second when it is given, and as fast as the data comes otherwise, so
// that the link is what limits the upload. The true speed is the link's (--link-mbit, in millions of bits a
// second, as tc counts them), else the service's rate. The test size is the settings file's key testsize, in
// kilobytes, as the main window's start-up reads it.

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
constexpr double bitsPerMegabit = 1e6;

struct Settings {
    qint64 rate = 0;
    double linkMbit = 0;
    double testsizeKey = 100;

    double trueBytesPerSecond() const { return linkMbit > 0 ? linkMbit * bitsPerMegabit / 8 : double(rate); }
};

Settings ReadSettings(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption rate("rate", "Bytes a second that the receiver reads (0: as they come).",
                                  "bytes", "0");
    const QCommandLineOption link("link-mbit", "The link's speed in millions of bits a second.", "mbit", "0");
    const QCommandLineOption testsize("testsize", "The settings key testsize, in kilobytes.", "kb", "100");
    parser.addOptions({rate, link, testsize});
    parser.addHelpOption();
    parser.process(arguments);
    return {parser.value(rate).toLongLong(), parser.value(link).toDouble(),
            parser.value(testsize).toDouble()};
}

QStringList ServiceArguments(const Settings& settings) {
    if (settings.rate > 0)
        return {"--rate", QString::number(settings.rate)};
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    const Settings settings = ReadSettings(qtApplication.arguments());
    if (settings.trueBytesPerSecond() <= 0) {
        std::fprintf(stderr,
                     "speedtest: give the link's speed (--link-mbit) or the receiver's rate (--rate)\n");
        return 2;
    }
    TestApplication application;
    ServiceProcess service(ServiceArguments(settings));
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
    const QString upload = service.waitForLine("upload", 60000);

    const double trueSpeed = settings.trueBytesPerSecond();
    std::printf("true speed        %.0f bytes/s\n", trueSpeed);
    std::printf("App.testsize      %.0f bytes\n", App::testsize);
    std::printf("service           %s\n", qPrintable(upload));
    std::printf("App.upSpeed       %.0f bytes/s\n", App::upSpeed);
    std::printf("whole test        %.2f s\n", double(wall.elapsed()) / 1000);
    std::printf("ratio             %.4f measured/true\n", App::upSpeed / trueSpeed);
    return App::upSpeed > 0 ? 0 : 1;
}
