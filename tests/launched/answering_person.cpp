// Linked into the program body for the tests that launch the program as a person starts it. A person sits at
// the screen and answers every message box at once, and the test reads each message on the body's standard
// output. The service's addresses lead where nothing listens, so the program fetches no settings file and
// measures no speed, and never meets a service that another program has started.

#include "app/service_endpoints.h"
#include "support/closed_port.h"
#include "support/recording_seams.h"

#include <cstdio>
#include <memory>
#include <QCoreApplication>

namespace {

class AnsweringPerson : public RecordingSeams {
  public:
    void MsgBox(const QString& message) override {
        RecordingSeams::MsgBox(message);
        std::printf("%s\n", qPrintable(message));
        std::fflush(stdout);
    }
};

void SitAtTheScreen() {
    framework::SetSeams(std::make_unique<AnsweringPerson>());
    const QString nowhere = QString("http://127.0.0.1:%1").arg(ClosedPort());
    ServiceEndpoints::downloadServer = nowhere;
    ServiceEndpoints::pageServer = nowhere;
    ServiceEndpoints::helpServer = nowhere;
    ServiceEndpoints::testServerPort = ClosedPort();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(SitAtTheScreen)
