/*
 * Drives the main window of the backup program through its start-up, settings, page panel, export,
 * scans and shutdown, against a local service process and a temporary home folder. initTestCase
 * builds the folder tree and points the endpoints at the service once; init then installs fresh
 * recording seams, writes a known settings file and resets the App flags before every test.
 * OpenMainWindow creates the window, whose opening runs the whole start-up, so settings and
 * endpoints must be in place before that call. Tests that end the program run inside EndingProgram
 * and hold the window by QPointer, since it is deleted before Run returns.
 */
#include "app/app.h"
#include "app/file_types.h"
#include "app/service_endpoints.h"
#include "framework/core/ticks.h"
#include "framework/core/timer.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/canvas.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/quit_signals.h"
#include "framework/widgets/web_view.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/my_dummy_window.h"
#include "main_window/quorvane.h"
#include "options_editor/editor.h"
#include "speed_test/speed_test.h"
#include "support/app_test_main.h"
#include "support/closed_port.h"
#include "support/during_scan.h"
#include "support/ending_program.h"
#include "support/recording_seams.h"
#include "support/scan_window.h"
#include "support/service_process.h"
#include "support/waiting.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <thread>
#include <unistd.h>
#include <vector>

using framework::Canvas;
using framework::Cursor;
using framework::Label;
using framework::PushButton;
using framework::Timer;
using framework::WebView;
using framework::Window;

namespace {

// Used wherever a test waits for the web view or its page scripts. It is an upper limit only, as
// the waits end as soon as their condition holds.
constexpr int PageLoadTimeoutMs = 20000;

// Gives access to the test application's own folder, where the settings file, the result logs and
// the error log lie. The path from its Folder() ends with a slash, so file names are appended
// directly.
TestApplication& Folder() {
    return TestApplication::Current();
}

// The lines are placed under the [scan] heading exactly as given, so each one needs its own
// newline. Empty bytes leave a file with the heading alone, which stands for settings that are all
// absent.
void WriteSettings(const QByteArray& scanLines) {
    Folder().WriteFile("quorvane.ini", "[scan]\n" + scanLines);
}

// The result is ignored on purpose of simplicity: removing a file that is already gone leaves the
// same state.
void RemoveSettings() {
    QFile::remove(Folder().Folder() + "quorvane.ini");
}

// An address on loopback where nothing listens.
QString RefusedAddress() {
    return QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
}

// Counts open windows of type W, including classes derived from it. Windows that are closed but
// not yet deleted are no longer in the list.
template <class W> int OpenCount() {
    int count = 0;
    for (Window* window : Window::OpenWindows())
        count += dynamic_cast<W*>(window) != nullptr;
    return count;
}

// Closes in the regular way, so each window's closing code runs, unlike a plain delete. The App
// flags set by a closing main window therefore stay behind, and init has to reset them.
void CloseAllWindows() {
    for (Window* window : Window::OpenWindows())
        window->Close();
    Window::DeleteClosedWindows();
}

// Waits until the view shows the page at the address, loaded as far as its title.
bool ShowsPage(WebView& view, const QString& address) {
    return QTest::qWaitFor(
        [&] {
            // The address alone is not enough, because it can change before the page is there.
            // Until a page's own title is known, the view may give part of the address as the
            // title, so a title that the address ends with is not accepted yet. On a timeout the
            // result is false and the caller must check it.
            return view.url().toString() == address && !view.page()->isLoading() && !view.title().isEmpty() &&
                   !address.endsWith(view.title());
        },
        PageLoadTimeoutMs);
}

} // namespace

// One service and one home folder serve all tests, while windows, seams and settings are made new
// for each of them.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceProcess> service;
    // Set by init before every test, so it must not be used in initTestCase.
    RecordingSeams* seams = nullptr;
    QTemporaryDir home;

    QString Base() const { return service->baseUrl(); }

    // A new main window, opened as the start-up opens it.
    Quorvane& OpenMainWindow() {
        // Closing whatever is still open first means that window counts and process-wide flags
        // belong to one main window only.
        CloseAllWindows();
        return Window::New<Quorvane>();
    }

  private slots:
    void initTestCase() {
        // The special folder Documents, for the scans: 30 folders of 20 files each.
        qputenv("HOME", home.path().toUtf8());
        // Set along with HOME, so that no configuration of the person running the tests is read or
        // written.
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        const FixtureTree documents(home.path());
        documents.MakeFolder("Documents");
        // The result is 600 files of 100 bytes, enough for the scan tests to step in after 50
        // files with most of the scan still ahead.
        for (int folder = 0; folder < 30; ++folder) {
            const QByteArray name = "Documents/" + QByteArray::number(folder);
            documents.MakeFolder(name);
            for (int file = 0; file < 20; ++file)
                documents.MakeFile(name + "/" + QByteArray::number(file) + ".txt", 100);
        }
        FileTypes1::Initialize();
        service = std::make_unique<ServiceProcess>();
        QVERIFY(service->started());
        // The endpoints are static and stay changed for the whole run, so a test that redirects
        // one has to put it back.
        ServiceEndpoints::downloadServer = Base();
        ServiceEndpoints::pageServer = Base();
        ServiceEndpoints::helpServer = Base();
        ServiceEndpoints::testServer = "127.0.0.1";
        ServiceEndpoints::testServerPort = service->tcpPort();
    }

    void init() {
        seams = &RecordingSeams::Install();
        Folder().ClearErrorLog();
        // The baseline for every test: a test size of 50 becomes 51200 bytes, and a page time of
        // 15 becomes 15000 ms. Tests that need other settings write the file again before opening
        // the window.
        WriteSettings("testsize = 50\npagetime = 15\n");
        App::upSpeed = 0;
        // The previous test's cleanup closed its main window, which leaves this flag true. Without
        // the reset a scan in the next test would find the program already closing.
        App::appClosing = false;
        App::bStop = false;
    }

    void cleanup() { CloseAllWindows(); }

    void startUpWithSettingsFile() {
        Quorvane& window = OpenMainWindow();
        QVERIFY(seams->Calls.empty());
        // The file must be byte for byte what init wrote: a start-up that finds settings neither
        // fetches nor rewrites them.
        QCOMPARE(Folder().ReadFile("quorvane.ini"), QByteArray("[scan]\ntestsize = 50\npagetime = 15\n"));
        QCOMPARE(framework::Deref(window.INIFile).AbsolutePath(), Folder().Folder() + "quorvane.ini");
        QCOMPARE(window.MouseCursor(), Cursor::Arrow);
        QCOMPARE(window.Control<PushButton>("btnExport").width(), 115);
        auto& wheel = window.Control<framework::ProgressWheel>("ProgressWheel1");
        QVERIFY(!wheel.isVisible() && !wheel.isEnabled());
        QVERIFY(!window.Control<Timer>("Timer1").Enabled());
        // 50 * 1024, so the setting counts in units of 1024 bytes.
        QCOMPARE(App::testsize, 51200.0);

        QCOMPARE(window.adlink, Base() + "/quorvane/ads/");
        QCOMPARE(window.finalpageURL, Base() + "/quorvane/ads/final.htm");
        // The index names the page to show next, so it is already 1 while PAGE0 is still loading.
        QCOMPARE(window.adindex, 1);
        QCOMPARE(window.adInterval, 15000);
        QVERIFY(window.Control<Timer>("adtimer").Enabled());
        QCOMPARE(window.Control<Timer>("adtimer").Period(), 15000);
        auto& viewer = window.Control<WebView>("AdViewer");
        QVERIFY(ShowsPage(viewer, Base() + "/quorvane/ads/PAGE0.HTM"));

        const auto& fromDate = window.Control<framework::DateControl>("FromDate");
        const auto& toDate = window.Control<framework::DateControl>("ToDate");
        const QDateTime to = toDate.Value().ToQDateTime();
        QVERIFY(qAbs(to.secsTo(QDateTime::currentDateTime())) < 60);
        // 172800 seconds are two days. The start date is compared with the end date shown and not
        // with the clock, so a test running across midnight still agrees.
        QCOMPARE(QDate(fromDate.Year(), fromDate.Month(), fromDate.Day()), to.addSecs(-172800).date());
        QCOMPARE(App::d1, fromDate.DateValue());
        QCOMPARE(App::d2, toDate.DateValue());
        QVERIFY(!window.Control<Label>("lblAverageSpeed").Text().isEmpty());
        QCOMPARE(Folder().ErrorLogTexts(), QStringList());
    }

    void startUpFetchesMissingSettingsFile() {
        RemoveSettings();
        Quorvane& window = OpenMainWindow();
        // The expected content is read from the folder the service hands out, so changing the
        // served file needs no change here.
        QFile served(QUORVANE_SOURCE_DIR "/service/root/quorvane/quorvane.ini");
        QVERIFY(served.open(QIODevice::ReadOnly));
        QCOMPARE(Folder().ReadFile("quorvane.ini"), served.readAll());
        QVERIFY(seams->Calls.empty());
        QCOMPARE(window.MouseCursor(), Cursor::Arrow);
    }

    // The quit ends the start-up: no further step runs, and the program exits with 1, a failure.
    void startUpQuitsWhenSettingsFileCannotBeFetched() {
        RemoveSettings();
        ServiceEndpoints::downloadServer = RefusedAddress();
        EndingProgram program;
        QPointer<Quorvane> window = &OpenMainWindow();
        // Put back right after the start-up and before the first check, because a failing check
        // returns from the function and would leave the refused address to every later test.
        ServiceEndpoints::downloadServer = Base();
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList{"Failure to download setup file. Quitting..."});
        QCOMPARE(seams->QuitCode, std::optional<int>(1));
        // The window is closed but still readable, which the checks on its timer and addresses
        // below depend on. It is deleted only during program.Run.
        QVERIFY(window && window->Closed());
        QVERIFY(!QFile::exists(Folder().Folder() + "quorvane.ini"));
        QCOMPARE(window->MouseCursor(), Cursor::Arrow);
        // A stopped page timer, an empty page address, no speed test window and, further down, no
        // test file show together that each later start-up step was left out.
        QVERIFY(!window->Control<Timer>("adtimer").Enabled());
        QCOMPARE(window->adlink, QString());
        QCOMPARE(OpenCount<SpeedTest>(), 0);
        QCOMPARE(program.Run(), 1);
        QVERIFY(!window);
        QVERIFY(Window::OpenWindows().empty());
        QVERIFY(!QFile::exists(Folder().Folder() + "TestFile.jpg"));
    }

    // Start finds the settings file gone: the message, the quit with 1, and the scan goes no further than its
    // load.
    void startQuitsWhenSettingsFileIsMissing() {
        WriteSettings("includevirtualfolders = my documents\n");
        EndingProgram program;
        QPointer<Quorvane> window = &OpenMainWindow();
        // A complete scan with the settings still present, so that the status text is known before
        // the file disappears.
        window->btnScan_Action();
        QCOMPARE(LabelText(*window, "Scanning"), "Estimate Completed");
        RemoveSettings();
        QString status;
        // The second press happens inside the running program, so that its quit can end the run.
        // The status is copied there because the window no longer exists once Run has returned.
        const int code = program.Run([&] {
            window->btnScan_Action();
            status = LabelText(*window, "Scanning");
        });
        QCOMPARE(code, 1);
        QCOMPARE(seams->ArgumentsOf("MsgBox"),
                 QStringList{"Fatal Error: Setup File missing...exiting program!"});
        // Still the text of the first scan: the second one stopped before it set a status of its
        // own.
        QCOMPARE(status, "Estimate Completed");
        QVERIFY(!QFile::exists(Folder().Folder() + "FullEstimateResults.log"));
        QVERIFY(!window);
        QVERIFY(Window::OpenWindows().empty());
    }

    // The person closes the main window while a scan runs: the scan ends at its next look at the stop request
    // with nothing more shown, the file lists close, and the program exits with 0.
    void closingTheMainWindowDuringAScanEndsTheProgram() {
        WriteSettings("includevirtualfolders = my documents\n");
        EndingProgram program;
        QPointer<Quorvane> window = &OpenMainWindow();
        // The -1 shows that a value was never taken, for example when the scan ended before
        // reaching 50 files. The check on filesAtClose then fails.
        int64_t filesAtClose = -1, filesAtEnd = -1;
        QString status;
        const int code = program.Run([&] {
            // Returns false until the scan has counted 50 files, so that the close falls in the
            // middle of the work, and true once it has acted. The object must exist before the
            // scan starts, and it lives until the lambda ends.
            const DuringScan closer([&] {
                if (window->FBFiles < 50)
                    return false;
                filesAtClose = window->FBFiles;
                window->Close();
                return true;
            });
            window->btnScan_Action();
            // btnScan_Action returns only when the scan has ended. The closed window may still be
            // read here, because the handler that uses it has not returned yet.
            filesAtEnd = window->FBFiles;
            status = LabelText(*window, "Scanning");
        });
        QCOMPARE(code, 0);
        QVERIFY(filesAtClose >= 50);
        // A file already being handled may still be counted: closed at 57, the scan may end at 57
        // or 58 but not at 59.
        QVERIFY2(filesAtEnd - filesAtClose <= 1, qPrintable(QString::number(filesAtEnd - filesAtClose)));
        // The text set at the start of the scan remains. Neither a completion nor a stop is
        // written to a window that is already closed.
        QCOMPARE(status, "Scanning....please wait");
        QVERIFY(App::appClosing);
        QVERIFY(!window);
        QVERIFY(Window::OpenWindows().empty());
    }

    // A logout, Ctrl-C or a closed terminal during a scan ends the program as closing its window does: the
    // scan ends at its next look at the stop request, every selected file is in both result logs, each line
    // whole, and the exit status is 0.
    void aQuitSignalDuringAScanEndsTheProgram_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void aQuitSignalDuringAScanEndsTheProgram() {
        QFETCH(int, signal);
        WriteSettings("includevirtualfolders = my documents\n");
        framework::QuitSignals quitSignals;
        // Has to come before the signal is sent. Without a handler, the default action of all
        // three signals would end the test process itself.
        quitSignals.Listen();
        EndingProgram program;
        QPointer<Quorvane> window = &OpenMainWindow();
        int64_t filesAtSignal = -1, filesAtEnd = -1, dailyAtEnd = -1;
        const int code = program.Run([&] {
            const DuringScan sender([&] {
                if (window->FBFiles < 50)
                    return false;
                filesAtSignal = window->FBFiles;
                // Wrapped in a lambda of its own because a failing QCOMPARE executes a plain
                // return, which would not compile in a function that returns bool.
                [&] { QCOMPARE(kill(getpid(), signal), 0); }();
                // The signal comes to the event loop through its pipe, whichever thread took it: this
                // hand-over waits until it has, so that the scan is at a known file when it next looks at the
                // stop request.
                WaitUntil([] { return App::appClosing; }, true);
                return true;
            });
            window->btnScan_Action();
            filesAtEnd = window->FBFiles;
            dailyAtEnd = window->TotalFiles;
        });
        QCOMPARE(code, 0);
        QVERIFY(filesAtSignal >= 50);
        QVERIFY2(filesAtEnd - filesAtSignal <= 1, qPrintable(QString::number(filesAtEnd - filesAtSignal)));
        // The full and the daily count have to agree, so the stop does not fall between the two
        // and leave a file in one result only.
        QCOMPARE(dailyAtEnd, filesAtEnd);
        QVERIFY(App::appClosing);
        QVERIFY(!window);
        for (const char* log : {"FullEstimateResults.log", "EstimateResults.log"}) {
            const QByteArray lines = Folder().ReadFile(log);
            // One newline per counted file. With the check on the last line's ending, this shows
            // that stopping neither dropped a file nor cut a line short.
            QCOMPARE(lines.count('\n'), filesAtEnd);
            QVERIFY(lines.endsWith(".txt\n"));
        }
    }

    // Test sizes are multiplied by 1024, so 0.5 gives 512 and even -1 passes through as -1024.
    // Absent, empty, zero or unreadable values fall back to 102400. Page times are seconds and
    // become milliseconds, 15 giving 15000, while values below one second, negative or unreadable
    // ones give 10000. A page time of 10000 also gives 10000 and not ten million.
    void settingsValues_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<double>("testsize");
        QTest::addColumn<int>("interval");
        QTest::newRow("absent") << QByteArray() << 102400.0 << 10000;
        QTest::newRow("empty") << QByteArray("testsize = \npagetime = \n") << 102400.0 << 10000;
        QTest::newRow("zero") << QByteArray("testsize = 0\npagetime = 0\n") << 102400.0 << 10000;
        QTest::newRow("not a number")
            << QByteArray("testsize = many\npagetime = soon\n") << 102400.0 << 10000;
        QTest::newRow("defaults") << QByteArray("testsize = 100\npagetime = 10000\n") << 102400.0 << 10000;
        QTest::newRow("fraction, seconds") << QByteArray("testsize = 0.5\npagetime = 15\n") << 512.0 << 15000;
        QTest::newRow("negative, ten seconds")
            << QByteArray("testsize = -1\npagetime = 10\n") << -1024.0 << 10000;
        QTest::newRow("negative page time") << QByteArray("pagetime = -5\n") << 102400.0 << 10000;
        QTest::newRow("page time below a second") << QByteArray("pagetime = 0.9\n") << 102400.0 << 10000;
    }

    void settingsValues() {
        QFETCH(QByteArray, lines);
        QFETCH(double, testsize);
        QFETCH(int, interval);
        WriteSettings(lines);
        Quorvane& window = OpenMainWindow();
        QCOMPARE(App::testsize, testsize);
        QCOMPARE(window.adInterval, interval);
        // The interval must also reach the timer, not just the window's field.
        QCOMPARE(window.Control<Timer>("adtimer").Period(), window.adInterval);
    }

    // Speeds are bytes per second and are shown in bits: 1500 * 8 / 1024 = 11.71875, rounded to
    // 11.72 Kb. One megabyte still reads 8192 Kb, whereas two megabytes, 16384 Kb, read 16 Mb. A
    // speed of 0 gives a plain 0 without decimals.
    void speedLabel_data() {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("two megabytes") << 2097152.0 << "16 Mb/sec";
        QTest::newRow("one megabyte") << 1048576.0 << "8192 Kb/sec";
        QTest::newRow("128 kilobytes") << 131072.0 << "1024 Kb/sec";
        QTest::newRow("fraction") << 1500.0 << "11.72 Kb/sec";
        QTest::newRow("not measured") << 0.0 << "0 Kb/sec";
    }

    void speedLabel() {
        QFETCH(double, speed);
        QFETCH(QString, text);
        Quorvane& window = OpenMainWindow();
        // Set after the window has opened, so that nothing the start-up does with the speed can
        // replace the value under test.
        App::upSpeed = speed;
        window.ShowUploadSpeed();
        QCOMPARE(window.Control<Label>("lblAverageSpeed").Text(), text);
    }

    // One window steps through the address rule, the last page and the wrap, then a page that fails to load.
    void pageRotationAndLoadErrors() {
        Quorvane& window = OpenMainWindow();
        auto& viewer = window.Control<WebView>("AdViewer");
        // The pages are turned by calling the action by hand. A tick of the real timer in between
        // would move the index and load another page.
        window.Control<Timer>("adtimer").SetEnabled(false);
        QVERIFY(ShowsPage(viewer, Base() + "/quorvane/ads/PAGE0.HTM"));
        // Sets the folder and the index, runs one timer action, then expects the given page and
        // the index after it. A failing check leaves only this lambda, so the remaining steps
        // still run.
        const auto step = [&](const QString& folder, int index, const QString& page, int next) {
            window.adlink = Base() + folder;
            window.adindex = index;
            window.adtimer_Action();
            QVERIFY2(ShowsPage(viewer, Base() + "/quorvane/ads/" + page),
                     qPrintable(viewer.url().toString()));
            QCOMPARE(window.adindex, next);
        };
        step("/quorvane/ads/", 3, "PAGE3.HTM", 4);
        // The folder now lacks its closing slash, and the same page address must come out. With
        // index 9 the rotation starts again: PAGE0 is shown and the next index is 1.
        step("/quorvane/ads", 8, "PAGE8.HTM", 9);
        step("/quorvane/ads", 9, "PAGE0.HTM", 1);
        QCOMPARE(Folder().ErrorLogTexts(), QStringList());

        window.adlink = RefusedAddress();
        window.adtimer_Action();
        QTRY_COMPARE_WITH_TIMEOUT(Folder().ErrorLogTexts().size(), 1, PageLoadTimeoutMs);
        const QString logged = Folder().ErrorLogTexts()[0];
        QVERIFY2(logged.startsWith("-102 Message: ") && logged.endsWith(" in AdViewer"), qPrintable(logged));
        // The index was 1 after the wrap and moves on to 2 although the page failed, so a page
        // that cannot be loaded does not hold up the rotation.
        QCOMPARE(window.adindex, 2);
        window.AdViewer_Error(-3, "");
        // With no message text, the two spaces around it remain next to each other in the log
        // line.
        QCOMPARE(Folder().ErrorLogTexts().last(), "-3 Message:  in AdViewer");
    }

    void exportWritesElevenLines() {
        WriteSettings("includefiles = *.doc;*.xls\nexcludefiles = \nincludefolders = /home/\n"
                      "excludefolders = Cache;Tmp\nincludevirtualfolders = documents;desktop\n"
                      "excludevirtualfolders = Trash\n");
        Quorvane& window = OpenMainWindow();
        QTemporaryDir target;
        const QString path = target.filePath("QuorvaneOptions.txt");
        QFile old(path);
        // The existing file holds 500 bytes, more than the export writes. Any x left at the end
        // would show that the old content was not cut off.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'x'));
        old.close();
        seams->SaveFileReplies.push_back(path);
        window.btnExport_Action();
        QFile exported(path);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // Six options with a blank line between each two make eleven lines. An empty option keeps
        // its name, the equals sign and the space after it.
        QCOMPARE(exported.readAll(), QByteArray("IncludeFiles = *.doc;*.xls\n\nExcludeFiles = \n\n"
                                                "IncludeFolders = /home/\n\nExcludeFolders = Cache;Tmp\n\n"
                                                "IncludeVirtualFolders = documents;desktop\n\n"
                                                "ExcludeVirtualFolders = Trash\n"));
        QCOMPARE(seams->ArgumentsOf("SaveFileDialog"), QStringList{"QuorvaneOptions"});
        QCOMPARE(seams->FileTypes.at(0).Name, "text/plain");
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList{"Quorvane Options Exported."});
        QCOMPARE(window.Control<PushButton>("btnExport").cursor().shape(), Qt::ArrowCursor);
    }

    void exportCancelledWritesNothing() {
        Quorvane& window = OpenMainWindow();
        // No reply was prepared, so the save dialog answers with an empty name. The export must
        // then end without a message and with the arrow cursor back.
        window.btnExport_Action();
        QCOMPARE(seams->ArgumentsOf("SaveFileDialog").size(), 1);
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList());
        QCOMPARE(window.Control<PushButton>("btnExport").cursor().shape(), Qt::ArrowCursor);
    }

    void exportWithoutSettingsFile() {
        Quorvane& window = OpenMainWindow();
        // Removed after the opening, because a start-up without the file would fetch a new one.
        // The export then writes all six names with empty values and still reports success.
        RemoveSettings();
        QTemporaryDir target;
        seams->SaveFileReplies.push_back(target.filePath("options.txt"));
        window.btnExport_Action();
        QFile exported(target.filePath("options.txt"));
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QCOMPARE(exported.readAll(), QByteArray("IncludeFiles = \n\nExcludeFiles = \n\nIncludeFolders = \n\n"
                                                "ExcludeFolders = \n\nIncludeVirtualFolders = \n\n"
                                                "ExcludeVirtualFolders = \n"));
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList{"Quorvane Options Exported."});
    }

    void exportFailureIsLogged() {
        Quorvane& window = OpenMainWindow();
        // The parent folder does not exist, so the file cannot be created. The failure goes to the
        // error log, and the message about a finished export must not appear.
        seams->SaveFileReplies.push_back(Folder().Folder() + "no such folder/options.txt");
        window.btnExport_Action();
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList());
        QCOMPARE(Folder().ErrorLogTexts().size(), 1);
        QVERIFY(Folder().ErrorLogTexts()[0].endsWith(" in ExportOpions()"));
        QCOMPARE(Folder().ErrorLogTexts()[0], window.sErrordesc + " in ExportOpions()");
    }

    // The export and the options window's folder chooser open in the home folder, then where either was
    // used last; a cancel changes nothing.
    void dialogsOpenAtHomeThenInTheFolderLastUsed() {
        Quorvane& window = OpenMainWindow();
        QTemporaryDir exports;
        QTemporaryDir chosen;
        // One real file name followed by two cancels. Together with the single folder reply, the
        // four dialogs open in the home folder, in the export folder, there again because the
        // cancel changed nothing, and finally in the folder chosen in the options window.
        seams->SaveFileReplies = {exports.filePath("QuorvaneOptions.txt"), "", ""};
        seams->FolderReplies = {chosen.path() + "/"};
        window.btnExport_Action();
        window.btnExport_Action();
        Editor::Instance().btnBrowseFolder_Action();
        window.btnExport_Action();
        QCOMPARE(seams->StartFolders, QStringList({home.path() + "/", exports.path() + "/",
                                                   exports.path() + "/", chosen.path() + "/"}));
    }

    void newWindowRequestsGoToReceivers() {
        Quorvane& window = OpenMainWindow();
        // A tick of the page timer would replace the page whose link is about to be used.
        window.Control<Timer>("adtimer").SetEnabled(false);
        auto& viewer = window.Control<WebView>("AdViewer");
        viewer.LoadURL(Base() + "/quorvane/ads/PAGE3.HTM");
        QVERIFY(ShowsPage(viewer, Base() + "/quorvane/ads/PAGE3.HTM"));
        // The same address is opened twice, so two receivers and two browser calls are expected:
        // each request gets a receiver of its own, even for a repeated address.
        viewer.page()->runJavaScript("const help = document.querySelector('a[target=_blank]').href;"
                                     "window.open(help); window.open(help);");
        QTRY_COMPARE_WITH_TIMEOUT(seams->ArgumentsOf("ShowURL").size(), 2, PageLoadTimeoutMs);
        QCOMPARE(seams->ArgumentsOf("ShowURL"), QStringList({Base() + "/quorvane/", Base() + "/quorvane/"}));
        QCOMPARE(OpenCount<MyDummyWindow>(), 2);
        for (Window* receiver : Window::OpenWindows())
            if (dynamic_cast<MyDummyWindow*>(receiver))
                QVERIFY(!receiver->isVisible());
        // The panel stays on its page, since the new windows' addresses go to the browser and not
        // into the view.
        QCOMPARE(viewer.url().toString(), Base() + "/quorvane/ads/PAGE3.HTM");
    }

    void receiverHandsOnlyWebAddressesToTheBrowser() {
        MyDummyWindow& receiver = Window::New<MyDummyWindow>();
        QVERIFY(!receiver.isVisible());
        QCOMPARE(receiver.Title(), "Untitled");
        // The answer is true in all four cases, so the receiver itself loads nothing. Web
        // addresses are recognised whatever the case of their letters and passed on unchanged,
        // while the other two are only written to the error log.
        QVERIFY(receiver.HTMLViewer1_CancelLoad("https://example.org/a"));
        QVERIFY(receiver.HTMLViewer1_CancelLoad("HTTP://example.org/b"));
        QVERIFY(receiver.HTMLViewer1_CancelLoad("file:///etc/passwd"));
        QVERIFY(receiver.HTMLViewer1_CancelLoad("javascript:alert(1)"));
        QCOMPARE(seams->ArgumentsOf("ShowURL"),
                 QStringList({"https://example.org/a", "HTTP://example.org/b"}));
        const QStringList logged = Folder().ErrorLogTexts();
        QCOMPARE(logged.size(), 2);
        QVERIFY(logged[0].contains("file:///etc/passwd"));
        QVERIFY(logged[1].contains("javascript:alert(1)"));
    }

    // Return reaches the window through a button that is not the default one.
    void returnPressesStart() {
        Quorvane& window = OpenMainWindow();
        auto& start = window.Control<PushButton>("btnScan");
        auto& edit = window.Control<PushButton>("btnEdit");
        QVERIFY(start.IsDefault() && !edit.IsDefault());
        int scans = 0;
        // Replaces the scan with a counter, so that the key press is observed without scanning
        // anything.
        start.Action = [&] { ++scans; };
        QSignalSpy startClicks(&start, &QPushButton::clicked);
        // Together with the focus set below, this shows that the focused button does not use the
        // key itself: both presses count for Start and none for Edit.
        QSignalSpy editClicks(&edit, &QPushButton::clicked);
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_Enter);
        QCOMPARE(startClicks.size(), 2);
        QCOMPARE(scans, 2);
        QCOMPARE(editClicks.size(), 0);
    }

    void timerShowsElapsedTimeAndFullBackupTotals_data() {
        QTest::addColumn<qint64>("elapsedTicks");
        QTest::addColumn<QString>("text");
        // Ticks are sixtieths of a second, so an hour is 60 * 60 * 60 = 216000. Parts of a second
        // are dropped: 59 * 60 + 54 ticks still read 59 seconds. Hours are padded to two digits
        // but grow beyond them when needed.
        constexpr qint64 hour = 216000, minute = 3600, second = 60;
        QTest::newRow("59.9 seconds") << qint64(59 * second + 54) << "00 : 00 : 59";
        QTest::newRow("one hour") << hour << "01 : 00 : 00";
        QTest::newRow("25 hours are not reduced to a day")
            << 25 * hour + 2 * minute + 3 * second + 30 << "25 : 02 : 03";
        QTest::newRow("100 hours keep all digits") << 100 * hour << "100 : 00 : 00";
    }
    void timerShowsElapsedTimeAndFullBackupTotals() {
        QFETCH(qint64, elapsedTicks);
        QFETCH(QString, text);
        Quorvane& window = OpenMainWindow();
        // Moves the start into the past instead of waiting. In the row with 59.9 seconds, 6 ticks,
        // a tenth of a second, remain before the label would change to a full minute.
        window.begin = framework::Ticks() - elapsedTicks;
        window.FBFiles = 1234;
        window.FBBytes = 5678;
        window.Timer1_Action();
        QCOMPARE(window.Control<Label>("lbltime").Text(), text);
        QCOMPARE(window.Control<Label>("lblTotalFiles").Text(), "1234");
        QCOMPARE(window.Control<Label>("lblTotalBytes").Text(), Quorvane::ConvFileSize(5678));
    }

    void timerTicksWhileOn() {
        Quorvane& window = OpenMainWindow();
        window.begin = framework::Ticks() - 3 * 216000;
        auto& timer = window.Control<Timer>("Timer1");
        timer.SetPeriod(10);
        timer.SetEnabled(true);
        // Three hours exactly keep this text for one second, long enough for a timer with a period
        // of 10 ms to show it and for the polling to find it.
        QTRY_COMPARE(window.Control<Label>("lbltime").Text(), "03 : 00 : 00");
        timer.SetEnabled(false);
    }

    // Started just after a whole second of the monotonic clock, where a timer allowed to fire early would
    // wake up on that second: each tick comes only once its second has passed, and shows that second.
    void timerTicksOnlyAfterEachWholeSecond() {
        using namespace std::chrono_literals;
        Quorvane& window = OpenMainWindow();
        auto& timer = window.Control<Timer>("Timer1");
        std::vector<int64_t> ticksAt;
        // The capture takes a copy of the present action before the assignment replaces it. The
        // new action notes the time and then calls the copy, so the label is still updated as
        // usual.
        timer.Action = [&, show = timer.Action] {
            ticksAt.push_back(framework::Ticks() - window.begin);
            show();
        };
        const auto pastWholeSecond = [] { return std::chrono::steady_clock::now().time_since_epoch() % 1s; };
        // Waits for a moment 20 to 30 ms after a whole second of the clock. A timer that rounds to
        // whole seconds would then fire about that much too early.
        while (pastWholeSecond() < 20ms || pastWholeSecond() >= 30ms)
            std::this_thread::sleep_for(1ms);
        window.begin = framework::Ticks();
        timer.SetEnabled(true);
        QTRY_VERIFY(ticksAt.size() >= 2);
        timer.SetEnabled(false);
        // A second is 60 ticks, so the first two calls may come no earlier than 60 and 120 ticks
        // after the start. A late call is accepted, an early one is not.
        QVERIFY2(ticksAt[0] >= 60 && ticksAt[1] >= 120,
                 qPrintable(QString("%1 %2").arg(ticksAt[0]).arg(ticksAt[1])));
        // The timer is off by now, so the label still holds what the last noted call showed: with
        // 121 ticks, 121 / 60 gives 2 and the text ends in 02.
        QCOMPARE(window.Control<Label>("lbltime").Text(),
                 QString("00 : 00 : %1").arg(ticksAt[1] / 60, 2, 10, QChar('0')));
    }

    void stopAsksAndCloseIsNeverRefused() {
        Quorvane& window = OpenMainWindow();
        App::bStop = false;
        window.btnStop_Action();
        QVERIFY(App::bStop);
        QCOMPARE(window.Control<Label>("Scanning").Text(), "Stopped");
        QVERIFY(!window.Control<Timer>("Timer1").Enabled());
        // QWidget::close returns whether the window accepted the request, so true means that it
        // was not refused.
        QVERIFY(window.close());
        QVERIFY(App::appClosing);
        QCOMPARE(OpenCount<Quorvane>(), 0);
    }

    void listIconsOpenTheirLists() {
        Quorvane& window = OpenMainWindow();
        auto& full = window.Control<Canvas>("viewFull");
        auto& daily = window.Control<Canvas>("viewIncremental");
        // Both icons are shown by hand, so they can be clicked without running a scan first.
        full.show();
        daily.show();
        App::bListDisplay = false;
        QTest::mouseClick(&daily, Qt::LeftButton);
        QCOMPARE(App::lstViewIndex, 1);
        QTest::mouseClick(&full, Qt::LeftButton);
        // The second click on the same icon must bring back the list that is already open, so the
        // count of full lists below stays at 1.
        QTest::mouseClick(&full, Qt::LeftButton);
        QCOMPARE(App::lstViewIndex, 0);
        QCOMPARE(OpenCount<FileList>(), 1);
        QCOMPARE(OpenCount<FileListIncremental>(), 1);
        QVERIFY(FileList::Instance().isVisible() && FileListIncremental::Instance().isVisible());
        for (Canvas* icon : {&full, &daily}) {
            // Called directly, so the cursor change does not depend on where the real pointer is.
            icon->MouseEnter();
            QCOMPARE(icon->cursor().shape(), Qt::PointingHandCursor);
            icon->MouseExit();
            QCOMPARE(icon->cursor().shape(), Qt::ArrowCursor);
        }
    }

    void helpIconOpensHelpPage() {
        Quorvane& window = OpenMainWindow();
        auto& help = window.Control<Canvas>("Canvas2");
        QTest::mouseClick(&help, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(seams->ArgumentsOf("ShowURL"), QStringList{Base() + "/quorvane/"});
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList());
        QCOMPARE(window.helplink, Base() + "/quorvane/");
        help.MouseEnter();
        QCOMPARE(help.cursor().shape(), Qt::PointingHandCursor);
        help.MouseExit();
        QCOMPARE(help.cursor().shape(), Qt::ArrowCursor);
    }

    // The help icon, and the help page's link and button on a page of the panel, give the page's address in
    // a message box when no browser starts.
    void helpWithoutABrowserGivesItsAddress() {
        Quorvane& window = OpenMainWindow();
        // The recorder still notes each address but answers that no browser started, which leads
        // the callers to their message box.
        seams->BrowserStarts = false;
        window.Control<Timer>("adtimer").SetEnabled(false);
        QTest::mouseClick(&window.Control<Canvas>("Canvas2"), Qt::LeftButton, {}, QPoint(5, 5));
        auto& viewer = window.Control<WebView>("AdViewer");
        viewer.LoadURL(Base() + "/quorvane/ads/PAGE3.HTM");
        QVERIFY(ShowsPage(viewer, Base() + "/quorvane/ads/PAGE3.HTM"));
        // The link and the button on the page add two requests to the one from the icon, so three
        // message boxes are expected in all.
        viewer.page()->runJavaScript("document.querySelector('a[target=_blank]').click();"
                                     "document.querySelector('button').click();");
        QTRY_COMPARE_WITH_TIMEOUT(seams->ArgumentsOf("MsgBox").size(), 3, PageLoadTimeoutMs);
        const QStringList shown = seams->ArgumentsOf("ShowURL");
        QCOMPARE(shown.size(), 3);
        // Compares the two lists position by position, so each message must carry the address that
        // had just been tried and not merely some help address.
        for (int call = 0; call < shown.size(); ++call) {
            QVERIFY2(shown[call].startsWith(Base() + "/quorvane/"), qPrintable(shown[call]));
            QCOMPARE(seams->ArgumentsOf("MsgBox")[call],
                     "No web browser could be started to show this page. Its address is:\n" + shown[call]);
        }
        QCOMPARE(viewer.url().toString(), Base() + "/quorvane/ads/PAGE3.HTM");
    }

    void designStateAfterStartUp() {
        Quorvane& window = OpenMainWindow();
        QCOMPARE(window.Title(), "Online Backup Quorvane");
        QCOMPARE(QSize(window.Width(), window.Height()), QSize(676, 480));
        QVERIFY(!window.Resizeable());
        // isHidden reads the widget's own state, so the result does not depend on whether the
        // window around it is visible.
        for (const char* hidden : {"StaticText1", "StaticText2", "lblViewFiles", "lblPeriod"})
            QVERIFY2(window.Control<Label>(hidden).isHidden(), hidden);
        QVERIFY(window.Control<framework::DateControl>("FromDate").isHidden());
        QVERIFY(window.Control<framework::DateControl>("ToDate").isHidden());
        // Lies outside the window, which is 676 wide, so the position alone would keep the label
        // out of sight.
        QCOMPARE(window.Control<Label>("lblPeriod").x(), 790);
        QCOMPARE(window.Control<Canvas>("viewFull").geometry(), QRect(235, 346, 16, 14));
        QCOMPARE(window.Control<Canvas>("viewIncremental").geometry(), QRect(235, 372, 16, 12));
        QVERIFY(!window.Control<Canvas>("Canvas1").Backdrop().isNull());
        QVERIFY(!window.Control<Canvas>("Canvas1").EraseBackground());
        // Results stay blank until a scan fills them. The name is also passed as the failure
        // message, so a failure says which label it was.
        for (const char* empty : {"Scanning", "lblFiles", "lblBytes", "lblTotalFiles", "lblTotalBytes",
                                  "lblFullEstimatedTime", "lblIncrementalTime", "lbltime"})
            QVERIFY2(window.Control<Label>(empty).Text().isEmpty(), empty);
        const Label& speedCaption = window.Control<Label>("StaticText8");
        QVERIFY(speedCaption.Bold() && !speedCaption.Italic() && speedCaption.TextSize() == 12);
        QCOMPARE(speedCaption.Align(), framework::TextAlign::Right);
        QVERIFY(window.Control<Label>("StaticText12").Italic());
        QWidget* focus = &window.Control<PushButton>("btnScan");
        for (const char* next : {"btnEdit", "btnStop", "btnExport"}) {
            // Takes at least one step before testing, then passes over widgets that take no focus
            // or are not buttons. The loop ends because the focus chain is a ring that contains
            // push buttons. The expected order for the Tab key is btnScan, btnEdit, btnStop,
            // btnExport.
            do
                focus = focus->nextInFocusChain();
            while (focus->focusPolicy() == Qt::NoFocus || !dynamic_cast<PushButton*>(focus));
            QCOMPARE(focus, &window.Control<PushButton>(next));
        }
    }
};

// Supplies main from the shared test support in place of QTEST_MAIN. The include after it brings
// in the moc output, needed because the class with Q_OBJECT is declared in this source file.
QUORVANE_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
