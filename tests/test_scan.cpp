#include "framework/core/date.h"
#include "framework/core/names.h"
#include "framework/core/timer.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/canvas.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/quit_signals.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/during_scan.h"
#include "support/ending_program.h"
#include "support/scan_window.h"
#include "support/waiting.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <QDir>
#include <QTimer>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// Writes a settings file that holds only the compression factor. An old time stamp leaves nothing to a status
// read that the file's contents could change without: only a change notification tells of a rewrite that
// keeps the size and the time stamp.
void writeFactor(const QString& file, const QByteArray& factor, bool oldStamp) {
    QFile settings(file);
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[scan]\ncompressionfactor = " + factor + "\n");
    settings.close();
    if (oldStamp)
        FixtureTree(QFileInfo(file).absolutePath())
            .SetModified(QFileInfo(file).fileName().toUtf8(), 978307200);
}

// The files of the trees that the scan roots of a row meet, each with its own length: the person's folders,
// and a folder bound as a volume. b.qv lies outside the daily-backup period. The extension is in no ratio
// table, so each file is estimated at the settings' factor.
const QList<std::pair<QByteArray, qint64>> folderTreeFiles = {
    {"Documents/a.qv", 101},   {"Documents/sub/b.qv", 202}, {"Documents/Desk/e.qv", 707}, {"Music/m.qv", 303},
    {"Music/album/n.qv", 404}, {"Desktop/d.qv", 505},       {"Pictures/p.qv", 606}};
const QList<std::pair<QByteArray, qint64>> volumeTreeFiles = {{"vol-source/v.qv", 808},
                                                              {"vol-source/inner/w.qv", 909}};
const QByteArray oldTreeFile = "Documents/sub/b.qv";

// A file's length by its name, wherever the scan found it.
qint64 treeFileLength(const QByteArray& path) {
    const QByteArray name = path.mid(path.lastIndexOf('/'));
    for (const auto& [file, length] : folderTreeFiles + volumeTreeFiles)
        if (file.endsWith(name))
            return length;
    return -1;
}

// Fills a new folder with empty files, one call each.
void makeEmptyFiles(const QString& folder, int count) {
    QVERIFY(::mkdir(QFile::encodeName(folder).constData(), 0755) == 0);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    for (int file = 0; file < count; ++file)
        QVERIFY(::mknodat(fd, ("f" + QByteArray::number(file) + ".txt").constData(), S_IFREG | 0644, 0) == 0);
    ::close(fd);
}

// Makes a request from another thread once the walk is reading a folder's names (the kernel tells of the
// first read), as a person's click or a signal comes in at any moment of the walk, and notes when.
class RequestDuringRead {
  public:
    using Clock = std::chrono::steady_clock;

    RequestDuringRead(const QString& folder, std::function<void()> request)
        : notify_(inotify_init1(IN_CLOEXEC)),
          watch_(inotify_add_watch(notify_, QFile::encodeName(folder).constData(), IN_ACCESS | IN_ONLYDIR)),
          thread_([this, request = std::move(request)] {
              pollfd read{notify_, POLLIN, 0};
              if (watch_ < 0 || ::poll(&read, 1, 20000) != 1)
                  return;
              requestedAt_ = Clock::now().time_since_epoch().count();
              request();
          }) {}
    ~RequestDuringRead() {
        if (thread_.joinable())
            thread_.join();
        ::close(notify_);
    }
    RequestDuringRead(const RequestDuringRead&) = delete;
    RequestDuringRead& operator=(const RequestDuringRead&) = delete;

    // How long after the request the moment was; none when no request was made.
    std::optional<std::chrono::milliseconds> Since(Clock::time_point moment) const {
        const int64_t at = requestedAt_;
        if (at == 0)
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(moment -
                                                                     Clock::time_point(Clock::duration(at)));
    }

  private:
    const int notify_;
    const int watch_;
    std::atomic<int64_t> requestedAt_{0};
    std::thread thread_;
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
        // A test that ended the program closed the window.
        if (window->Closed()) {
            App::appClosing = false;
            window = NewScanWindow();
        }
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

    // Two names of one special folder are one scan root: its files are counted once.
    void aFolderListedTwiceIsScannedOnce() {
        writeSettings("includevirtualfolders = pictures;my pictures\n");
        window->btnScan_Action();
        QCOMPARE(window->FBFiles, int64_t(1));
        QCOMPARE(ListRows("FileList").size(), 1);
        verifyListsMatchLogs();
    }

    // However the scan roots meet (one inside another, named twice, linked to each other or to themselves),
    // each file is counted, listed and logged once, under the first path that reached it, in walk order.
    void eachFileOnceWhereRootsMeet_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("userDirs");
        QTest::addColumn<QByteArrayList>("links"); // "name>target"
        QTest::addColumn<bool>("volume");          // the scan roots are the volumes, one of them bound here
        QTest::addColumn<QByteArrayList>("expected");
        const QByteArray defaultRoots = "my documents;my music;desktop;my pictures";
        const QByteArrayList documents = {"Documents/Desk/e.qv", "Documents/a.qv", "Documents/sub/b.qv"};
        const QByteArrayList music = {"Music/album/n.qv", "Music/m.qv"};
        const QByteArrayList others = {"Desktop/d.qv", "Pictures/p.qv"};
        QTest::newRow("a link to the root itself")
            << QByteArray("my documents") << QByteArray()
            << QByteArrayList{"Documents/loop>.", "Documents/subl>sub"} << false << documents;
        QTest::newRow("a link to the root's parent")
            << QByteArray("my documents") << QByteArray() << QByteArrayList{"Documents/up>.."} << false
            << documents + QByteArrayList{"Desktop/d.qv"} + music + QByteArrayList{"Pictures/p.qv"};
        QTest::newRow("a root named twice") << QByteArray("my documents;my documents") << QByteArray()
                                            << QByteArrayList() << false << documents;
        QTest::newRow("Desktop inside Documents")
            << QByteArray("my documents;desktop") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Documents/Desk\"\n")
            << QByteArrayList() << false << documents;
        QTest::newRow("Desktop inside Documents, named first")
            << QByteArray("desktop;my documents") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Documents/Desk\"\n")
            << QByteArrayList() << false << documents;
        QTest::newRow("Music at the home folder, the others inside")
            << defaultRoots << QByteArray("XDG_MUSIC_DIR=\"$HOME/\"\n") << QByteArrayList() << false
            << documents + QByteArrayList{"Desktop/d.qv"} + music + QByteArrayList{"Pictures/p.qv"};
        QTest::newRow("Music at the home folder, named first")
            << QByteArray("my music;my documents;desktop;my pictures")
            << QByteArray("XDG_MUSIC_DIR=\"$HOME/\"\n") << QByteArrayList() << false
            << QByteArrayList{"Desktop/d.qv"} + documents + music + QByteArrayList{"Pictures/p.qv"};
        QTest::newRow("a link from one root to another")
            << defaultRoots << QByteArray() << QByteArrayList{"Documents/music-link>../Music"} << false
            << QByteArrayList{"Documents/Desk/e.qv", "Documents/a.qv"} + music +
                   QByteArrayList{"Documents/sub/b.qv"} + others;
        QTest::newRow("a link from one root to another, named the other way round")
            << QByteArray("my music;my documents;desktop;my pictures") << QByteArray()
            << QByteArrayList{"Documents/music-link>../Music"} << false << music + documents + others;
        QTest::newRow("a volume root holding links to its own top")
            << QByteArray() << QByteArray() << QByteArrayList{"vol-source/self>.", "vol-source/inner/top>.."}
            << true << QByteArrayList{"qvvolume/inner/w.qv", "qvvolume/v.qv"};
    }

    void eachFileOnceWhereRootsMeet() {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, userDirs);
        QFETCH(QByteArrayList, links);
        QFETCH(bool, volume);
        QFETCH(QByteArrayList, expected);
        if (volume && geteuid() != 0)
            QSKIP("binding a folder as a volume needs root");
        const QTemporaryDir rowHome, rowConfig;
        const FixtureTree t(rowHome.path());
        const QByteArrayList folders =
            volume ? QByteArrayList{"vol-source", "vol-source/inner", "qvvolume"}
                   : QByteArrayList{"Documents",   "Documents/sub", "Documents/Desk", "Music",
                                    "Music/album", "Desktop",       "Pictures"};
        for (const QByteArray& folder : folders)
            t.MakeFolder(folder);
        for (const auto& [file, length] : volume ? volumeTreeFiles : folderTreeFiles)
            t.MakeFile(file, length);
        if (!volume)
            t.SetModified(oldTreeFile, 978307200);
        for (const QByteArray& link : links) {
            const qsizetype arrow = link.indexOf('>');
            t.MakeLink(link.left(arrow), link.mid(arrow + 1));
        }
        QFile dirs(rowConfig.filePath("user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write(userDirs);
        dirs.close();
        const QByteArray volumeMount = EncodeName(t.Path("qvvolume"));
        if (volume)
            QVERIFY(::mount(EncodeName(t.Path("vol-source")).constData(), volumeMount.constData(), nullptr,
                            MS_BIND, nullptr) == 0);
        const struct Unbind {
            const QByteArray& target;
            bool bound;
            ~Unbind() {
                if (bound)
                    ::umount2(target.constData(), MNT_DETACH);
            }
        } unbind{volumeMount, volume};
        const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", EncodeName(rowHome.path()));
        qputenv("XDG_CONFIG_HOME", EncodeName(rowConfig.path()));
        // A volume scan walks every volume's root, but descends only into the bound one and selects only the
        // tree's own files.
        application().WriteFile("quorvane.ini",
                                volume ? QByteArray("[scan]\nlocaldrives = true\nnetworkdrives = false\n"
                                                    "includefolders = qvvolume\nincludefiles = *.qv\n"
                                                    "compressionfactor = .50\n")
                                       : "[scan]\nlocaldrives = false\nnetworkdrives = false\n"
                                         "includevirtualfolders = " +
                                             settings + "\ncompressionfactor = .50\n");
        window->Control<PushButton>("btnScan").click();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);

        QByteArray fullLog, dailyLog;
        QStringList rows;
        double bytes = 0, dailyBytes = 0;
        int64_t dailyFiles = 0;
        for (const QByteArray& file : expected) {
            const qint64 length = treeFileLength(file);
            const QByteArray line = QByteArray::number(length) + "    " + EncodeName(t.Path(file)) + "\n";
            fullLog += line;
            rows << t.Path(file);
            bytes += double(length);
            if (file == oldTreeFile)
                continue;
            dailyLog += QByteArray(line).insert(line.indexOf(' '), ' ');
            dailyBytes += double(length);
            ++dailyFiles;
        }
        QCOMPARE(LabelText(*window, "Scanning"), QString("Estimate Completed"));
        QCOMPARE(application().ReadFile("FullEstimateResults.log"), fullLog);
        QCOMPARE(application().ReadFile("EstimateResults.log"), dailyLog);
        QStringList listed = ListRows("FileList");
        for (QString& row : listed)
            row = row.section('|', 0, 0);
        QCOMPARE(listed, rows);
        QCOMPARE(ListRows("FileListIncremental").size(), qsizetype(dailyFiles));
        QCOMPARE(window->FBFiles, int64_t(expected.size()));
        QCOMPARE(window->FBBytes, bytes);
        QCOMPARE(window->CompressedFBytes, bytes / 2);
        QCOMPARE(window->TotalFiles, dailyFiles);
        QCOMPARE(window->TotalBytes, dailyBytes);
        QCOMPARE(window->CompressedIBytes, dailyBytes / 2);
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // In a home reached through a link, a file bound onto a file is no entry of its folder, neither in a
    // special folder too big for one read ahead, whose entries the driver takes itself, nor in a small folder
    // in it: the bound file's length is not counted.
    void fileBoundInAHomeReachedThroughALink() {
        if (geteuid() != 0)
            QSKIP("binding a file needs root");
        const QTemporaryDir rowHome, rowConfig;
        const FixtureTree t(rowHome.path());
        t.MakeFolder("real");
        t.MakeFolder("real/Documents");
        t.MakeFolder("real/Documents/small");
        for (int file = 0; file < 1100; ++file)
            t.MakeFile("real/Documents/f" + QByteArray::number(file) + ".qv", 10);
        for (const char* name : {"a.qv", "b.qv", "c.qv"})
            t.MakeFile(QByteArray("real/Documents/small/") + name, 10);
        t.MakeFile("outside.qv", 7000);
        t.MakeLink("home", "real");
        const struct Bound {
            QByteArrayList targets;
            ~Bound() {
                for (const QByteArray& target : targets)
                    ::umount2(target.constData(), MNT_DETACH);
            }
        } bound{
            {EncodeName(t.Path("real/Documents/f500.qv")), EncodeName(t.Path("real/Documents/small/b.qv"))}};
        for (const QByteArray& target : bound.targets)
            QVERIFY(::mount(EncodeName(t.Path("outside.qv")).constData(), target.constData(), nullptr,
                            MS_BIND, nullptr) == 0);
        const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", EncodeName(t.Path("home")));
        qputenv("XDG_CONFIG_HOME", EncodeName(rowConfig.path()));
        writeSettings("includevirtualfolders = my documents\n");
        window->btnScan_Action();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);

        QCOMPARE(LabelText(*window, "Scanning"), QString("Estimate Completed"));
        const QStringList rows = ListRows("FileList");
        QCOMPARE(rows.size(), 1100 - 1 + 3 - 1);
        QVERIFY(rows.filter("/f500.qv|").isEmpty());
        QVERIFY(rows.filter("/small/b.qv|").isEmpty());
        QCOMPARE(rows.filter(t.Path("home/Documents/")).size(), rows.size());
        QCOMPARE(window->FBBytes, 10.0 * double(rows.size()));
        verifyListsMatchLogs();
        QCOMPARE(application().ErrorLogTexts(), QStringList());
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
        verifyState({"Stopped", false, false, false, false, false, QString::number(filesAtStop), "", ""});
        QCOMPARE(LabelText(*window, "lblTotalBytes"), Quorvane::ConvFileSize(window->FBBytes));
        QVERIFY(App::bStop);
        QCOMPARE(ListRows("FileList").size(), qsizetype(filesAtStop));
        verifyListsMatchLogs();
    }

    void aStopSeenByNoLaterPollStops() {
        // The request comes inside the walk of the last folder of the last root; no root entry follows.
        writeSettings("includevirtualfolders = documents\n");
        const DuringScan stop([&] {
            if (LabelText(*window, "Scanning") != "Scanning....please wait" || window->FBFiles < 5)
                return false;
            window->btnStop_Action();
            return true;
        });
        window->btnScan_Action();
        verifyState({"Stopped", false, false, false, false, false, "5", "", ""});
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

    // While a walk runs, each line is in its log a moment after its file was selected, whatever the walk does
    // meanwhile; a log deleted meanwhile is made anew for the lines that were not yet in the old one.
    void theLogsFollowTheWalk() {
        const FixtureTree t = tree();
        t.MakeFolder("Follow");
        for (int file = 0; file < 400; ++file)
            t.MakeFile("Follow/x" + QByteArray::number(file) + ".txt", 10);
        ResetScanState(*window);
        int64_t selectedBefore = -1, selectedAtDeletion = -1;
        qsizetype linesBefore = -1;
        bool deleted = false;
        const DuringScan reader([&] {
            if (window->FBFiles < 20)
                return false;
            // The walk waits here, handling no events, until the log's own writer has written the lines of
            // the files selected so far.
            selectedBefore = window->FBFiles;
            const auto logLines = [] {
                return application().ReadFile("FullEstimateResults.log").count('\n');
            };
            WaitUntil([&] { return logLines() >= selectedBefore; });
            linesBefore = logLines();
            deleted = QFile::remove(application().Folder() + "FullEstimateResults.log");
            selectedAtDeletion = window->FBFiles;
            return true;
        });
        window->ScanFolders(GetFolderItem(path("Follow")));

        QVERIFY(deleted);
        QVERIFY(linesBefore >= selectedBefore);
        QVERIFY(selectedAtDeletion < window->FBFiles);
        const QStringList rows = ListRows("FileList");
        const QList<QByteArray> lines = application().ReadFile("FullEstimateResults.log").split('\n');
        const qsizetype kept = lines.size() - 1;
        QVERIFY(kept >= window->FBFiles - selectedAtDeletion && kept <= window->FBFiles - linesBefore);
        for (qsizetype i = 0; i < kept; ++i)
            QCOMPARE(lines[i], "10    " + EncodeName(rows[rows.size() - kept + i].section('|', 0, 0)));
        QCOMPARE(application().ReadFile("EstimateResults.log").count('\n'), rows.size());
        QVERIFY(QDir(path("Follow")).removeRecursively());
    }

    // The lines of the files selected so far reach the logs while the user-interface thread is busy in a long
    // handler and hands no events over, so that a program killed then loses no more than a moment's lines.
    void theLogsAreWrittenWhileTheWindowIsBusy() {
        const FixtureTree t = tree();
        t.MakeFolder("Busy");
        for (int file = 0; file < 100; ++file)
            t.MakeFile("Busy/x" + QByteArray::number(file) + ".txt", 10);
        ResetScanState(*window);
        int64_t selected = -1;
        bool written = false;
        const DuringScan busy([&] {
            if (window->FBFiles < 20)
                return false;
            selected = window->FBFiles;
            const int64_t daily = window->TotalFiles;
            written = WaitUntil([&] {
                return application().ReadFile("FullEstimateResults.log").count('\n') == selected &&
                       application().ReadFile("EstimateResults.log").count('\n') == daily;
            });
            return true;
        });
        window->ScanFolders(GetFolderItem(path("Busy")));

        QVERIFY(selected >= 20);
        QVERIFY(written);
        QCOMPARE(application().ReadFile("FullEstimateResults.log").count('\n'), window->FBFiles);
        QVERIFY(QDir(path("Busy")).removeRecursively());
    }

    // The compression factor is read for every file: a change of the settings file made while the walk runs
    // (by a handler at a hand-over of events) is used for the files estimated after the next hand-over that
    // asks the system for input. A
    // settings file that is a symbolic link sees the changes of its target, whether the link was followed
    // when the file was named or made after.
    void compressionFactorChangedDuringAWalk_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("keepStamp");
        QTest::newRow("rewritten") << "file" << false;
        QTest::newRow("rewritten keeping its size and time stamp") << "file" << true;
        QTest::newRow("a link made after the file was named") << "link" << false;
        QTest::newRow("a link followed when the file was named") << "followed link" << false;
    }

    void compressionFactorChangedDuringAWalk() {
        QFETCH(QString, settings);
        QFETCH(bool, keepStamp);
        const FixtureTree t = tree();
        QDir(path("Factor")).removeRecursively();
        t.MakeFolder("Factor");
        for (int file = 0; file < 40; ++file) {
            const QByteArray name = "Factor/f" + QByteArray::number(file) + ".bin";
            t.MakeFile(name, 1000);
            t.SetModified(name, 978307200); // outside the daily-backup period: one estimate per file
        }
        const QString named = application().Folder() + "quorvane.ini";
        const FolderItemPtr namedItem = window->INIFile;
        QString target = named;
        if (settings != "file") {
            target = path("elsewhere.ini");
            QFile::remove(named);
            QVERIFY(QFile::link(target, named));
        }
        writeFactor(target, ".50", true);
        if (settings == "followed link")
            window->INIFile = GetFolderItem(named);
        QCoreApplication::processEvents();
        ResetScanState(*window);

        int64_t filesAtChange = -1, filesAfter = -1;
        double estimatedAtChange = -1, estimatedAfter = -1;
        const DuringScan change([&] {
            if (window->FBFiles < 10)
                return false;
            writeFactor(target, ".25", keepStamp);
            filesAtChange = window->FBFiles;
            estimatedAtChange = window->CompressedFBytes;
            // The next hand-over that asks the system for input, which comes within a millisecond.
            QCoreApplication::processEvents();
            filesAfter = window->FBFiles;
            estimatedAfter = window->CompressedFBytes;
            return true;
        });
        window->ScanFolders(GetFolderItem(path("Factor")));
        window->INIFile = namedItem;
        QFile::remove(named);
        QFile::remove(target);

        QCOMPARE(estimatedAtChange, 500.0 * double(filesAtChange));
        QVERIFY(filesAfter < window->FBFiles);
        QCOMPARE(window->CompressedFBytes - estimatedAfter, 250.0 * double(window->FBFiles - filesAfter));
        QVERIFY(QDir(path("Factor")).removeRecursively());
    }

    // Every way out works while the walk reads a folder of 400,000 entries itself (the scan root, which
    // nothing reads ahead): the request comes from another thread once that read is under way, and the scan
    // has ended, with nothing selected, within 100 ms of it. Closing and the signal end the program as well.
    void wayOutDuringTheReadOfAHugeFolder_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Stop") << "stop";
        QTest::newRow("closing the window") << "close";
        QTest::newRow("SIGTERM") << "signal";
    }

    void wayOutDuringTheReadOfAHugeFolder() {
        QFETCH(QString, way);
        const QString huge = path("Huge");
        if (!QFile::exists(huge))
            makeEmptyFiles(huge, 400000);
        writeSettings("includevirtualfolders = documents\n");
        QDir().mkpath(path(".config-huge"));
        QFile userDirs(path(".config-huge/user-dirs.dirs"));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Huge\"\n");
        userDirs.close();
        qputenv("XDG_CONFIG_HOME", path(".config-huge").toUtf8());
        ResetScanState(*window);

        QuitSignals quitSignals;
        quitSignals.Listen();
        std::optional<EndingProgram> program;
        if (way != "stop") {
            program.emplace();
            window->Show();
        }
        auto& stop = window->Control<PushButton>("btnStop");
        Quorvane* scanning = window.get();
        std::optional<std::chrono::milliseconds> ended;
        int code = 0;
        {
            const RequestDuringRead request(huge, [&] {
                if (way == "stop")
                    QMetaObject::invokeMethod(
                        &stop, [&] { stop.click(); }, Qt::QueuedConnection);
                else if (way == "close")
                    QMetaObject::invokeMethod(
                        scanning, [scanning] { scanning->Close(); }, Qt::QueuedConnection);
                else
                    ::kill(::getpid(), SIGTERM);
            });
            const auto scan = [&] {
                window->btnScan_Action();
                ended = request.Since(RequestDuringRead::Clock::now());
            };
            if (program)
                code = program->Run(scan);
            else
                scan();
        }
        qputenv("XDG_CONFIG_HOME", path(".config").toUtf8());

        QVERIFY(ended);
        QVERIFY2(*ended <= std::chrono::milliseconds(100), qPrintable(QString::number(ended->count())));
        QCOMPARE(window->FBFiles, int64_t(0));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
        if (way == "stop") {
            verifyState({"Stopped", false, false, false, false, false, "0", "", ""});
            return;
        }
        QCOMPARE(code, 0);
        QVERIFY(window->Closed());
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
        // The full-backup row shows what was gathered before the error, as after a completion.
        verifyState({"before", false, false, false, false, false, "2", "", ""});
        QCOMPARE(LabelText(*window, "lblTotalBytes"), Quorvane::ConvFileSize(window->FBBytes));
        QCOMPARE(window->FBFiles, int64_t(2));
        QCOMPARE(ListRows("FileList"),
                 QStringList({path("Documents/a.doc") + "|1 KB", path("Documents/old.txt") + "|2 KB"}));
        QCOMPARE(ListRows("FileListIncremental"), QStringList(path("Documents/a.doc") + "|1 KB"));
        verifyListsMatchLogs();
    }
};

QUORVANE_TEST_MAIN(ScanTest)
#include "test_scan.moc"
