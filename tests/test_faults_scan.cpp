#include "framework/core/date.h"
#include "framework/core/names.h"
#include "framework/core/timer.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/progress_wheel.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/during_scan.h"
#include "support/scan_window.h"
#include "support/small_disk.h"

#include <functional>
#include <linux/capability.h>
#include <numeric>
#include <QDir>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <sys/syscall.h>
#include <unistd.h>

// Faults of the file system under a scan: entries that vanish, appear or change while the walk hands events
// over, a folder that cannot be read, and a disk that fills while the result logs are written. The walk
// always ends, and the rows, the totals and the result logs agree with one another.

using namespace framework;

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

// The lengths in a result log's lines ("length" + blanks + path), one per line.
QList<qint64> logLengths(const QByteArray& log) {
    QList<qint64> lengths;
    for (const QByteArray& line : log.split('\n'))
        if (!line.isEmpty())
            lengths << line.split(' ').first().toLongLong();
    return lengths;
}

QStringList rowPaths(const QString& windowName) {
    QStringList paths;
    for (const QString& row : ListRows(windowName))
        paths << row.section('|', 0, 0);
    return paths;
}

// Takes away, on the calling thread, root's right to read and search every folder, so that permissions
// apply to the scan as to any other user; gives it back at the end of the scope (it stays permitted).
class ReadOverrideDropped {
  public:
    ReadOverrideDropped() { set(false); }
    ~ReadOverrideDropped() { set(true); }

  private:
    static void set(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        syscall(SYS_capget, &header, data);
        const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective = on ? data[0].effective | (data[0].permitted & bits) : data[0].effective & ~bits;
        syscall(SYS_capset, &header, data);
    }
};

} // namespace

class ScanFaultsTest : public QObject {
    Q_OBJECT

    QTemporaryDir top;
    std::unique_ptr<Quorvane> window;

    FixtureTree tree() const { return FixtureTree(top.path()); }
    QString path(const QByteArray& relative) const { return tree().Path(relative); }

    // Every selected file has its row and its log line, and the totals are their sums.
    void verifyRowsTotalsAndLogsAgree() {
        const QList<qint64> full = logLengths(application().ReadFile("FullEstimateResults.log"));
        const QList<qint64> daily = logLengths(application().ReadFile("EstimateResults.log"));
        QCOMPARE(qint64(full.size()), window->FBFiles);
        QCOMPARE(qint64(ListRows("FileList").size()), window->FBFiles);
        QCOMPARE(window->FBBytes, double(std::accumulate(full.begin(), full.end(), qint64(0))));
        QCOMPARE(qint64(daily.size()), window->TotalFiles);
        QCOMPARE(qint64(ListRows("FileListIncremental").size()), window->TotalFiles);
        QCOMPARE(window->TotalBytes, double(std::accumulate(daily.begin(), daily.end(), qint64(0))));
    }

    // Walks the folder, or runs a whole scan when none is given: the step runs at the hand-overs of events.
    void walkWhile(const QByteArray& folder, const std::function<void()>& step) {
        const DuringScan steps([&] {
            step();
            return false;
        });
        if (folder.isEmpty())
            window->btnScan_Action();
        else
            window->ScanFolders(GetFolderItem(path(folder)));
    }

  private slots:
    void initTestCase() {
        // "my documents" is the folder Documents of this home.
        qputenv("HOME", top.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", path(".config").toUtf8());
        window = NewScanWindow();
        App::d1 = 0;
        App::d2 = Now() + 86400;
        App::bListDisplay = false;
    }

    void init() { ResetScanState(*window); }

    // Once the walk has selected ten of the sixty files f00..f59: five files ahead of it are deleted, one
    // ahead grows, five new ones appear after the last, and five appear before the first. Those ahead are
    // seen as they are when the walk gets there; the five before the walk's place move it back by five, so
    // five files already selected are selected again (the walk goes by index, as it always has).
    void entriesVanishAndAppearDuringTheWalk() {
        const FixtureTree t = tree();
        t.MakeFolder("busy");
        for (int index = 0; index < 60; ++index)
            t.MakeFile(QString("busy/f%1").arg(index, 2, 10, QChar('0')).toUtf8(), 100);
        bool done = false;
        walkWhile("busy", [&] {
            if (done || window->FBFiles < 10)
                return;
            done = true;
            for (int index = 40; index < 45; ++index)
                QFile::remove(path("busy/f" + QByteArray::number(index)));
            t.MakeFile("busy/f50", 5000);
            for (int index = 0; index < 5; ++index) {
                t.MakeFile("busy/g" + QByteArray::number(index), 7);
                t.MakeFile("busy/e" + QByteArray::number(index), 3);
            }
        });
        QVERIFY(done);
        verifyRowsTotalsAndLogsAgree();
        const QStringList rows = rowPaths("FileList");
        QCOMPARE(rows.size(), 60 - 5 + 5 + 5);
        QCOMPARE(rows.size() - QSet<QString>(rows.begin(), rows.end()).size(), 5);
        for (int index = 0; index < 5; ++index) {
            QVERIFY(!rows.contains(path("busy/f4" + QByteArray::number(index))));
            QVERIFY(rows.contains(path("busy/g" + QByteArray::number(index))));
            QVERIFY(!rows.contains(path("busy/e" + QByteArray::number(index))));
        }
        QVERIFY(ListRows("FileList").contains(path("busy/f50") + "|5 KB"));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // Files that grow, or change their date, while their folder stays as it was: once the status that the
    // folder's listing read is older than 100 ms, the walk reads it again and counts what the file is now.
    // Their folders are read ahead of the walk, so this holds for what was read ahead too.
    void filesChangeWithoutTheirFolderChanging() {
        const FixtureTree t = tree();
        for (const char* folder : {"steady", "steady/a", "steady/b"})
            t.MakeFolder(folder);
        for (const char* file : {"steady/a/first.txt", "steady/b/grows.txt", "steady/b/older.txt"}) {
            t.MakeFile(file, 100);
            t.SetModified(file, 978307200); // 2001: outside this test's daily-backup period
        }
        App::d1 = Now() - 86400;
        bool done = false;
        walkWhile("steady", [&] {
            if (done || window->FBFiles < 1)
                return;
            done = true;
            QFile grows(path("steady/b/grows.txt"));
            QVERIFY(grows.resize(5000));
            t.SetModified("steady/b/older.txt", qint64(QDateTime::currentSecsSinceEpoch()));
            QThread::msleep(150);
        });
        App::d1 = 0;
        QVERIFY(done);
        verifyRowsTotalsAndLogsAgree();
        QCOMPARE(ListRows("FileList"),
                 QStringList({path("steady/a/first.txt") + "|1 KB", path("steady/b/grows.txt") + "|5 KB",
                              path("steady/b/older.txt") + "|1 KB"}));
        // Growing a file moves its date to now as well.
        QCOMPARE(ListRows("FileListIncremental"),
                 QStringList({path("steady/b/grows.txt") + "|5 KB", path("steady/b/older.txt") + "|1 KB"}));
    }

    // The folder that the walk is inside is removed: its walk ends with one log line and the walk of the
    // folder around it goes on.
    void folderVanishesWhileTheWalkIsInside() {
        const FixtureTree t = tree();
        t.MakeFolder("outer");
        t.MakeFile("outer/a.txt", 10);
        t.MakeFolder("outer/b");
        for (int index = 0; index < 20; ++index)
            t.MakeFile("outer/b/file" + QByteArray::number(index), 20);
        t.MakeFile("outer/c.txt", 30);
        t.MakeFile("outer/d.txt", 40);
        bool done = false;
        walkWhile("outer", [&] {
            if (done || window->FBFiles < 5)
                return;
            done = true;
            QVERIFY(QDir(path("outer/b")).removeRecursively());
        });
        QVERIFY(done);
        verifyRowsTotalsAndLogsAgree();
        const QStringList rows = rowPaths("FileList");
        QCOMPARE(rows.first(), path("outer/a.txt"));
        QCOMPARE(rows.last(), path("outer/d.txt"));
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(path("outer/b")) && log.first().endsWith(" in ScanFolders()"),
                 qPrintable(log.first()));
    }

    // A folder without read permission, walked by a user who is not root (root walks with that right
    // taken away): its walk ends with one log line, everything around it is selected.
    void folderCannotBeRead() {
        const FixtureTree t = tree();
        t.MakeFolder("guarded");
        t.MakeFile("guarded/a.txt", 10);
        t.MakeFolder("guarded/closed");
        t.MakeFile("guarded/closed/secret.txt", 60);
        t.MakeFile("guarded/z.txt", 30);
        t.SetMode("guarded/closed", 0);
        {
            ReadOverrideDropped dropped;
            window->ScanFolders(GetFolderItem(path("guarded")));
        }
        t.SetMode("guarded/closed", 0755);
        verifyRowsTotalsAndLogsAgree();
        QCOMPARE(rowPaths("FileList"), QStringList({path("guarded/a.txt"), path("guarded/z.txt")}));
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains("Permission denied") && log.first().endsWith(" in ScanFolders()"),
                 qPrintable(log.first()));
    }

    // A whole scan of the special folder "my documents", with a zero timer running during its hand-overs:
    // a folder below the scan root vanishes while it is walked, and the scan completes; the scan root itself
    // vanishes, and the scan ends on its error path, logged, without its estimates; the busy indicator and
    // the elapsed-time timer stop either way, and the next scan completes.
    void foldersVanishDuringAWholeScan_data() {
        QTest::addColumn<QByteArray>("removed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("logSuffixes");
        QTest::newRow("below the scan root")
            << QByteArray("Documents/sub") << "Estimate Completed" << QStringList(" in ScanFolders()");
        // The walk was inside the root's folder "sub": that walk fails first, then the root's own loop.
        QTest::newRow("the scan root") << QByteArray("Documents") << "Scanning....please wait"
                                       << QStringList({" in ScanFolders()", " in Scanning()"});
    }

    void foldersVanishDuringAWholeScan() {
        QFETCH(QByteArray, removed);
        QFETCH(QString, status);
        QFETCH(QStringList, logSuffixes);
        const FixtureTree t = tree();
        t.MakeFolder("Documents");
        t.MakeFile("Documents/a.txt", 10);
        t.MakeFolder("Documents/sub");
        for (int index = 0; index < 20; ++index)
            t.MakeFile("Documents/sub/file" + QByteArray::number(index), 20);
        t.MakeFile("Documents/z.txt", 30);
        application().WriteFile("quorvane.ini", "[scan]\nincludevirtualfolders = my documents\n");
        bool done = false;
        walkWhile({}, [&] {
            if (done || window->FBFiles < 5)
                return;
            done = true;
            QVERIFY(QDir(path(removed)).removeRecursively());
        });
        QVERIFY(done);
        verifyRowsTotalsAndLogsAgree();
        QCOMPARE(LabelText(*window, "Scanning"), status);
        QVERIFY(!window->Control<Timer>("Timer1").Enabled());
        QVERIFY(!window->Control<ProgressWheel>("ProgressWheel1").isVisibleTo(window.get()));
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), logSuffixes.size());
        for (qsizetype index = 0; index < log.size(); ++index)
            QVERIFY2(log[index].contains(path(removed)) && log[index].endsWith(logSuffixes[index]),
                     qPrintable(log[index]));

        // The program goes on: the next scan of what is left completes.
        QVERIFY(QDir().mkpath(path("Documents")));
        window->btnScan_Action();
        QCOMPARE(LabelText(*window, "Scanning"), QString("Estimate Completed"));
        QVERIFY(!window->Control<Timer>("Timer1").Enabled());
        QVERIFY(QDir(path("Documents")).removeRecursively());
    }

    // The application folder lies on a small disk that fills while the result logs are written: the walk
    // selects every file, the rows and totals count them all, the logs keep the lines that fitted (the
    // last may be cut), and the lost lines are no error.
    void diskFillsWhileResultLogsAreWritten() {
        SmallDisk disk;
        if (!disk.Mounted())
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
        const FixtureTree t = tree();
        t.MakeFolder("many");
        const QByteArray longName(150, 'n');
        for (int index = 0; index < 100; ++index)
            t.MakeFile("many/" + longName + QByteArray::number(index).rightJustified(3, '0'), index);
        ApplicationFolderMove move(disk.Folder());
        QVERIFY(disk.FillLeaving(8192));

        window->ScanFolders(GetFolderItem(path("many")));
        QCOMPARE(window->FBFiles, qint64(100));
        QCOMPARE(window->TotalFiles, qint64(100));
        QCOMPARE(ListRows("FileList").size(), 100);
        QCOMPARE(window->FBBytes, 99.0 * 100 / 2);
        const QByteArray full = application().ReadFile("FullEstimateResults.log");
        const QByteArray daily = application().ReadFile("EstimateResults.log");
        QVERIFY(!full.isEmpty() || !daily.isEmpty());
        QVERIFY(full.size() + daily.size() <= 8192);
        for (const QByteArray& log : {full, daily}) {
            const QList<QByteArray> lines = log.split('\n');
            for (qsizetype index = 0; index + 1 < lines.size(); ++index)
                QVERIFY(lines[index].endsWith(
                    EncodeName(path("many/" + longName + QByteArray::number(index).rightJustified(3, '0')))));
        }
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }
};

QUORVANE_TEST_MAIN(ScanFaultsTest)
#include "test_faults_scan.moc"
