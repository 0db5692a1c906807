#include "framework/core/date.h"
#include "framework/core/names.h"
#include "framework/files/file_status.h"
#include "framework/files/folder_anchor.h"
#include "framework/files/folder_item.h"
#include "framework/files/folder_names.h"
#include "framework/files/read_ahead.h"
#include "framework/files/read_ahead_scope.h"
#include "framework/files/statuses_ahead.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/during_scan.h"
#include "support/ordinary_user.h"
#include "support/scan_window.h"
#include "support/waiting.h"

#include <array>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <QDir>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// What the walk sees is what it would have read itself when it enters a folder, whether the folder was read
// ahead on worker threads or not: each change below is made after the folder was read ahead and before the
// walk enters it, and the walk with reading ahead and the walk without give the same rows, logs and error
// lines, which are those of the tree as it is when the walk reaches it.

using namespace framework;

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

// What one walk left behind, with the paths made relative to the tree's root so that walks of copies of a
// tree compare.
struct Outcome {
    QStringList full, daily;
    QByteArray fullLog, dailyLog;
    QStringList errors;
    bool readAhead = false; // whether the changed folder had been read ahead when the change was made

    bool operator==(const Outcome& other) const {
        return full == other.full && daily == other.daily && fullLog == other.fullLog &&
               dailyLog == other.dailyLog && errors == other.errors;
    }
};

QStringList relative(QStringList texts, const QString& root) {
    texts.replaceInStrings(root, QString());
    return texts;
}

// Waits for the workers to have read the folder ahead.
bool readAheadOf(const QString& folderPath) {
    return WaitUntil([&] { return ReadAhead::Shared().Ready(folderPath); });
}

// Lets statuses grow older than callers are promised while it lasts.
class AllowedStatusAge {
  public:
    explicit AllowedStatusAge(std::chrono::nanoseconds age) : before_(StatusMaxAge::Nanoseconds()) {
        StatusMaxAge::Set(age.count());
    }
    ~AllowedStatusAge() { StatusMaxAge::Set(before_); }
    AllowedStatusAge(const AllowedStatusAge&) = delete;
    AllowedStatusAge& operator=(const AllowedStatusAge&) = delete;

  private:
    int64_t before_;
};

int openDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// Builds a chain of folders too deep for one path, relative to each folder made, with a file of the depth's
// length in each.
void makeDeepTree(const QByteArray& root, const QByteArray& name, int levels) {
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    for (int level = 1; level <= levels; ++level) {
        QVERIFY(::mkdirat(fd, name.constData(), 0755) == 0);
        const int inner = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = inner;
        const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT, 0644);
        QVERIFY(file >= 0 && ::ftruncate(file, level) == 0);
        ::close(file);
    }
    ::close(fd);
}

// Removes a tree of any depth, relative to each folder, as Qt's path-based removal cannot.
void removeTree(int parentFd, const char* name) {
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) {
        ::unlinkat(parentFd, name, 0);
        return;
    }
    FolderNames names;
    ReadFolderNames(fd, names);
    for (const FolderNames::Name& entry : names.names)
        removeTree(fd, names.CString(entry));
    ::close(fd);
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

} // namespace

class ReadAheadTest : public QObject {
    Q_OBJECT

    QTemporaryDir top;
    std::unique_ptr<Quorvane> window;

    // The tree of one walk: copies for the walk with reading ahead and the one without.
    QString rootOf(const QString& name, int workers) const {
        return top.path() + '/' + name + QString::number(workers);
    }

    // The usual tree: t/b/g.txt (b is the first entry of t, so the change lands before the walk enters it)
    // and t/c/h.txt after it.
    static void makeTree(const FixtureTree& t) {
        t.MakeFolder("");
        t.MakeFolder("t");
        t.MakeFolder("t/b");
        t.MakeFile("t/b/g.txt", 11);
        t.MakeFolder("t/c");
        t.MakeFile("t/c/h.txt", 12);
    }

    // Walks t in a fresh copy of the tree, making the change at the walk's first hand-over of events, when
    // the walk has listed t and handed out its first entry; with workers, the change waits until the target
    // folder has been read ahead.
    Outcome walk(const QString& name, int workers, const QByteArray& target,
                 const std::function<void(const FixtureTree&)>& build,
                 const std::function<void(const FixtureTree&)>& change) {
        const QString root = rootOf(name, workers);
        const FixtureTree t(root);
        build(t);
        ResetScanState(*window);
        ReadAhead::Shared().SetWorkerCount(workers);
        Outcome outcome;
        {
            const DuringScan during([&] {
                outcome.readAhead = workers > 0 && readAheadOf(t.Path(target) + '/');
                change(t);
                return true;
            });
            window->ScanFolders(GetFolderItem(t.Path("t")));
        }
        ReadAhead::Shared().SetWorkerCount(2);
        outcome.full = relative(ListRows("FileList"), root);
        outcome.daily = relative(ListRows("FileListIncremental"), root);
        outcome.fullLog = application().ReadFile("FullEstimateResults.log").replace(EncodeName(root), "");
        outcome.dailyLog = application().ReadFile("EstimateResults.log").replace(EncodeName(root), "");
        outcome.errors = relative(application().ErrorLogTexts(), root);
        return outcome;
    }

    // Walks a folder with that many workers reading ahead while source is bound onto target.
    void walkWhileBound(const QString& folder, const QString& source, const QString& target, int workers) {
        const QByteArray mountPoint = QFile::encodeName(target);
        QVERIFY(::mount(QFile::encodeName(source).constData(), mountPoint.constData(), nullptr, MS_BIND,
                        nullptr) == 0);
        ResetScanState(*window);
        ReadAhead::Shared().SetWorkerCount(workers);
        window->ScanFolders(GetFolderItem(folder));
        ReadAhead::Shared().SetWorkerCount(2);
        ::umount2(mountPoint.constData(), MNT_DETACH);
    }

    // The same change with reading ahead and without; both give the rows and error lines expected.
    void verifyChange(const QString& name, const std::function<void(const FixtureTree&)>& change,
                      const QStringList& expectedRows, const QStringList& expectedErrorEnds) {
        const Outcome alone = walk(name, 0, "t/b", makeTree, change);
        const Outcome ahead = walk(name, 2, "t/b", makeTree, change);
        QVERIFY(ahead.readAhead);
        QCOMPARE(ahead.full, alone.full);
        QCOMPARE(ahead.daily, alone.daily);
        QCOMPARE(ahead.fullLog, alone.fullLog);
        QCOMPARE(ahead.dailyLog, alone.dailyLog);
        QCOMPARE(ahead.errors, alone.errors);
        QCOMPARE(alone.full, expectedRows);
        QCOMPARE(alone.daily, expectedRows);
        QCOMPARE(alone.errors.size(), expectedErrorEnds.size());
        for (qsizetype i = 0; i < expectedErrorEnds.size(); ++i)
            QVERIFY2(alone.errors[i].endsWith(expectedErrorEnds[i]), qPrintable(alone.errors[i]));
    }

  private slots:
    void initTestCase() {
        window = NewScanWindow();
        const double now = Now();
        App::d1 = now - 86400;
        App::d2 = now + 86400;
        App::bListDisplay = false;
    }

    void cleanupTestCase() {
        // Deep trees outlast what a path can name.
        const int fd = ::open(QFile::encodeName(top.path()).constData(), O_RDONLY | O_DIRECTORY);
        for (const QString& entry : QDir(top.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            removeTree(fd, EncodeName(entry).constData());
        ::close(fd);
    }

    void changesAfterReadingAhead_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("errorEnds");
        // b's entry was handed out before it went: the walk tries it and fails; t, read again, then holds c
        // alone, at the index that b had, so the walk's index is past it.
        QTest::newRow("folder removed")
            << "removed" << QStringList{} << QStringList{"/t/b: No such file or directory in ScanFolders()"};
        QTest::newRow("file added") << "added"
                                    << QStringList{"/t/b/g.txt|1 KB", "/t/b/new.txt|1 KB", "/t/c/h.txt|1 KB"}
                                    << QStringList{};
        // As on a file system whose time stamps are coarser than the change: the folder's status is as
        // before.
        QTest::newRow("file added, folder's time kept")
            << "addedInTheSameTick" << QStringList{"/t/b/g.txt|1 KB", "/t/b/new.txt|1 KB", "/t/c/h.txt|1 KB"}
            << QStringList{};
        QTest::newRow("folder swapped in by rename")
            << "swapped" << QStringList{"/t/b/k.txt|1 KB", "/t/c/h.txt|1 KB", "/t/zz/g.txt|1 KB"}
            << QStringList{};
        QTest::newRow("file replaced by a folder")
            << "replaced" << QStringList{"/t/b/g.txt/inner.txt|1 KB", "/t/c/h.txt|1 KB"} << QStringList{};
        // b's path now leads through another t, but the walk reaches b by descriptor from the t it listed:
        // the b it listed, whose watch tells of nothing. t itself, named by its path, is then the new t,
        // which holds nothing after b.
        QTest::newRow("folder above swapped by rename")
            << "aboveSwapped" << QStringList{"/t/b/g.txt|1 KB"} << QStringList{};
    }

    void changesAfterReadingAhead() {
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, errorEnds);
        const std::map<QString, std::function<void(const FixtureTree&)>> changes = {
            {"removed", [](const FixtureTree& t) { QVERIFY(QDir(t.Path("t/b")).removeRecursively()); }},
            {"added", [](const FixtureTree& t) { t.MakeFile("t/b/new.txt", 13); }},
            {"addedInTheSameTick",
             [](const FixtureTree& t) {
                 const QByteArray folder = QFile::encodeName(t.Path("t/b"));
                 struct stat before {};
                 ::stat(folder.constData(), &before);
                 t.MakeFile("t/b/new.txt", 13);
                 const timespec times[2] = {before.st_atim, before.st_mtim};
                 QVERIFY(::utimensat(AT_FDCWD, folder.constData(), times, 0) == 0);
             }},
            {"swapped",
             [](const FixtureTree& t) {
                 t.MakeFolder("t/other");
                 t.MakeFile("t/other/k.txt", 14);
                 QVERIFY(QDir().rename(t.Path("t/b"), t.Path("t/zz")));
                 QVERIFY(QDir().rename(t.Path("t/other"), t.Path("t/b")));
             }},
            {"replaced",
             [](const FixtureTree& t) {
                 QVERIFY(QFile::remove(t.Path("t/b/g.txt")));
                 t.MakeFolder("t/b/g.txt");
                 t.MakeFile("t/b/g.txt/inner.txt", 15);
             }},
            {"aboveSwapped",
             [](const FixtureTree& t) {
                 QVERIFY(QDir().rename(t.Path("t"), t.Path("t-old")));
                 t.MakeFolder("t");
                 t.MakeFolder("t/b");
                 t.MakeFile("t/b/k.txt", 14);
             }},
        };
        verifyChange(change, changes.at(change), rows, errorEnds);
    }

    // A folder too big for one read ahead, walked from its start, whose files change once the walk has
    // listed it and taken its first file, far beyond what the workers have read ahead of the walk by then: a
    // file grows, one is removed and one's time moves out of the daily-backup period. With reading ahead
    // (the workers read the statuses ahead of the walk from the folder it listed) and without, the walk
    // selects and logs the files as they are when it reaches them.
    void bigFolderChangesBeforeTheWalkReachesThem() {
        constexpr int files = 10000;
        static_assert(files - 10 > int(StatusesAhead::kWindow) + 64);
        std::array<Outcome, 2> outcomes;
        for (int workers : {0, 2}) {
            const QString root = rootOf("big", workers);
            const FixtureTree t(root);
            t.MakeFolder("");
            t.MakeFolder("t");
            for (int file = 0; file < files; ++file)
                t.MakeFile(QString("t/f%1.txt").arg(file, 5, 10, QChar('0')).toUtf8(), 100);
            ResetScanState(*window);
            ReadAhead::Shared().SetWorkerCount(workers);
            bool grown = false;
            {
                const DuringScan during([&] {
                    if (window->FBFiles < 1)
                        return false;
                    grown = QFile(t.Path("t/f09990.txt")).resize(5000);
                    t.RemoveFile("t/f09991.txt");
                    t.SetModified("t/f09992.txt", 978307200); // 2001
                    return true;
                });
                window->ScanFolders(GetFolderItem(t.Path("t")));
            }
            ReadAhead::Shared().SetWorkerCount(2);
            QVERIFY(grown);
            Outcome& outcome = outcomes[workers ? 1 : 0];
            outcome.full = relative(ListRows("FileList"), root);
            outcome.daily = relative(ListRows("FileListIncremental"), root);
            outcome.fullLog = application().ReadFile("FullEstimateResults.log").replace(EncodeName(root), "");
            outcome.dailyLog = application().ReadFile("EstimateResults.log").replace(EncodeName(root), "");
            outcome.errors = relative(application().ErrorLogTexts(), root);
        }
        const auto& [alone, ahead] = outcomes;
        QCOMPARE(ahead.full, alone.full);
        QCOMPARE(ahead.daily, alone.daily);
        QCOMPARE(ahead.fullLog, alone.fullLog);
        QCOMPARE(ahead.dailyLog, alone.dailyLog);
        QCOMPARE(ahead.errors, alone.errors);
        QCOMPARE(alone.errors, QStringList());
        QCOMPARE(alone.full.size(), files - 1);
        QCOMPARE(alone.full.filter("/t/f09990.txt|5 KB").size(), 1);
        QVERIFY(alone.full.filter("/t/f09991.txt").isEmpty());
        QCOMPARE(alone.full.filter("/t/f09992.txt").size(), 1);
        QCOMPARE(alone.daily.size(), files - 2);
        QVERIFY(alone.daily.filter("/t/f09992.txt").isEmpty());
    }

    // A folder read ahead and unchanged since is not read again by the walk: its watch stands for the read.
    // Without reading ahead the walk opens it, which shows that the test sees an opening.
    void unchangedFolderIsNotReadAgain() {
        // Whether the workers' read is still recent when the walk enters the folder must not hang on how
        // busy the machine is.
        const AllowedStatusAge allowed(std::chrono::minutes(1));
        for (int workers : {0, 2}) {
            const QString root = rootOf("unchanged", workers);
            const FixtureTree t(root);
            makeTree(t);
            ResetScanState(*window);
            ReadAhead::Shared().SetWorkerCount(workers);
            const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            QVERIFY(notify >= 0);
            bool readAhead = false;
            int watch = -1;
            {
                const DuringScan during([&] {
                    readAhead = workers == 0 || readAheadOf(t.Path("t/b/"));
                    watch = inotify_add_watch(notify, QFile::encodeName(t.Path("t/b")).constData(),
                                              IN_OPEN | IN_ONLYDIR);
                    return true;
                });
                window->ScanFolders(GetFolderItem(t.Path("t")));
            }
            ReadAhead::Shared().SetWorkerCount(2);
            QVERIFY(readAhead && watch >= 0);
            std::array<char, 4096> events{};
            const bool opened = ::read(notify, events.data(), events.size()) > 0;
            ::close(notify);
            QCOMPARE(opened, workers == 0);
            QCOMPARE(relative(ListRows("FileList"), root),
                     QStringList({"/t/b/g.txt|1 KB", "/t/c/h.txt|1 KB"}));
        }
    }

    void folderMadeUnreadableAfterReadingAhead() {
        if (RanAsOrdinaryUser())
            return;
        verifyChange("unreadable", [](const FixtureTree& t) { t.SetMode("t/b", 0); }, {"/t/c/h.txt|1 KB"},
                     {"/t/b/: Permission denied in ScanFolders()"});
        for (int workers : {0, 2})
            FixtureTree(rootOf("unreadable", workers)).SetMode("t/b", 0755);
    }

    // A file system mounted on a folder after it was read ahead is what the walk finds in it.
    void fileSystemMountedAfterReadingAhead() {
        if (geteuid() != 0)
            QSKIP("mounting needs root");
        QStringList mounted;
        verifyChange("mounted",
                     [&](const FixtureTree& t) {
                         const QByteArray folder = QFile::encodeName(t.Path("t/b"));
                         QVERIFY(::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") == 0);
                         mounted << t.Path("t/b");
                         t.MakeFile("t/b/m.txt", 16);
                     },
                     {"/t/b/m.txt|1 KB", "/t/c/h.txt|1 KB"}, {});
        for (const QString& folder : mounted)
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    }

    // A folder removed after its walk and made anew in the same inode, as ext4 does at once, is a new folder
    // of the scan and is walked.
    void folderMadeAnewInAFreedInode() {
        for (int workers : {0, 2}) {
            const QString root = rootOf("anew", workers);
            const FixtureTree t(root);
            t.MakeFolder("");
            t.MakeFolder("t");
            t.MakeFolder("t/a");
            t.MakeFile("t/c.txt", 22);
            ResetScanState(*window);
            ReadAhead::Shared().SetWorkerCount(workers);
            int handOvers = 0;
            bool sameInode = false;
            {
                // The second hand-over follows the walk of the empty a: a goes and z takes its inode, and t's
                // next entry is then z.
                const DuringScan during([&] {
                    if (++handOvers < 2)
                        return false;
                    struct stat before {
                    }, after{};
                    ::stat(QFile::encodeName(t.Path("t/a")).constData(), &before);
                    ::rmdir(QFile::encodeName(t.Path("t/a")).constData());
                    const QByteArray z = QFile::encodeName(t.Path("t/z"));
                    for (int attempt = 0; attempt < 100 && !sameInode; ++attempt) {
                        ::rmdir(z.constData());
                        ::mkdir(z.constData(), 0755);
                        ::stat(z.constData(), &after);
                        sameInode = before.st_ino == after.st_ino;
                    }
                    t.MakeFile("t/z/y.txt", 23);
                    return true;
                });
                window->ScanFolders(GetFolderItem(t.Path("t")));
            }
            ReadAhead::Shared().SetWorkerCount(2);
            if (!sameInode)
                QSKIP("the file system gave the new folder another inode");
            QCOMPARE(relative(ListRows("FileList"), root), QStringList({"/t/z/y.txt|1 KB"}));
            QCOMPARE(application().ErrorLogTexts(), QStringList());
        }
    }

    // A tree deeper than a path can name, with a name that is not UTF-8 on the way: every file is listed
    // with its whole path, and the walk holds a bounded number of folders open however deep it goes.
    void treeDeeperThanAPath() {
        const QByteArray name = QByteArray(199, 'd') + "\xff";
        constexpr int levels = 200; // 40,000 bytes of path, ten times what one call takes
        for (int workers : {0, 2}) {
            const QString root = rootOf("deep", workers);
            const FixtureTree t(root);
            t.MakeFolder("");
            t.MakeFolder("t");
            makeDeepTree(QFile::encodeName(t.Path("t")), name, levels);
            ResetScanState(*window);
            ReadAhead::Shared().SetWorkerCount(workers);
            const int before = openDescriptors();
            int most = before;
            {
                const DuringScan during([&] {
                    most = std::max(most, openDescriptors());
                    return false;
                });
                window->ScanFolders(GetFolderItem(t.Path("t")));
            }
            ReadAhead::Shared().SetWorkerCount(2);
            QVERIFY2(most <= before + FolderAnchor::kOpenAtMost + 6,
                     qPrintable(QString::number(most - before)));

            // A folder's sub-folder sorts before its file, so the deepest file comes first.
            QStringList expected;
            QByteArray expectedLog;
            QString folder = t.Path("t") + '/';
            for (int level = 1; level <= levels; ++level) {
                folder += DecodeName(name) + '/';
                expected.prepend(folder + "f.txt|1 KB");
                expectedLog.prepend(QByteArray::number(level) + "    " + EncodeName(folder + "f.txt") + "\n");
            }
            QCOMPARE(application().ErrorLogTexts(), QStringList());
            QCOMPARE(ListRows("FileList"), expected);
            QCOMPARE(application().ReadFile("FullEstimateResults.log"), expectedLog);
        }
    }

    // A folder bound into its own tree is walked once: the bound copy is a mount point, not an entry.
    void folderBoundInsideItsOwnTree() {
        if (geteuid() != 0)
            QSKIP("mounting needs root");
        for (int workers : {0, 2}) {
            const QString root = rootOf("bound", workers);
            const FixtureTree t(root);
            makeTree(t);
            t.MakeFolder("t/c/bound");
            walkWhileBound(t.Path("t"), t.Path("t/b"), t.Path("t/c/bound"), workers);
            QCOMPARE(relative(ListRows("FileList"), root),
                     QStringList({"/t/b/g.txt|1 KB", "/t/c/h.txt|1 KB"}));
        }
    }

    // A file bound onto a file of a folder is a mount point, not an entry of the folder, whatever path
    // reached the folder, also in one too big for one read ahead, whose files the walk looks up only when it
    // gets to them; the mount table names the mount point by the folder's own path, not by the linked one.
    void fileBoundOntoAFile_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("linked"); // the walk reaches the folder through a link to the tree's root
        QTest::newRow("a big folder by its own path") << 2000 << false;
        QTest::newRow("a big folder through a link") << 2000 << true;
        QTest::newRow("a small folder by its own path") << 20 << false;
        QTest::newRow("a small folder through a link") << 20 << true;
    }

    void fileBoundOntoAFile() {
        QFETCH(int, files);
        QFETCH(bool, linked);
        if (geteuid() != 0)
            QSKIP("mounting needs root");
        for (int workers : {0, 2}) {
            const QString name = QString("boundFile%1%2").arg(files).arg(linked ? "linked" : "");
            const QString root = rootOf(name, workers);
            const FixtureTree t(root);
            t.MakeFolder("");
            t.MakeFolder("t");
            for (int file = 0; file < files; ++file)
                t.MakeFile(QString("t/f%1.txt").arg(file, 4, 10, QChar('0')).toUtf8(), 100);
            t.MakeFile("outside.txt", 5000);
            const QString walked = linked ? root + "-link" : root;
            if (linked)
                QVERIFY(QFile::link(root, walked));
            const QString bound = QString("/t/f%1.txt").arg(files / 2, 4, 10, QChar('0'));
            walkWhileBound(walked + "/t", t.Path("outside.txt"), root + bound, workers);
            const QStringList rows = relative(ListRows("FileList"), walked);
            QCOMPARE(rows.size(), files - 1);
            QVERIFY(rows.filter(bound).isEmpty());
            QCOMPARE(application().ErrorLogTexts(), QStringList());
        }
    }

    // A folder that the walk reaches out of its order through an alias (also one that lies further on in the
    // same tree) leaves what was read ahead before it for the walk to take when it gets there; a folder
    // reached from the one above it forgets the folders the walk went past. One worker reads a plan in its
    // order, so once the last folder is ready, all are.
    void foldersReachedOutOfOrderKeepWhatWasReadAhead() {
        const FixtureTree t(rootOf("order", 1));
        for (const char* folder : {"", "r", "r/a", "r/a/a1", "r/b", "r/b/b1", "r/c", "o", "o/p"})
            t.MakeFolder(folder);
        t.MakeLink("r/a/toC", "../c");
        t.MakeLink("o/toB", "../r/b");
        ReadAhead& ahead = ReadAhead::Shared();
        ahead.SetWorkerCount(1);
        {
            const ReadAheadScope scope;
            QCOMPARE(GetFolderItem(t.Path("r"))->Count(), 3);
            QVERIFY(readAheadOf(t.Path("r/c/")));
            QCOMPARE(GetFolderItem(t.Path("o"))->Count(), 2);
            QCOMPARE(GetFolderItem(t.Path("o/toB"))->Count(), 1);
            QVERIFY(ahead.Ready(t.Path("r/a/")));
            QVERIFY(ahead.Ready(t.Path("r/a/a1/")));
            QVERIFY(ahead.Ready(t.Path("r/c/")));
        }
        {
            const ReadAheadScope scope;
            QCOMPARE(GetFolderItem(t.Path("r"))->Count(), 3);
            QVERIFY(readAheadOf(t.Path("r/c/")));
            QCOMPARE(GetFolderItem(t.Path("r/b"))->Count(), 1);
            QVERIFY(!ahead.Ready(t.Path("r/a/")));
            QVERIFY(!ahead.Ready(t.Path("r/a/a1/")));
            QVERIFY(ahead.Ready(t.Path("r/c/")));
        }
        {
            const ReadAheadScope scope;
            QCOMPARE(GetFolderItem(t.Path("r"))->Count(), 3);
            QVERIFY(readAheadOf(t.Path("r/c/")));
            QCOMPARE(GetFolderItem(t.Path("r/a"))->Count(), 2);
            QCOMPARE(GetFolderItem(t.Path("r/a/toC"))->Count(), 0);
            QVERIFY(ahead.Ready(t.Path("r/b/")));
            QVERIFY(ahead.Ready(t.Path("r/b/b1/")));
        }
        ahead.SetWorkerCount(2);
    }

    // A folder walked first through a link (r/a/x from o) is read ahead again below its parent, where the
    // walk passes it by. Its parent r/a was reached out of the walk's order (after the alias r/a0), so that
    // tree stands in a plan of its own; the next folder listed from above (r/b) forgets it there too, so that
    // it does not hold the room ahead for the rest of the walk.
    void aFolderPassedByForgetsWhatWasReadAheadUnderAnotherPlan() {
        const FixtureTree t(rootOf("passed", 1));
        for (const char* folder : {"", "r", "r/a", "r/a/x", "r/a/x/x1", "r/b", "o"})
            t.MakeFolder(folder);
        t.MakeLink("o/toX", "../r/a/x");
        t.MakeLink("r/a0", "../o");
        ReadAhead& ahead = ReadAhead::Shared();
        ahead.SetWorkerCount(1);
        {
            const ReadAheadScope scope;
            QCOMPARE(GetFolderItem(t.Path("o"))->Count(), 1);
            QCOMPARE(GetFolderItem(t.Path("o/toX"))->Count(), 1);
            QVERIFY(readAheadOf(t.Path("r/a/x/x1/")));
            QCOMPARE(GetFolderItem(t.Path("r/a/x/x1"))->Count(), 0);
            QCOMPARE(GetFolderItem(t.Path("r"))->Count(), 3);
            QVERIFY(readAheadOf(t.Path("r/b/")));
            QCOMPARE(GetFolderItem(t.Path("r/a0"))->Count(), 1);
            QCOMPARE(GetFolderItem(t.Path("r/a"))->Count(), 1);
            QVERIFY(ahead.Ready(t.Path("r/a/x/")));
            QVERIFY(ahead.Ready(t.Path("r/a/x/x1/")));
            QCOMPARE(GetFolderItem(t.Path("r/b"))->Count(), 0);
            QVERIFY(!ahead.Ready(t.Path("r/a/x/")));
            QVERIFY(!ahead.Ready(t.Path("r/a/x/x1/")));
        }
        ahead.SetWorkerCount(2);
    }

    // Folders read ahead that went stale untaken while the walk was busy (here more entries than the room
    // ahead holds) are read again once the walk moves on, and the folders planned after them are still read.
    void staleReadsAheadAreReadAgain() {
        const FixtureTree t(rootOf("stale", 1));
        t.MakeFolder("");
        t.MakeFolder("s");
        for (int folder = 0; folder < 6; ++folder) {
            const QByteArray name = "s/d" + QByteArray::number(folder);
            t.MakeFolder(name);
            for (int file = 0; file < 900; ++file)
                t.MakeFile(name + "/f" + QByteArray::number(file), 0);
        }
        ReadAhead& ahead = ReadAhead::Shared();
        ahead.SetWorkerCount(1);
        {
            const ReadAheadScope scope;
            QCOMPARE(GetFolderItem(t.Path("s"))->Count(), 6);
            QVERIFY(readAheadOf(t.Path("s/d0/")));
            QVERIFY(WaitUntil([&] { return !ahead.Ready(t.Path("s/d0/")); }));
            QVERIFY(!ahead.Ready(t.Path("s/d5/")));
            QCOMPARE(GetFolderItem(t.Path("s/d0"))->Count(), 900);
            QVERIFY(readAheadOf(t.Path("s/d1/")));
            QVERIFY(readAheadOf(t.Path("s/d5/")));
        }
        ahead.SetWorkerCount(2);
    }

    // A folder whose read ahead is still under way when the walk enters it is the walk's, taken or listed by
    // the walk itself: the late read does not stay ready, taking up room ahead, once the worker has gone on.
    void folderBeingReadWhenTheWalkEntersIsNotLeftReady() {
        const FixtureTree t(rootOf("late", 1));
        t.MakeFolder("");
        t.MakeFolder("r");
        t.MakeFolder("r/a");
        for (int file = 0; file < 1000; ++file)
            t.MakeFile("r/a/f" + QByteArray::number(file), 0);
        t.MakeFolder("r/b");
        ReadAhead& ahead = ReadAhead::Shared();
        ahead.SetWorkerCount(1);
        {
            const ReadAheadScope scope;
            QCOMPARE(GetFolderItem(t.Path("r"))->Count(), 2);
            QCOMPARE(GetFolderItem(t.Path("r/a"))->Count(), 1000);
            QVERIFY(readAheadOf(t.Path("r/b/")));
            QVERIFY(!ahead.Ready(t.Path("r/a/")));
        }
        ahead.SetWorkerCount(2);
    }

    // Folders that the walk will not enter are not read ahead: one worker reads a plan in its order, so once
    // the folder after the shut-out one is ready, the shut-out one would have been read first.
    void shutOutFoldersAreNotReadAhead() {
        const FixtureTree t(rootOf("shut", 1));
        makeTree(t);
        ReadAhead::Shared().SetWorkerCount(1);
        {
            const ReadAheadScope scope;
            ReadAheadScope::ShutOut([](const QString& folder) { return folder.endsWith("/b/"); });
            QCOMPARE(GetFolderItem(t.Path("t"))->Count(), 2);
            QVERIFY(readAheadOf(t.Path("t/c/")));
            QVERIFY(!ReadAhead::Shared().Ready(t.Path("t/b/")));
        }
        ReadAhead::Shared().SetWorkerCount(2);
    }
};

QUORVANE_TEST_MAIN(ReadAheadTest)
#include "test_read_ahead.moc"
