/*
 * Exercises the widget framework by opening real windows from small classes designed here, driving
 * them with simulated input, timers and event hand-overs, and reading the resulting state back.
 * GuardedWindow, SelfClosingDialog and DesignedWindow cover the opening and closing rules, while
 * EditTarget receives edit commands. Windows made with New or Instance belong to the framework:
 * Close marks them closed, and DeleteClosedWindows or a running Application deletes them later, so
 * tests watch them through QPointer. The list of open windows and the installed seams are shared
 * by the whole process, which is why cleanup empties both after every test.
 */
#include "framework/core/timer.h"
#include "framework/widgets/application.h"
#include "framework/widgets/canvas.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/edit_command_target.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/window.h"
#include "support/recording_seams.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using namespace framework;

namespace {

// A window whose close can be refused, counting its creations and recording what CancelClose heard.
class GuardedWindow : public Window {
  public:
    // Shared by the whole process and not reset between tests, so a test compares against a value
    // it read itself, not against a fixed number.
    static inline int Created = 0;
    // Read again at each close request, so a test can have one close refused and the next one
    // accepted.
    bool RefuseClose = false;
    std::vector<bool> QuittingSeen;

  protected:
    void Layout() override {
        SetTitle("Guarded");
        SetFrame(FrameKind::ModelessDialog);
    }
    void Event_Open() override { ++Created; }
    // Returning true refuses the close. A refused window hides itself, so it ends up invisible but
    // still alive, which lets a test tell hiding from closing.
    bool Event_CancelClose(bool appQuitting) override {
        QuittingSeen.push_back(appQuitting);
        if (RefuseClose)
            hide();
        return RefuseClose;
    }
};

// Closes itself while it opens, as a dialog does when it cannot start its work.
class SelfClosingDialog : public Window {
  protected:
    void Layout() override { SetFrame(FrameKind::ModalDialog); }
    // The close happens before New or Instance has returned, so the caller receives a window that
    // is already closed.
    void Event_Open() override { Close(); }
};

// Records the order of the creation steps and of the control's Open event.
class DesignedWindow : public Window {
  public:
    QStringList Steps;

  protected:
    void Layout() override {
        Steps << "Layout";
        SetTitle("Designed");
        SetWidth(676);
        SetHeight(480);
        SetResizeable(false);
        SetHasBackColor(true);
        SetBackColor(Qt::white);
        SetMenuBarVisible(true);
    }
    void CreateControls() override {
        Steps << "CreateControls";
        auto& canvas = Add<Canvas>("Canvas1");
        // The handler is assigned after Add has returned and its step is still recorded, so the
        // control's Open event must come later than its creation.
        canvas.Open = [this] { Steps << "Canvas1_Open"; };
        Add<Label>("StaticText1").SetText("From Date:");
        // The default button is the one that Return and Enter press, wherever in the window the
        // key arrives.
        Add<PushButton>("btnScan").SetDefault(true);
        Add<PushButton>("btnStop");
        Add<Timer>("Timer1");
    }
    void Event_Open() override { Steps << "Open"; }
};

// A widget that is also an edit target. It notes one word per command in order of arrival, so a
// single list comparison shows a missing, doubled or misdirected command.
class EditTarget : public QWidget, public EditCommandTarget {
  public:
    using QWidget::QWidget;
    QStringList Commands;
    void EditCopy() override { Commands << "copy"; }
    void EditPaste() override { Commands << "paste"; }
    void EditSelectAll() override { Commands << "all"; }
    void EditCut() override { Commands << "cut"; }
    void EditClear() override { Commands << "clear"; }
};

void DeleteClosedWindows() {
    Window::DeleteClosedWindows();
}

} // namespace

class TestFrameworkWidgets : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs this after every test function and every data row, also after a failed one. Open
    // windows are deleted directly, without asking their cancel handler, then the closed ones
    // still waiting for deletion go. The seams are reset last, so that windows are destroyed while
    // the test's own seams are still installed.
    void cleanup() {
        for (Window* window : Window::OpenWindows())
            delete window;
        DeleteClosedWindows();
        SetSeams(nullptr);
    }

    void creationStepsRunInOrderWithTheDesign() {
        auto& window = Window::New<DesignedWindow>();
        // The control's Open event falls between CreateControls and the window's own Open, so a
        // window's Open handler can rely on controls that have already been opened.
        QCOMPARE(window.Steps, QStringList({"Layout", "CreateControls", "Canvas1_Open", "Open"}));
        QCOMPARE(window.Width(), 676);
        QCOMPARE(window.Height(), 480);
        // The content's origin, mapped into the window, lies exactly one menu bar height down:
        // controls are placed below the bar and not underneath it.
        QCOMPARE(window.Content()->mapTo(&window, QPoint(0, 0)).y(), window.MenuBar()->height());
        QVERIFY(window.isVisible());
    }

    void controlsAreFoundByNameAndType() {
        auto& window = Window::New<DesignedWindow>();
        QCOMPARE(window.Control<Label>("StaticText1").Text(), QString("From Date:"));
        QCOMPARE(window.Control<Label>("StaticText1").parentWidget(), window.Content());
        // A name that exists with another type fails in the same way as a name that does not exist
        // at all.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, window.Control<PushButton>("StaticText1"));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, window.Control<Label>("NoSuchControl"));
        // Deleting a control behind the window's back must also end its lookup by name. Otherwise
        // the name found a moment ago would lead to freed memory.
        delete &window.Control<Label>("StaticText1");
        QVERIFY_THROWS_EXCEPTION(NilObjectException, window.Control<Label>("StaticText1"));
    }

    // Names asked for in turn, more of them than are remembered, find their own controls, and a control
    // registered again under a name found before is the one found after.
    void controlsAreFoundByNameInTurnAndAfterARegistration() {
        auto& window = Window::New<DesignedWindow>();
        QStringList names;
        for (int i = 0; i < 6; ++i) {
            names << "Extra" + QString::number(i);
            window.Add<Label>(names.last()).SetText(names.last());
        }
        // Later rounds return to names that five others have been asked for since, so a remembered
        // result that was replaced has to be looked up afresh.
        for (int round = 0; round < 3; ++round)
            for (const QString& name : names)
                QCOMPARE(window.Control<Label>(name).Text(), name);
        // Lives on the stack with the content widget as its parent. It is destroyed when the
        // function ends, which takes it out of its parent before cleanup deletes the window, so it
        // is not deleted twice.
        Label replacement(window.Content());
        window.Register(names[0], &replacement);
        QCOMPARE(&window.Control<Label>(names[0]), &replacement);
        // Asks for the name before it exists. The lookup after the Add below must succeed, so a
        // miss must not be remembered as an answer.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, window.Control<Label>("Extra6"));
        window.Add<Label>("Extra6").SetText("late");
        QCOMPARE(window.Control<Label>("Extra6").Text(), QString("late"));
    }

    // Sends the key by three routes: to the window, to a label, and to a focused button that is
    // not the default one. Each has to reach btnScan, giving 3 scans and 0 stops.
    void returnAndEnterPressTheDefaultButtonAnywhere() {
        auto& window = Window::New<DesignedWindow>();
        int scans = 0, stops = 0;
        window.Control<PushButton>("btnScan").Action = [&] { ++scans; };
        window.Control<PushButton>("btnStop").Action = [&] { ++stops; };
        QTest::keyClick(&window, Qt::Key_Return);
        QTest::keyClick(&window.Control<Label>("StaticText1"), Qt::Key_Enter, Qt::KeypadModifier);
        window.Control<PushButton>("btnStop").setFocus();
        QTest::keyClick(&window.Control<PushButton>("btnStop"), Qt::Key_Return);
        QCOMPARE(scans, 3);
        QCOMPARE(stops, 0);
        // With the default button disabled the key does nothing, and no other button takes its
        // place, so the count stays at 3.
        window.Control<PushButton>("btnScan").setEnabled(false);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(scans, 3);
    }

    void showModalReturnsWhenTheWindowCloses() {
        auto& window = Window::New<GuardedWindow>();
        QPointer<Window> watched(&window);
        // A zero timer fires only once events are processed, which here first happens inside
        // ShowModal. The close therefore comes from within the modal loop and has to end it.
        QTimer::singleShot(0, &window, [&] {
            QVERIFY(window.isModal());
            window.Close();
        });
        window.ShowModal();
        // ShowModal returns with the window closed but still in memory, so a caller can read
        // results from it. The deletion is a separate step.
        QVERIFY(watched && watched->Closed());
        DeleteClosedWindows();
        QVERIFY(!watched);

        auto& dialog = Window::Instance<SelfClosingDialog>();
        QVERIFY(dialog.Closed());
        // The dialog closed while it was opening, so no later close will come to end a modal loop.
        // ShowModal has to return at once, or the test would hang here.
        dialog.ShowModal();
    }

    void cancelCloseKeepsTheWindowAndItsInstance() {
        auto& window = Window::Instance<GuardedWindow>();
        // Read after Instance, which may itself have created the window and raised the count.
        const int created = GuardedWindow::Created;
        window.RefuseClose = true;
        window.Close();
        // A refused close must leave nothing for this call to delete. The same object then still
        // answers as the instance, and no second one has been created.
        DeleteClosedWindows();
        QVERIFY(!window.isVisible());
        QCOMPARE(&Window::Instance<GuardedWindow>(), &window);
        QCOMPARE(GuardedWindow::Created, created);

        window.RefuseClose = false;
        QPointer<Window> watched(&window);
        window.Close();
        DeleteClosedWindows();
        QVERIFY(!watched);
        // The new instance is recognised by the creation count and not by its address, because a
        // new object may be placed at the address of the deleted one.
        auto& again = Window::Instance<GuardedWindow>();
        QCOMPARE(GuardedWindow::Created, created + 1);
        QCOMPARE(&Window::Instance<GuardedWindow>(), &again);
    }

    void quittingClosesWindowsAndEndsRunAtOnce() {
        Application application;
        auto& window = Window::Instance<GuardedWindow>();
        window.RefuseClose = false;
        QPointer<Window> watched(&window);
        // Quit comes before Run. The code 3 has to be kept until Run is called, and Run must then
        // return it without waiting for events.
        application.Quit(3);
        // Exactly one question was asked, and it said that the program is quitting. The window can
        // still be read here because it is closed but not yet deleted.
        QCOMPARE(window.QuittingSeen, std::vector<bool>{true});
        QVERIFY(Window::OpenWindows().empty());
        QCOMPARE(application.Run(), 3);
        DeleteClosedWindows();
        QVERIFY(!watched);
    }

    // A handler that hands events over keeps its window while a nested handler closes it; the window goes
    // once the handler has returned. The close of the last document window ends the run with 0.
    void closedWindowOutlivesTheHandlerThatUsesIt() {
        Application application;
        auto& window = Window::New<DesignedWindow>();
        // A modeless dialog that nobody closes. It must not keep the run going once the document
        // window has closed, and it must be gone when Run returns.
        QPointer<Window> other(&Window::New<GuardedWindow>());
        QPointer<Window> watched(&window);
        bool usableAfterClose = false;
        QTimer::singleShot(0, &window, [&] {
            QTimer::singleShot(0, &window, [&] { window.Close(); });
            while (!window.Closed())
                Application::DoEvents(-1);
            // Ten further hand-overs give a deferred deletion every chance to happen too early,
            // while the outer handler is still using the window.
            for (int i = 0; i < 10; ++i)
                Application::DoEvents(-1);
            // The pointer is tested first, so that a window deleted too early gives false instead
            // of an access to freed memory.
            usableAfterClose = watched && window.Control<Label>("StaticText1").Text() == "From Date:";
        });
        QTimer watchdog;
        // Without this a run that never ends would block the whole test program. After ten seconds
        // it ends with -1, which the comparison with 0 reports.
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(10000);
        QCOMPARE(application.Run(), 0);
        QVERIFY(usableAfterClose);
        QVERIFY(!watched);
        QVERIFY(!other);
        QVERIFY(Window::OpenWindows().empty());
    }

    // A window constructed directly belongs to its maker: a close does not delete it.
    void directlyMadeWindowIsOnlyClosed() {
        // This object is destroyed at the end of the scope, so if DeleteClosedWindows deleted it
        // as well, it would be destroyed twice.
        DesignedWindow window;
        window.Close();
        DeleteClosedWindows();
        QVERIFY(window.Closed());
    }

    void menuCommandsReachTheirHandlers() {
        Application application;
        int edits = 0;
        // The handler's true is what InvokeMenuCommand passes back, whereas a command without a
        // handler gives false. It counts to 2 in all: one direct call, and one through the menu
        // item of a window.
        application.AddMenuHandler("OptionsEditOptions", [&] { return ++edits > 0; });
        QVERIFY(application.InvokeMenuCommand("OptionsEditOptions"));
        QVERIFY(!application.InvokeMenuCommand("FileQuit"));
        auto& window = Window::New<DesignedWindow>();
        QMenu* options = window.MenuBar()->findChild<QMenu*>("Options");
        QVERIFY(options);
        QCOMPARE(options->title(), QString("Options"));
        QAction* editOptions = options->findChild<QAction*>("OptionsEditOptions");
        QVERIFY(editOptions);
        QCOMPARE(editOptions->text(), QString("Edit Options..."));
        editOptions->trigger();
        QCOMPARE(edits, 2);
    }

    void editCommandsGoToTheFocusedTarget() {
        auto& window = Window::New<DesignedWindow>();
        auto& target = window.Add<EditTarget>("AdViewer");
        // The focus goes to a plain child of the target and not to the target itself, so a command
        // has to find its target by way of the focused widget's parents.
        auto* inner = new QWidget(&target);
        // Nothing inside the target has the focus yet, so the command is not handled and the
        // target must not record it.
        QVERIFY(!window.EditCommand("EditCopy"));
        inner->show();
        inner->setFocusPolicy(Qt::StrongFocus);
        inner->setFocus();
        for (const QString command : {"EditCopy", "EditPaste", "EditSelectAll", "EditCut", "EditClear"})
            QVERIFY(window.EditCommand(command));
        // An unknown command is refused even while a target has the focus, and it leaves the five
        // recorded words as they are.
        QVERIFY(!window.EditCommand("EditUndo"));
        QCOMPARE(target.Commands, QStringList({"copy", "paste", "all", "cut", "clear"}));
    }

    void timerActionFollowsModeAndEnabled() {
        Timer timer;
        int ticks = 0;
        timer.Action = [&] { ++ticks; };
        // Setting a period is all it takes here: the timer already runs repeatedly, or the second
        // tick would never come.
        timer.SetPeriod(5);
        QTRY_VERIFY(ticks >= 2);
        timer.SetEnabled(false);
        const int stopped = ticks;
        // Thirty milliseconds are six periods, enough for a timer that was still running to show
        // itself.
        QTest::qWait(30);
        QCOMPARE(ticks, stopped);

        timer.SetMode(TimerMode::Single);
        timer.SetEnabled(true);
        QTRY_COMPARE(ticks, stopped + 1);
        // A single-shot timer turns its own mode to Off after the tick. QTRY_COMPARE stops waiting
        // at the first match, so these two checks are what rule out a further tick.
        QCOMPARE(timer.Mode(), TimerMode::Off);
        QVERIFY(!timer.Running());
    }

    // The rows pick dates where setting day, month and year in turn passes through a date that
    // does not exist. From 15 April to 31 March, day 31 does not fit April, yet it must come back
    // once the month is 3. From 2009 to 29 February 2024, the day drops to 28 until the year is a
    // leap year.
    void dateControlSetsDayMonthYearOneAtATime_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("target");
        QTest::newRow("31st while a 30-day month shows") << QDate(2024, 4, 15) << QDate(2024, 3, 31);
        QTest::newRow("29 February via a short February") << QDate(2009, 1, 1) << QDate(2024, 2, 29);
        QTest::newRow("turn of the year") << QDate(2024, 1, 2) << QDate(2023, 12, 31);
        QTest::newRow("from no date") << QDate() << QDate(2023, 11, 30);
    }

    void dateControlSetsDayMonthYearOneAtATime() {
        QFETCH(QDate, start);
        QFETCH(QDate, target);
        DateControl picker(nullptr);
        // The row without a start date leaves the picker empty, so the three setters have to build
        // a date from nothing.
        if (start.isValid())
            picker.SetValue(Date::FromQDateTime(QDateTime(start, QTime(0, 0))));
        // The order matters: the day is set while the old month still shows, so the picker has to
        // remember the day asked for and not just the day it could display.
        picker.SetDay(target.day());
        picker.SetMonth(target.month());
        picker.SetYear(target.year());
        const Date value = picker.Value();
        QCOMPARE(QDate(value.Year(), value.Month(), value.Day()), target);
        QCOMPARE(picker.Day(), target.day());
    }

    void dateControlClampsTheDayAtAMonthEnd() {
        DateControl picker(nullptr);
        QVERIFY(!picker.HasDate());
        QCOMPARE(picker.DateValue(), 0.0);
        picker.SetValue(Date::FromQDateTime(QDateTime(QDate(2023, 1, 31), QTime(10, 20, 30))));
        // 31 January becomes 28 February 2023 and does not run over into March. The time of day,
        // 10:20:30, is kept through the change.
        picker.SetMonth(2);
        QCOMPARE(picker.Day(), 28);
        const Date value = picker.Value();
        QCOMPARE(QDate(value.Year(), value.Month(), value.Day()), QDate(2023, 2, 28));
        QCOMPARE(value.Hour(), 10);
        QCOMPARE(value.Second(), 30);
        // Only values that no month or year could hold are refused. Day 31 in a 30-day month is
        // accepted and clamped, while day 32 and month 13 throw and never reach the date.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, picker.SetMonth(13));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, picker.SetDay(32));
    }

    void doEventsRunsPostedEvents() {
        bool ran = false;
        // A queued call is posted even though it stays on the same thread, so the flag can change
        // only when DoEvents delivers it.
        QMetaObject::invokeMethod(
            qApp, [&] { ran = true; }, Qt::QueuedConnection);
        Application::DoEvents();
        QVERIFY(ran);

        bool fired = false;
        QTimer::singleShot(20, qApp, [&] { fired = true; });
        // The timer needs 20 ms, so a DoEvents that returned without waiting could use up its
        // hundred rounds before the timer is due. The bound ends the test if the timer never
        // fires.
        for (int waits = 0; waits < 100 && !fired; ++waits)
            Application::DoEvents(1000);
        QVERIFY(fired);
    }

    // The bundle layout is recognised by the folder above bin as well as by bin itself.
    // /opt/qv/Quorvane/bin leads two levels up to /opt/qv/, while /usr/bin stays where it is and
    // only gains the closing slash.
    void applicationFolderFollowsTheBundleLayout_data() {
        QTest::addColumn<QString>("executableFolder");
        QTest::addColumn<QString>("folder");
        QTest::newRow("bundle") << "/opt/qv/Quorvane/bin"
                                << "/opt/qv/";
        QTest::newRow("elsewhere") << "/home/me/build"
                                   << "/home/me/build/";
        QTest::newRow("other bin") << "/usr/bin"
                                   << "/usr/bin/";
    }

    void applicationFolderFollowsTheBundleLayout() {
        QFETCH(QString, executableFolder);
        QFETCH(QString, folder);
        QCOMPARE(Application::ApplicationFolderOf(executableFolder), folder);
    }

    void recorderAnswersDialogsAndQuitsForReal() {
        Application application;
        RecordingSeams& seams = RecordingSeams::Install();
        seams.SaveFileReplies.push_back("/tmp/export.txt");
        GetSeams().MsgBox("Failure to download setup file. Quitting...");
        QCOMPARE(GetSeams().SaveFileDialog({"text/plain", ".txt", "TEXT", "????"}, "options.txt"),
                 QString("/tmp/export.txt"));
        // The single prepared reply has been used by the first dialog, so the second one answers
        // with an empty name, as a cancelled dialog does.
        QCOMPARE(GetSeams().SaveFileDialog({"text/plain", ".txt", "TEXT", "????"}, "again.txt"), QString());
        QCOMPARE(GetSeams().SelectFolder(), QString());
        GetSeams().ShowURL("http://127.0.0.1:8765/quorvane/");
        auto& window = Window::New<DesignedWindow>();
        application.Quit(0);
        QCOMPARE(seams.QuitCode, std::optional<int>(0));
        QVERIFY(application.Quitting());
        QVERIFY(window.Closed());
        QCOMPARE(seams.ArgumentsOf("MsgBox"), QStringList{"Failure to download setup file. Quitting..."});
        QCOMPARE(seams.ArgumentsOf("SaveFileDialog"), QStringList({"options.txt", "again.txt"}));
        QCOMPARE(seams.FileTypes.front().Extensions, QString(".txt"));
        QCOMPARE(seams.ArgumentsOf("ShowURL"), QStringList{"http://127.0.0.1:8765/quorvane/"});
        // One message box, two save dialogs, one folder dialog, one address and the quit make six.
        // The quit is recorded and also carried out, which the closed window above shows.
        QCOMPARE(seams.Calls.size(), size_t(6));
    }

    void canvasReportsTheMouseAndNeverTakesFocus() {
        auto& window = Window::New<DesignedWindow>();
        auto& canvas = window.Control<Canvas>("Canvas1");
        canvas.SetBounds(0, 0, 100, 100);
        QPoint clicked;
        canvas.MouseDown = [&](int x, int y) {
            clicked = {x, y};
            return false;
        };
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(12, 34));
        QCOMPARE(clicked, QPoint(12, 34));
        QCOMPARE(canvas.focusPolicy(), Qt::NoFocus);
        canvas.SetMouseCursor(Cursor::Finger);
        QCOMPARE(canvas.cursor().shape(), Qt::PointingHandCursor);
    }

    void labelFontsFollowNameSizeAndStyle() {
        Label label(nullptr);
        const QFont system = QApplication::font();
        QCOMPARE(label.font().family(), system.family());
        // QFontInfo gives the size really used. A QFont whose size was set in points returns -1
        // from pixelSize, so comparing the fonts directly could compare nothing. After SetTextSize
        // the size is read from the font itself, since it is then held in pixels.
        QCOMPARE(QFontInfo(label.font()).pixelSize(), QFontInfo(system).pixelSize());
        label.SetTextFont("SmallSystem");
        QVERIFY(QFontInfo(label.font()).pixelSize() < QFontInfo(system).pixelSize());
        label.SetTextSize(12);
        label.SetBold(true);
        label.SetItalic(true);
        QCOMPARE(label.font().pixelSize(), 12);
        QVERIFY(label.font().bold() && label.font().italic());
        label.SetTextAlign(TextAlign::Right);
        QVERIFY(label.alignment() & Qt::AlignRight);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    // A walk hands events over far more often than input can come: the program's posted events are delivered
    // at every hand-over, the system (here a timer) is asked at most once a millisecond, and still asked.
    void handOversDeliverPostedEventsAndPollTheSystemEachMillisecond() {
        int posted = 0, polls = 0;
        QObject receiver;
        QTimer system;
        connect(&system, &QTimer::timeout, [&] { ++polls; });
        // A timer with interval 0 is due again at every look at the system, so the number of its
        // ticks tells how often the system was asked.
        system.start(0);
        QElapsedTimer elapsed;
        elapsed.start();
        constexpr int handOvers = 20000;
        for (int i = 0; i < handOvers; ++i) {
            QMetaObject::invokeMethod(
                &receiver, [&] { ++posted; }, Qt::QueuedConnection);
            Application::DoEvents(-1);
        }
        const qint64 milliseconds = elapsed.elapsed();
        QCOMPARE(posted, handOvers);
        // A run of 40 ms allows at most 41 polls, the extra one being the poll at the very start.
        // The lower bound excludes a loop that delivers posted events and starves the system.
        QVERIFY2(polls >= 1 && polls <= milliseconds + 1,
                 qPrintable(QString("%1 polls in %2 ms").arg(polls).arg(milliseconds)));
    }

    // However often a control changes, its window paints at display rate, and the last change reaches the
    // screen within a frame or two.
    void windowsPaintAtDisplayRate() {
        // Watches the label from outside and returns false, so that the paint still takes place.
        // The cast holds because the filter is installed on that one label and on nothing else.
        struct PaintCounter : QObject {
            int paints = 0;
            QString painted;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Paint) {
                    ++paints;
                    painted = static_cast<Label*>(watched)->text();
                }
                return false;
            }
        } counter;
        auto& window = Window::New<DesignedWindow>();
        auto& label = window.Control<Label>("StaticText1");
        label.installEventFilter(&counter);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets the paints caused by opening the window settle before the counter is set to zero,
        // so that only paints caused by the changes below are counted.
        QTest::qWait(50);
        counter.paints = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        int changes = 0;
        while (elapsed.elapsed() < 300) {
            label.SetText(QString::number(++changes));
            // The label's text is current at once, even though the paint showing it comes later or
            // is skipped.
            QCOMPARE(label.Text(), QString::number(changes));
            Application::DoEvents(-1);
        }
        const qint64 milliseconds = elapsed.elapsed();
        // Copied before the wait below, whose own paint belongs to no measured time.
        const int paintsDuring = counter.paints;
        QTRY_COMPARE_WITH_TIMEOUT(counter.painted, QString::number(changes), 100);
        QVERIFY2(changes > 10 * paintsDuring, qPrintable(QString("%1 changes").arg(changes)));
        // For 300 ms the upper bound is 300 * 60 / 1000 + 2 = 20 paints. At least 2 are required,
        // so a busy loop may delay painting but not suppress it until the end.
        QVERIFY2(paintsDuring >= 2 && paintsDuring <= milliseconds * 60 / 1000 + 2,
                 qPrintable(QString("%1 paints in %2 ms").arg(paintsDuring).arg(milliseconds)));
    }

    void progressWheelTurnsOnlyWhenVisibleAndEnabled() {
        auto& window = Window::New<DesignedWindow>();
        auto& wheel = window.Add<ProgressWheel>("ProgressWheel1");
        QVERIFY(wheel.Spinning());
        wheel.setEnabled(false);
        QVERIFY(!wheel.Spinning());
        // Enabled again before hiding, so that the hiding alone is what stops the wheel.
        wheel.setEnabled(true);
        wheel.hide();
        QVERIFY(!wheel.Spinning());
    }
};

// Provides main with a GUI application. The moc output is included below because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFrameworkWidgets)
#include "test_framework_widgets.moc"
