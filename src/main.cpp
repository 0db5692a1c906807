#include "app/app.h"
#include "app/file_types.h"
#include "framework/widgets/quit_signals.h"
#include "main_window/quorvane.h"

#include <memory>
#include <QApplication>
#include <unistd.h>

namespace {

// Registers the file type, makes the application object with its menu handler and opens the main window,
// whose Open handler runs the rest of the start-up. After a quit signal no window is opened, so the program
// ends at once.
std::unique_ptr<App> Startup(framework::QuitSignals& quitSignals) {
    FileTypes1::Initialize();
    auto app = std::make_unique<App>();
    App& application = *app;
    application.AddMenuHandler("OptionsEditOptions",
                               [&application] { return application.OptionsEditOptions_Action(); });
    // The application's Open event comes first, so the main window finds App.AppPath set.
    application.Open();
    if (!quitSignals.Received())
        Quorvane::Instance();
    return app;
}

} // namespace

int main(int argc, char** argv) {
    // First of all: a logout or Ctrl-C at any moment of the start ends the program as cleanly as later.
    framework::QuitSignals quitSignals;
    // Chromium refuses to start as root with its sandbox on; every other user keeps the sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qtApplication(argc, argv);
    quitSignals.Listen();
    const std::unique_ptr<App> app = Startup(quitSignals);
    return app->Run();
}
