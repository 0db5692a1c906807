/*
 * Sets the platform name before QApplication is constructed and the application folder before App
 * is; function statics keep the objects alive between fuzz inputs.
 */
#include "fuzz_application.h"

#include "app/app.h"

#include <QApplication>
#include <QTemporaryDir>

void StartFuzzApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    static QTemporaryDir folder;
    framework::Application::SetApplicationFolder(folder.path());
    static App app;
    app.Open();
}
