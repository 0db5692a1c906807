/*
 * Sets up the application object that a test program runs against and gives tests access to the
 * files in its folder. The constructor publishes the object through a file-level pointer, so
 * Current() may be called only between construction and destruction.
 */
#include "support/app_test_main.h"

#include "framework/widgets/window.h"

#include <csignal>
#include <QFile>

namespace {
TestApplication* current = nullptr;
} // namespace

void StartWithQuitSignalsAtTheirDefaults() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}

TestApplication& TestApplication::Current() {
    return *current;
}

// As at the end of the program's run, no window outlives the application object.
TestApplication::~TestApplication() {
    for (framework::Window* window : framework::Window::OpenWindows())
        delete window;
    framework::Window::DeleteClosedWindows();
    current = nullptr;
}

TestApplication::TestApplication() {
    current = this;
    // app_ is already constructed here, as a member; only Open() runs with these folders set.
    framework::Application::SetApplicationFolder(folder_.path());
    framework::Application::SetResourcesFolder(QUORVANE_RESOURCES_DIR);
    app_.Open();
}

QByteArray TestApplication::ReadFile(const QString& name) const {
    QFile file(Folder() + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestApplication::WriteFile(const QString& name, const QByteArray& contents) const {
    QFile file(Folder() + name);
    // On failure QVERIFY returns from this function alone: the caller goes on, with the failure
    // recorded.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

QStringList TestApplication::ErrorLogTexts() const {
    QStringList texts;
    for (const QByteArray& line : ReadFile("Err.log").split('\n')) {
        const auto separator = line.indexOf("     ");
        // Skips the empty piece after the last newline, which has no separator.
        if (separator >= 0)
            texts << QString::fromUtf8(line.mid(separator + 5));
    }
    return texts;
}

void TestApplication::ClearErrorLog() const {
    QFile::remove(Folder() + "Err.log");
}
