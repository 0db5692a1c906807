#pragma once

#include "framework/files/application_folders.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <QHash>
#include <QObject>
#include <QString>
#include <vector>

namespace framework {

// The program's application object. It works beside the QApplication that the program body creates (so a
// test can make one under QTEST_MAIN) and is the base class of the program's App. The most recently
// constructed object is the current one until it is destroyed. Its folders are those of ApplicationFolders.
class Application : public QObject, public ApplicationFolders {
  public:
    // One entry of the menu bar that document windows carry.
    struct MenuEntry {
        QString Menu;
        QString Caption;
        QString Command;
    };

    // In a GUI application it also makes the windows' font the application font.
    Application();
    ~Application() override;

    // The current application object; NilObjectException when there is none.
    static Application& Instance();
    // The current application object, or nullptr.
    static Application* Current();

    // Hands pending events to the event loop: every call delivers the events that the program has posted, and
    // asks the system for new input (the display, sockets, timers) at most once a millisecond. With a
    // positive argument it first waits up to that many milliseconds for an event to arrive, sleeping rather
    // than spinning.
    static void DoEvents(int32_t milliseconds = -1);

    // Raises the application's Open event; only the first call does anything.
    void Open();
    // Raises Open if that has not happened yet, then runs the event loop and returns the exit code. A quit
    // requested before the loop started, or every document window closed by then, ends it at once. When it
    // ends, the windows still open close as on a quit and every closed window is deleted.
    int Run();
    // Asks the person-facing seams to quit the program with this exit code.
    void Quit(int code);
    // Quits for real: closes every window (their CancelClose hears that the application is quitting) and
    // ends the event loop when it runs, or the coming one, with this code.
    void EndRun(int code);
    bool Quitting() const { return exitCode_.has_value(); }
    // The person has closed the last shown document window: while the event loop runs, the program ends with
    // 0 as on a quit (before the loop, Run finds no document window shown and ends at once).
    void LastDocumentWindowClosed();

    void AddMenuHandler(const QString& name, std::function<bool()> handler);
    // Runs the handler registered under the name; false when none is registered or it did not handle it.
    bool InvokeMenuCommand(const QString& name);
    static const std::vector<MenuEntry>& MenuEntries();

  protected:
    virtual void Event_Open() {}

  private:
    void closeWindows();

    Application* previous_ = nullptr;
    bool opened_ = false;
    bool running_ = false;
    std::optional<int> exitCode_;
    QHash<QString, std::function<bool()>> menuHandlers_;
};

} // namespace framework
