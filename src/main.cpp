#include "app/app.h"
#include "app/file_types.h"
#include "main_window/quorvane.h"

#include <QApplication>
#include <unistd.h>

namespace {

void Startup(App& app) {
    FileTypes1::Initialize();
    app.AddMenuHandler("OptionsEditOptions", [&app] { return app.OptionsEditOptions_Action(); });
    // The application's Open event comes first, so the main window finds App.AppPath set.
    app.Open();
    Quorvane::Instance();
}

} // namespace

int main(int argc, char** argv) {
    // Chromium refuses to start as root with its sandbox on; every other user keeps the sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qtApplication(argc, argv);
    App app;
    Startup(app);
    return app.Run();
}
