/*
 * Tracks the current application object and takes the program from Open through the event loop to
 * the closing of its windows. The state that ties this together is exitCode_: once EndRun sets it,
 * Quitting() is true and Run skips or leaves the loop. DoEvents lets long work deliver events in
 * between.
 */
#include "framework/widgets/application.h"

#include "framework/core/errors.h"
#include "framework/files/change_epoch.h"
#include "framework/widgets/nested_events.h"
#include "framework/widgets/seams.h"
#include "framework/widgets/window.h"
#include "framework/widgets/window_font.h"

#include <chrono>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace framework {

namespace {

Application* current = nullptr;

constexpr std::chrono::milliseconds InputPoll{1};

} // namespace

Application::Application() : previous_(current) {
    current = this;
    ChangeEpoch::WatchEvents();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        UseWindowFont();
}

Application::~Application() {
    if (current == this)
        current = previous_;
}

Application& Application::Instance() {
    return Deref(current);
}

Application* Application::Current() {
    return current;
}

void Application::DoEvents(int32_t milliseconds) {
    const NestedEvents nested;
    if (milliseconds <= 0) {
        // Asking the system costs a poll of every source; a walk hands events over before every entry, far
        // more often than input can arrive.
        static QElapsedTimer sinceInput;
        // The first call finds the timer invalid and does a full poll; a call 0.3 ms after a poll
        // began delivers posted events only.
        if (sinceInput.isValid() && std::chrono::nanoseconds(sinceInput.nsecsElapsed()) < InputPoll) {
            QCoreApplication::sendPostedEvents();
            return;
        }
        sinceInput.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // The timer's own timeout is an event, so it ends the wait when nothing else arrives.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(milliseconds);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Application::Open() {
    if (opened_)
        return;
    // Set before the event, so that a call to Open from within its handler does nothing.
    opened_ = true;
    Event_Open();
}

int Application::Run() {
    Open();
    // The person closed every document window during the start-up: nothing is left to run for.
    if (!exitCode_ && !Window::DocumentWindowShown())
        EndRun(0);
    if (!exitCode_) {
        running_ = true;
        const int code = QCoreApplication::exec();
        running_ = false;
        // A code set by EndRun during the loop wins over the one exec returned.
        exitCode_ = exitCode_.value_or(code);
    }
    closeWindows();
    Window::DeleteClosedWindows();
    return *exitCode_;
}

void Application::Quit(int code) {
    GetSeams().Quit(code);
}

void Application::EndRun(int code) {
    // Set before the windows close, so that they see Quitting() as true and
    // LastDocumentWindowClosed does not start a second EndRun.
    exitCode_ = code;
    closeWindows();
    // A loop that is not running yet must not be ended in advance: Run returns at once instead.
    if (running_)
        QCoreApplication::exit(code);
}

void Application::LastDocumentWindowClosed() {
    if (running_ && !Quitting())
        EndRun(0);
}

void Application::closeWindows() {
    // Closing one window can destroy others, so the loop runs over a copy whose QPointers turn
    // null on deletion.
    std::vector<QPointer<Window>> windows;
    for (Window* window : Window::OpenWindows())
        windows.emplace_back(window);
    for (const QPointer<Window>& window : windows)
        if (window)
            window->Close();
}

void Application::AddMenuHandler(const QString& name, std::function<bool()> handler) {
    menuHandlers_.insert(name, std::move(handler));
}

bool Application::InvokeMenuCommand(const QString& name) {
    const auto handler = menuHandlers_.constFind(name);
    // A name registered with an empty function counts as not handled, since calling it would
    // throw.
    return handler != menuHandlers_.constEnd() && *handler && (*handler)();
}

const std::vector<Application::MenuEntry>& Application::MenuEntries() {
    static const std::vector<MenuEntry> entries{
        {"Edit", "Cut", "EditCut"},
        {"Edit", "Copy", "EditCopy"},
        {"Edit", "Paste", "EditPaste"},
        {"Edit", "Clear", "EditClear"},
        {"Edit", "Select All", "EditSelectAll"},
        {"Options", "Edit Options...", "OptionsEditOptions"},
    };
    return entries;
}

} // namespace framework
