#include "app/app.h"

#include "framework/core/date.h"
#include "framework/files/folder_item.h"
#include "framework/files/text_stream.h"
#include "framework/widgets/window.h"
#include "options_editor/editor.h"

#include <QCoreApplication>

// The name that message boxes carry as their title. It is the application's name, not its display name,
// which the system would add to every window's title.
App::App() {
    QCoreApplication::setApplicationName("Quorvane");
}

App& App::Get() {
    return static_cast<App&>(framework::Application::Instance());
}

void App::Event_Open() {
    AppPath = framework::Deref(framework::GetFolderItem("")).AbsolutePath();
}

bool App::OptionsEditOptions_Action() {
    Editor::Instance().ShowModal();
    return true;
}

QString App::GetDriveType(const framework::FolderItemPtr&) {
    return {};
}

void App::WriteLog(const QString& text) {
    const framework::Date now;
    try {
        const framework::FolderItemPtr log = framework::GetFolderItem("Err.log");
        const auto stream = framework::Deref(log).Exists() ? framework::TextOutputStream::Append(log)
                                                           : framework::TextOutputStream::Create(log);
        stream->WriteLine(now.ShortDate() + " " + now.ShortTime() + "     " + text);
        stream->Close();
    } catch (const framework::RuntimeException&) {
        // The error log reports nothing about itself: a line that cannot be written is lost.
    }
}

void App::pause(double seconds) {
    // Each pass waits a little for events instead of spinning, so a pause costs no processor time.
    constexpr int32_t waitMilliseconds = 10;
    try {
        const double start = framework::Date().TotalSeconds();
        double now = framework::Date().TotalSeconds();
        while (now - start <= seconds) {
            DoEvents(waitMilliseconds);
            now = framework::Date().TotalSeconds();
            DoEvents();
        }
    } catch (const framework::RuntimeException&) {
        // An error ends the wait early; the caller carries on.
    }
}

void App::VistaFix() {}
