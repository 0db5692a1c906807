/*
 * Walks small folder trees on the real disk with ScanFolders and compares all that a walk leaves
 * behind: the rows of both list windows, both logs, the totals and the labels. The window and the
 * main tree are made once and shared by the tests, so the scan's results are cleared before each
 * test, and a test that walks again clears them itself in between. A test that sets a filter or
 * the stop flag takes it back, because the next one works with the same window. Expected files
 * stand in the order in which the walk meets them, since rows and logs are compared in order.
 */
#include "framework/core/date.h"
#include "framework/core/names.h"
#include "framework/files/folder_item.h"
#include "framework/files/read_ahead.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/scan_window.h"

#include <QDateTime>
#include <unistd.h>

using namespace framework;

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

// One entry that a walk should select. `size` is the text expected in the list's second column,
// written out by hand: 5368709120 bytes show as "5368709 KB", so a KB is 1000 bytes here, while 10
// bytes still show as "1 KB" and only an entry of length 0 as "0 KB". `daily` marks the entries
// that must turn up in the daily list as well.
struct Selected {
    QByteArray path; // relative to the temporary folder
    qint64 length;
    QString size;
    bool daily;
};

} // namespace

class FolderWalkTest : public QObject {
    Q_OBJECT

    QTemporaryDir top;
    // Declared after the temporary folder and therefore destroyed before it.
    std::unique_ptr<Quorvane> window;
    bool readsEverything = geteuid() == 0; // the superuser reads a folder without read permission

    FixtureTree tree() const { return FixtureTree(top.path()); }
    QString path(const QByteArray& relative) const { return tree().Path(relative); }

    // The labels are emptied too, because verifySelection expects empty ones when no daily file
    // was selected, and a text left by the walk before would fail that check.
    void resetScan() {
        ResetScanState(*window);
        for (const char* label : {"lblFiles", "lblBytes", "Scanning"})
            window->Control<Label>(label).SetText({});
    }

    void walkTree() { window->ScanFolders(GetFolderItem(path("tree"))); }

    // Rows, both logs, totals and the daily labels for the files that the walk should have selected.
    void verifySelection(const std::vector<Selected>& expected) {
        QStringList fullRows, dailyRows;
        QByteArray fullLog, dailyLog;
        double fullBytes = 0, dailyBytes = 0;
        int64_t dailyFiles = 0;
        for (const Selected& file : expected) {
            const QString filePath = path(file.path);
            const QByteArray length = QByteArray::number(file.length);
            fullRows << filePath + "|" + file.size;
            // The full log has four blanks between length and path, the daily log five. EncodeName
            // gives the path back as the bytes on disk, so the file with the byte 0xE9 in its name
            // must appear in the log with that very byte.
            fullLog += length + "    " + EncodeName(filePath) + "\n";
            fullBytes += double(file.length);
            if (!file.daily)
                continue;
            dailyRows << filePath + "|" + file.size;
            dailyLog += length + "     " + EncodeName(filePath) + "\n";
            dailyBytes += double(file.length);
            ++dailyFiles;
        }
        QCOMPARE(ListRows("FileList"), fullRows);
        QCOMPARE(ListRows("FileListIncremental"), dailyRows);
        QCOMPARE(application().ReadFile("FullEstimateResults.log"), fullLog);
        QCOMPARE(application().ReadFile("EstimateResults.log"), dailyLog);
        QCOMPARE(window->FBFiles, int64_t(expected.size()));
        QCOMPARE(window->FBBytes, fullBytes);
        QCOMPARE(window->TotalFiles, dailyFiles);
        QCOMPARE(window->TotalBytes, dailyBytes);
        // Both labels show the daily figures, not the full ones, and stay empty rather than
        // showing 0 when no daily file was selected.
        QCOMPARE(LabelText(*window, "lblFiles"), dailyFiles ? QString::number(dailyFiles) : QString());
        QCOMPARE(LabelText(*window, "lblBytes"), dailyFiles ? Quorvane::ConvFileSize(dailyBytes) : QString());
    }

  private slots:
    void initTestCase() {
        window = NewScanWindow();
        const FixtureTree t = tree();
        t.MakeFolder("tree");
        t.MakeFolder("outside");
        t.MakeFile("outside/out.txt", 30);
        t.MakeFile("tree/.hidden", 10);
        t.MakeFile("tree/a.txt", 100);
        // A lone 0xE9 byte is not valid UTF-8, so this name covers paths that do not decode as
        // text.
        t.MakeFile("tree/caf\xe9.txt", 20);
        t.MakeLink("tree/dangling", "missing-target");
        t.MakeLink("tree/elsewhere", EncodeName(path("outside")));
        t.MakeFile("tree/locked.doc", 1000);
        t.SetMode("tree/locked.doc", 0444);
        t.SetModified("tree/locked.doc", 978307200); // 2001: outside the daily-backup period
        // Together with sub/uplink this link makes cycles: a walk that did not remember the
        // folders it has been in would go round them without end.
        t.MakeLink("tree/loop", ".");
        // Longer than 4294967296 bytes, so a length cut to 32 bits would show in the rows, the
        // logs and the totals.
        t.MakeFile("tree/sparse.bin", 5368709120LL);
        t.MakeFolder("tree/sub");
        t.MakeLink("tree/sub/uplink", "..");
        // An alias to a file that the walk also meets directly. The expected lists hold a.txt
        // once, so this alias must add no second row.
        t.MakeLink("tree/sub/to-a", "../a.txt");
        t.MakeFolder("tree/sub/deeper");
        t.MakeFile("tree/sub/deeper/file.txt", 40);
        t.MakeFolder("tree/unreadable");
        t.MakeFile("tree/unreadable/secret.txt", 60);
        // Permission is taken away after the file inside has been made; the other way round an
        // ordinary user could not make it.
        t.SetMode("tree/unreadable", 0);
        t.MakeFile("tree/with blank.txt", 50);
        t.MakeFolder("tree/x.app");
        t.MakeFile("tree/x.app/inner.txt", 70);

        // One day either side of now, so everything just made falls into the daily period and only
        // locked.doc, dated back above, falls out of it.
        const double now = Now();
        App::d1 = now - 86400;
        App::d2 = now + 86400;
        App::bListDisplay = false;
    }

    void cleanupTestCase() {
        // An ordinary user cannot list or empty a folder of mode 0, so the temporary folder could
        // not be removed with it inside.
        tree().SetMode("tree/unreadable", 0755);
        // QFile's name conversion does not bring a byte such as 0xE9 back unchanged, so the file
        // is removed here by its raw name.
        tree().RemoveFile("tree/caf\xe9.txt");
    }

    void init() { resetScan(); }

    void everyKindOfEntry() {
        walkTree();
        // Names come in byte order. out.txt stands between caf\xe9.txt and locked.doc because the
        // link "elsewhere" is followed at its own place in that order, and x.app is one row of
        // length 0 without its inner file.
        std::vector<Selected> expected = {
            {"tree/.hidden", 10, "1 KB", true},
            {"tree/a.txt", 100, "1 KB", true},
            {"tree/caf\xe9.txt", 20, "1 KB", true},
            {"outside/out.txt", 30, "1 KB", true},
            {"tree/locked.doc", 1000, "1 KB", false},
            {"tree/sparse.bin", 5368709120LL, "5368709 KB", true},
            {"tree/sub/deeper/file.txt", 40, "1 KB", true},
        };
        if (readsEverything)
            expected.push_back({"tree/unreadable/secret.txt", 60, "1 KB", true});
        expected.push_back({"tree/with blank.txt", 50, "1 KB", true});
        expected.push_back({"tree/x.app/", 0, "0 KB", true});
        verifySelection(expected);
        QCOMPARE(LabelText(*window, "Scanning"), QString("Scanning....please wait"));

        // The dangling alias ends only its own walk; the cycles back into the tree leave no line.
        const QStringList errors = application().ErrorLogTexts();
        // One error comes from the dangling link; the second, from the folder without permission,
        // arises only for a user whom the permission stops. "dangling" sorts before "unreadable",
        // which fixes their order.
        QCOMPARE(errors.size(), readsEverything ? 1 : 2);
        QVERIFY(errors[0].startsWith("[RuntimeException] : Error (2)"));
        QVERIFY(errors[0].endsWith(path("tree/dangling") + ": No such file or directory in ScanFolders()"));
        if (!readsEverything)
            QVERIFY(errors[1].endsWith(" in ScanFolders()"));
        QVERIFY(!FileList::Instance().isVisible());
        QVERIFY(!FileListIncremental::Instance().isVisible());
    }

    void limitsAndPatterns() {
        window->ExcludeHidden = true;
        window->ExcludeReadOnly = true;
        window->MaxFileSize = 1e9;
        window->ExcludeFolders = {"sub"};
        window->ExcludeFiles = {"*.app"};
        walkTree();
        // Each filter takes out its own entries: .hidden is hidden, locked.doc is read-only,
        // sparse.bin with about 5.4e9 bytes is over the limit of 1e9, "sub" takes its whole
        // subtree along, and "*.app" matches x.app although that is a folder.
        std::vector<Selected> expected = {
            {"tree/a.txt", 100, "1 KB", true},
            {"tree/caf\xe9.txt", 20, "1 KB", true},
            {"outside/out.txt", 30, "1 KB", true},
        };
        if (readsEverything)
            expected.push_back({"tree/unreadable/secret.txt", 60, "1 KB", true});
        expected.push_back({"tree/with blank.txt", 50, "1 KB", true});
        verifySelection(expected);

        // Only folders with a component "sub" are walked below the tree; the tree's own files and the
        // application, which is handled as a file, are selected as before.
        resetScan();
        window->ExcludeFolders.clear();
        window->ExcludeFiles.clear();
        window->IncludeFolders = {"sub"};
        walkTree();
        // The hidden, read-only and size filters are still set from above. out.txt and secret.txt
        // drop out for every user, as neither lies below a folder named "sub", so no case for the
        // superuser is needed.
        verifySelection({
            {"tree/a.txt", 100, "1 KB", true},
            {"tree/caf\xe9.txt", 20, "1 KB", true},
            {"tree/sub/deeper/file.txt", 40, "1 KB", true},
            {"tree/with blank.txt", 50, "1 KB", true},
            {"tree/x.app/", 0, "0 KB", true},
        });

        // The later tests walk with the same window. A maximum of 0 sets no limit: they select
        // files with it in place.
        window->IncludeFolders.clear();
        window->ExcludeHidden = window->ExcludeReadOnly = false;
        window->MaxFileSize = 0;
    }

    void aStopRequestEndsTheWalk() {
        // A walk that gets going replaces this text with its waiting message, so finding "before"
        // unchanged shows that the stop flag is looked at first.
        window->Control<Label>("Scanning").SetText("before");
        App::bStop = true;
        walkTree();
        verifySelection({});
        QCOMPARE(LabelText(*window, "Scanning"), QString("before"));
        App::bStop = false;
    }

    // A folder is walked once a scan, whether reached first through an alias or directly: the alias sorts
    // before its target, the target holds a link back to itself, and the tree's own link leads into it too.
    void aFolderReachedTwiceIsWalkedOnce() {
        const FixtureTree t = tree();
        t.MakeFolder("twice");
        t.MakeFolder("twice/z-real");
        t.MakeFile("twice/z-real/f.txt", 7);
        t.MakeLink("twice/a-link", "z-real");
        t.MakeLink("twice/z-real/self", "../z-real");
        window->ScanFolders(GetFolderItem(path("twice")));
        verifySelection({{"twice/z-real/f.txt", 7, "1 KB", true}});
        QCOMPARE(application().ErrorLogTexts(), QStringList());

        // Each walk outside a scan is a scan of its own: the next one selects the file again.
        resetScan();
        window->ScanFolders(GetFolderItem(path("twice/a-link")));
        verifySelection({{"twice/z-real/f.txt", 7, "1 KB", true}});
    }

    // Reading folders ahead of the walk on worker threads changes nothing that the walk selects: a tree of
    // many folders, with aliases into it and out of it, cycles, an application and an excluded folder, is
    // walked with reading ahead and without, and the rows, their order, the logs and the totals agree.
    void readingAheadChangesNothing() {
        const FixtureTree t = tree();
        t.MakeFolder("wide");
        for (int top = 0; top < 30; ++top) {
            const QByteArray folder = "wide/t" + QByteArray::number(top);
            t.MakeFolder(folder);
            for (int sub = 0; sub < 8; ++sub) {
                const QByteArray inner = folder + "/s" + QByteArray::number(sub);
                t.MakeFolder(inner);
                // Each of these files gets a length of its own, for example t2/s3/f1.txt has 2 *
                // 100 + 3 * 10 + 1 = 231 bytes, so rows or log lines that changed places would not
                // go unnoticed.
                for (int file = 0; file < 4; ++file)
                    t.MakeFile(inner + "/f" + QByteArray::number(file) + ".txt", top * 100 + sub * 10 + file);
            }
            t.MakeFile(folder + "/z.doc", top);
        }
        // "t3" sorts before "t7", so t7 is reached through this alias first; the link in t5/s1
        // leads back to "wide" itself.
        t.MakeLink("wide/t3/back", "../t7");
        t.MakeLink("wide/t5/s1/up", "../..");
        t.MakeLink("wide/t9/out", EncodeName(path("outside")));
        t.MakeFolder("wide/t11/tool.app");
        t.MakeFile("wide/t11/tool.app/inside.txt", 9);
        window->ExcludeFolders = {"s6"};

        struct Walked {
            QStringList full, daily;
            QByteArray fullLog, dailyLog;
            int64_t files;
            double bytes;
        };
        // Returns copies of the results, because the reset at the start of the next walk clears
        // the windows and the logs that they come from. With 0 workers nothing is read ahead.
        const auto walk = [&](int workers) {
            resetScan();
            ReadAhead::Shared().SetWorkerCount(workers);
            window->ScanFolders(GetFolderItem(path("wide")));
            return Walked{ListRows("FileList"),
                          ListRows("FileListIncremental"),
                          application().ReadFile("FullEstimateResults.log"),
                          application().ReadFile("EstimateResults.log"),
                          window->FBFiles,
                          window->FBBytes};
        };
        const Walked alone = walk(0);
        const Walked ahead = walk(2);
        // Cleared before the first comparison, since a failing one leaves the test at once and
        // would leave the filter set for the tests after it.
        window->ExcludeFolders.clear();
        // 30 folders with 7 of their 8 subfolders ("s6" is excluded) and 4 files in each make 840,
        // then come 30 z.doc files, out.txt behind the alias and tool.app as a single row: 872.
        QCOMPARE(alone.full.size(), 30 * 7 * 4 + 30 + 1 + 1);
        QCOMPARE(ahead.full, alone.full);
        QCOMPARE(ahead.daily, alone.daily);
        QCOMPARE(ahead.fullLog, alone.fullLog);
        QCOMPARE(ahead.dailyLog, alone.dailyLog);
        QCOMPARE(ahead.files, alone.files);
        QCOMPARE(ahead.bytes, alone.bytes);
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void unwritableLogsAreNoError() {
        const QString folder = application().Folder();
        // mkdir fails when a log of an earlier test still has this name, so this step relies on
        // the reset done before each test.
        QVERIFY(QDir().mkdir(folder + "FullEstimateResults.log")); // a folder where the log would go
        window->ScanFolders(GetFolderItem(path("outside")));
        QCOMPARE(ListRows("FileList"), QStringList(path("outside/out.txt") + "|1 KB"));
        QCOMPARE(window->FBFiles, int64_t(1));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
        QVERIFY(QDir().rmdir(folder + "FullEstimateResults.log"));
    }
};

QUORVANE_TEST_MAIN(FolderWalkTest)
#include "test_folder_walk.moc"
