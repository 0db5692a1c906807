#include "framework/canvas.h"
#include "framework/date.h"
#include "framework/folder_item.h"
#include "framework/label.h"
#include "framework/names.h"
#include "framework/progress_wheel.h"
#include "framework/timer.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/during_scan.h"
#include "support/scan_window.h"

#include <functional>
#include <QDir>

using namespace framework;

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

// What the window shows once a scan has ended.
struct WindowState {
    QString scanning;
    bool wheelShown, wheelEnabled, timerOn, iconsShown, listDisplay;
    QString totalFiles, fullTime, dailyTime;
};

} // namespace

class ScanTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    std::unique_ptr<Quorvane> window;

    FixtureTree tree() const { return FixtureTree(home.path()); }
    QString path(const QByteArray& relative) const { return tree().Path(relative); }

    void writeSettings(const QByteArray& scanKeys) {
        application().WriteFile("quorvane.ini", "[scan]\nlocaldrives = false\nnetworkdrives = false\n" +
                                                    scanKeys + "compressionfactor = .50\n");
    }

    WindowState state() const {
        const auto& wheel = window->Control<ProgressWheel>("ProgressWheel1");
        return {LabelText(*window, "Scanning"),
                wheel.isVisibleTo(window.get()),
                wheel.isEnabled(),
                window->Control<Timer>("Timer1").Enabled(),
                window->Control<Canvas>("viewFull").isVisibleTo(window.get()) &&
                    window->Control<Canvas>("viewIncremental").isVisibleTo(window.get()) &&
                    window->Control<Label>("lblViewFiles").isVisibleTo(window.get()),
                App::bListDisplay,
                LabelText(*window, "lblTotalFiles"),
                LabelText(*window, "lblFullEstimatedTime"),
                LabelText(*window, "lblIncrementalTime")};
    }

    void verifyState(const WindowState& expected) const {
        const WindowState actual = state();
        QCOMPARE(actual.scanning, expected.scanning);
        QCOMPARE(actual.wheelShown, expected.wheelShown);
        QCOMPARE(actual.wheelEnabled, expected.wheelEnabled);
        QCOMPARE(actual.timerOn, expected.timerOn);
        QCOMPARE(actual.iconsShown, expected.iconsShown);
        QCOMPARE(actual.listDisplay, expected.listDisplay);
        QCOMPARE(actual.totalFiles, expected.totalFiles);
        QCOMPARE(actual.fullTime, expected.fullTime);
        QCOMPARE(actual.dailyTime, expected.dailyTime);
    }

    // Each row of the list matches a line of its log, in order.
    void verifyListsMatchLogs() const {
        for (const auto& [list, log, blanks] :
             {std::tuple{"FileList", "FullEstimateResults.log", "    "},
              std::tuple{"FileListIncremental", "EstimateResults.log", "     "}}) {
            const QStringList rows = ListRows(list);
            const QList<QByteArray> lines = application().ReadFile(log).split('\n');
            QCOMPARE(lines.size(), rows.size() + 1);
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const QString rowPath = rows[i].section('|', 0, 0);
                QVERIFY(lines[i].endsWith(blanks + EncodeName(rowPath)));
            }
        }
    }

  private slots:
    void initTestCase() {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", path(".config").toUtf8());
        const FixtureTree t = tree();
        for (const char* folder : {"Documents", "Documents/projects", "Documents/projects/deep",
                                   "Documents/zlast", "Pictures", "Pictures/2020", "Many"})
            t.MakeFolder(folder);
        t.MakeFile("Documents/a.doc", 1000);
        t.MakeFile("Documents/old.txt", 2000);
        t.SetModified("Documents/old.txt", 978307200);
        t.MakeFile("Documents/projects/plan.txt", 3000);
        t.MakeFile("Documents/projects/deep/notes.txt", 4000);
        t.MakeFile("Documents/zlast/end.txt", 5000);
        t.MakeFile("Pictures/2020/photo.jpg", 100000);
        const double now = Now();
        App::d1 = now - 86400;
        App::d2 = now + 86400;
        App::upSpeed = 1000;
        window = NewScanWindow();
    }

    void init() {
        application().ClearErrorLog();
        App::bStop = false;
    }

    void completion() {
        // The folder-include list is not asked for the special folders' direct folders, only below them.
        writeSettings(
            "includevirtualfolders = my documents;pictures;application data\nincludefolders = nomatch\n");
        window->btnScan_Action();

        const QByteArray full = "1000    " + EncodeName(path("Documents/a.doc")) + "\n" + "2000    " +
                                EncodeName(path("Documents/old.txt")) + "\n" + "3000    " +
                                EncodeName(path("Documents/projects/plan.txt")) + "\n" + "5000    " +
                                EncodeName(path("Documents/zlast/end.txt")) + "\n" + "100000    " +
                                EncodeName(path("Pictures/2020/photo.jpg")) + "\n";
        QCOMPARE(application().ReadFile("FullEstimateResults.log"), full);
        QByteArray daily = full;
        daily.replace("    ", "     ")
            .replace("2000     " + EncodeName(path("Documents/old.txt")) + "\n", "");
        QCOMPARE(application().ReadFile("EstimateResults.log"), daily);
        QCOMPARE(ListRows("FileList"),
                 QStringList({path("Documents/a.doc") + "|1 KB", path("Documents/old.txt") + "|2 KB",
                              path("Documents/projects/plan.txt") + "|3 KB",
                              path("Documents/zlast/end.txt") + "|5 KB",
                              path("Pictures/2020/photo.jpg") + "|100 KB"}));
        QCOMPARE(ListRows("FileListIncremental").size(), 4);

        // Estimates: doc 0.70, txt 0.65, jpg 0.05 at 1000 bytes a second.
        verifyState({"Estimate Completed", false, false, false, true, true, "5", "00:00:12", "00:00:10"});
        QCOMPARE(LabelText(*window, "lblTotalBytes"), QString("111.00 KB"));
        QCOMPARE(LabelText(*window, "lblFiles"), QString("4"));
        QCOMPARE(LabelText(*window, "lblBytes"), QString("109.00 KB"));
        const QString period =
            "(Period: " + Date(App::d1).ShortDate() + " - " + Date(App::d2).ShortDate() + " )";
        QCOMPARE(LabelText(*window, "lblPeriod"), period);
        QVERIFY(!FileList::Instance().isVisible());
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void aFolderListedTwiceIsScannedTwice() {
        writeSettings("includevirtualfolders = pictures;my pictures\n");
        window->btnScan_Action();
        QCOMPARE(window->FBFiles, int64_t(2));
        QCOMPARE(ListRows("FileList").size(), 2);
        verifyListsMatchLogs();
    }

    void stopWhileTheWalkRuns() {
        const FixtureTree t = tree();
        for (int folder = 0; folder < 40; ++folder) {
            const QByteArray name = "Many/f" + QByteArray::number(folder);
            t.MakeFolder(name);
            for (int file = 0; file < 20; ++file)
                t.MakeFile(name + "/x" + QByteArray::number(file) + ".txt", 10);
        }
        writeSettings("includevirtualfolders = documents\n");
        qputenv("XDG_CONFIG_HOME", path(".config-many").toUtf8());
        QDir().mkpath(path(".config-many"));
        QFile userDirs(path(".config-many/user-dirs.dirs"));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Many\"\n");
        userDirs.close();

        int64_t filesAtStop = -1;
        const DuringScan stop([&] {
            if (window->FBFiles < 30)
                return false;
            window->btnStop_Action();
            filesAtStop = window->FBFiles;
            return true;
        });
        window->btnScan_Action();
        qputenv("XDG_CONFIG_HOME", path(".config").toUtf8());

        QCOMPARE(window->FBFiles, filesAtStop);
        QVERIFY(window->FBFiles < 800);
        verifyState({"Stopped", false, false, false, false, false, "0", "", ""});
        QVERIFY(App::bStop);
        QCOMPARE(ListRows("FileList").size(), qsizetype(filesAtStop));
        verifyListsMatchLogs();
    }

    void aStopSeenByNoLaterPollCompletes() {
        // The request comes inside the walk of the last folder of the last root; no root entry follows.
        writeSettings("includevirtualfolders = documents\n");
        const DuringScan stop([&] {
            if (LabelText(*window, "Scanning") != "Scanning....please wait" || window->FBFiles < 5)
                return false;
            window->btnStop_Action();
            return true;
        });
        window->btnScan_Action();
        QCOMPARE(LabelText(*window, "Scanning"), QString("Estimate Completed"));
        QVERIFY(App::bStop);
        QCOMPARE(window->FBFiles, int64_t(5));
    }

    void aStopBeforeTheScanIsCleared() {
        App::bStop = true;
        writeSettings("includevirtualfolders = pictures\n");
        window->btnScan_Action();
        QVERIFY(!App::bStop);
        QCOMPARE(LabelText(*window, "Scanning"), QString("Estimate Completed"));
        QCOMPARE(window->FBFiles, int64_t(1));
    }

    void startDuringAScanIsIgnored() {
        writeSettings("includevirtualfolders = documents\n");
        int clicks = 0;
        const DuringScan click([&] {
            window->btnScan_Action();
            return ++clicks == 3;
        });
        window->btnScan_Action();
        QVERIFY(clicks > 0);
        QCOMPARE(window->FBFiles, int64_t(5));
        QCOMPARE(ListRows("FileList").size(), 5);
        verifyListsMatchLogs();
        QCOMPARE(LabelText(*window, "Scanning"), QString("Estimate Completed"));
    }

    void noVolumeAllowed() {
        writeSettings("");
        window->btnScan_Action();
        verifyState({"Estimate Completed", false, false, false, true, true, "0", "00:00:00", "00:00:00"});
        QCOMPARE(LabelText(*window, "lblTotalBytes"), QString(".00 Bytes"));
        QCOMPARE(ListRows("FileList"), QStringList());
    }

    void errorAtARootEndsTheScan() {
        // A window without its status line fails when the scan first descends from a root.
        auto& status = window->Control<Label>("Scanning");
        status.SetText("before");
        window->Register("Scanning", nullptr);
        writeSettings("includevirtualfolders = documents;pictures\n");
        window->btnScan_Action();
        window->Register("Scanning", &status);

        QCOMPARE(application().ErrorLogTexts(),
                 QStringList("[NilObjectException] : Error (-1)No control named Scanning in Scanning()"));
        verifyState({"before", false, false, false, false, false, "0", "", ""});
        QCOMPARE(window->FBFiles, int64_t(2));
        QCOMPARE(ListRows("FileList"),
                 QStringList({path("Documents/a.doc") + "|1 KB", path("Documents/old.txt") + "|2 KB"}));
        QCOMPARE(ListRows("FileListIncremental"), QStringList(path("Documents/a.doc") + "|1 KB"));
        verifyListsMatchLogs();
    }
};

QUORVANE_TEST_MAIN(ScanTest)
#include "test_scan.moc"
