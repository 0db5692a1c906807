/*
 * Tests the rules by which the scan engine selects files and folders, and its estimates of size
 * and time. Most slots walk a table: they put a row's settings into fields of the window, call a
 * method and compare the answer. All slots share one window and the static values in App, so a
 * slot sets what it depends on and several restore what would disturb later ones. Before the
 * window is created, initTestCase() points the environment at a temporary home folder, which makes
 * the special folders predictable.
 */
#include "framework/core/date.h"
#include "framework/core/names.h"
#include "framework/files/folder_item.h"
#include "framework/files/standard_folders.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/scan_window.h"

#include <limits>
#include <QDir>

using namespace framework;

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

// The description of a NilObjectException raised without message or number. The log puts " in
// Method()" behind it.
const QString nilDescription =
    "[NilObjectException] : Error (-1)An exception of the type 'NilObjectException' occured";

} // namespace

class EngineRulesTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // Declared after home, so it is destroyed before the folder is deleted.
    std::unique_ptr<Quorvane> window;

    // Takes a path without a leading slash and keeps a trailing one, which the expected folder
    // paths need.
    QString homePath(const QString& relative) const { return home.path() + "/" + relative; }

  private slots:
    void initTestCase() {
        // The special folders of this test live in a home folder of its own; Trash is left missing.
        qputenv("HOME", home.path().toUtf8());
        // These variables take precedence over the defaults below HOME. Values inherited from the
        // user's session would lead out of the test's folder.
        qputenv("XDG_CONFIG_HOME", homePath(".config").toUtf8());
        qputenv("XDG_DATA_HOME", homePath(".local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", homePath(".cache").toUtf8());
        // QTemporaryDir follows this variable too, so the temporary folders of the later slots lie
        // in Tmp, which therefore has to exist before they run.
        qputenv("TMPDIR", homePath("Tmp").toUtf8());
        for (const char* folder :
             {"Documents", "Desktop", "Music", "Pictures", ".local/share", ".cache", "Tmp"})
            QVERIFY(QDir().mkpath(homePath(folder)));
        window = NewScanWindow();
    }

    void init() { application().ClearErrorLog(); }

    void inStrRevAndStripNulls() {
        // Positions count from 1, and 0 means not found. The last dot of "x.y.z" has index 3 and
        // gives 4. In "aaa" the last "aa" begins at index 1, overlapping the first one, and gives
        // 2.
        const struct {
            QString text, find;
            int position;
        } searches[] = {{"x.y.z", ".", 4}, {"xyz", ".", 0}, {"", ".", 0}, {"aaa", "aa", 2}, {"a.b/", ".", 2}};
        for (const auto& row : searches)
            QCOMPARE(window->inStrRev(row.text, row.find), row.position);

        // Blanks are taken off both ends, while inner blanks, tabs and, despite the method's name,
        // null characters stay. The lengths 4 and 2 are given because a plain literal would end at
        // the null.
        const struct {
            QString text, stripped;
        } strips[] = {{"  a b  ", "a b"},
                      {"", ""},
                      {"   ", ""},
                      {"\ta \t", "\ta \t"},
                      {QString::fromLatin1(" \0x ", 4), QString::fromLatin1("\0x", 2)}};
        for (const auto& row : strips)
            QCOMPARE(window->StripNulls(row.text), row.stripped);
    }

    // The rows fit a name split at its last dot, compared without regard to case. "*.sys" looks at
    // the part behind the dot, or at the whole name if it has none; the other forms look at the
    // part before it. So "temp.doc" matches "temp.doc.bak", while "*Temp" does not match
    // "notes.temp". An empty pattern matches no name, and one matching pattern in a list is
    // enough.
    void filePatternForms() {
        const struct {
            QStringList patterns;
            QString name;
            bool match;
        } rows[] = {
            {{"*.sys"}, "BOOT.SYS", true},
            {{"*.sys"}, "boot.sys.bak", false},
            {{"*.sys"}, "sys", true},
            {{"*."}, "name.", true},
            {{"*."}, "name", false},
            {{"Temp*"}, "Temporary.doc", true},
            {{"Temp*"}, "temp.doc", true},
            {{"Temp*"}, "temporary", true},
            {{"Temp*"}, "tem.doc", false},
            {{"*Temp"}, "notes.temp", false},
            {{"*Temp"}, "mytemp.doc", true},
            {{"*emp*"}, "attempt.txt", true},
            {{"*emp*"}, "other.temp", false},
            {{"Temp"}, "temp", true},
            {{"Temp"}, "TEMP.doc", true},
            {{"Temp"}, "temps.doc", false},
            {{"temp.doc"}, "temp.doc.bak", true},
            {{"*"}, "anything.x", true},
            {{"**"}, "x", true},
            {{""}, "x", false},
            {{"zzz", "*.txt"}, "a.txt", true},
            {{"archive.tar"}, "archive.tar.gz", true},
        };
        for (const auto& row : rows) {
            // Both lists get the same patterns, because inclusion and exclusion have to read a
            // pattern alike.
            window->IncludeFiles = row.patterns;
            window->ExcludeFiles = row.patterns;
            // The message names pattern and file, since a failure in the loop would otherwise not
            // tell which row it was.
            QVERIFY2(window->FileIncludes(row.name) == row.match,
                     qPrintable(row.patterns.join(';') + " " + row.name));
            QVERIFY2(window->FileExcludes(row.name) == row.match,
                     qPrintable(row.patterns.join(';') + " " + row.name));
        }
    }

    // As soon as the lists have entries, a name that begins with a dot is never included and
    // always excluded, whatever they say: ".notes.txt" is turned away although "*.txt" is
    // included. With empty lists everything is included and nothing excluded, dot names too.
    void dotNamesAndEmptyLists() {
        window->IncludeFiles = {"*.txt"};
        window->ExcludeFiles = {"nothing-matches"};
        for (const char* name : {".bashrc", ".notes.txt", "."}) {
            QVERIFY(!window->FileIncludes(name));
            QVERIFY(window->FileExcludes(name));
        }
        window->IncludeFiles.clear();
        window->ExcludeFiles.clear();
        window->IncludeFolders.clear();
        window->ExcludeFolders.clear();
        QVERIFY(window->FileIncludes(".bashrc"));
        QVERIFY(!window->FileExcludes(".bashrc"));
        QVERIFY(window->FolderIncludes("/home/"));
        QVERIFY(!window->FolderExcludes("/home/"));
    }

    // A folder pattern is compared with the single components of the path, at any depth and
    // without regard to case, so "u" does not match "user". Inclusion ignores blanks around the
    // pattern and the component, exclusion does not, hence the two expected values. Unlike a file
    // pattern, an empty folder pattern matches.
    void folderPatternsComponentsAndBlanks() {
        const struct {
            QStringList patterns;
            QString path;
            bool includes, excludes;
        } rows[] = {
            {{"windows "}, "/windows/", true, false},
            {{"temp"}, "/ temp/", true, false},
            {{"temp"}, "/temp/", true, true},
            {{"temp*"}, "/home/Temporary/", true, true},
            {{"*temp"}, "/home/mytemp/", true, true},
            {{"*emp*"}, "/home/attempts/", true, true},
            {{"*.d"}, "/etc/conf.d/", true, true},
            {{""}, "/home/u/", true, true},
            {{"docs"}, "/data/projects/", false, false},
            {{"Docs"}, "/data/DOCS/sub/", true, true},
            {{"home"}, "/home/u/x/", true, true},
            {{"u"}, "/home/user/", false, false},
        };
        for (const auto& row : rows) {
            window->IncludeFolders = row.patterns;
            window->ExcludeFolders = row.patterns;
            QVERIFY2(window->FolderIncludes(row.path) == row.includes,
                     qPrintable(row.patterns.join(';') + row.path));
            QVERIFY2(window->FolderExcludes(row.path) == row.excludes,
                     qPrintable(row.patterns.join(';') + row.path));
        }
    }

    // An entry names a special folder, with or without "my" for the documents, and excludes that
    // folder itself but not one inside it. Order matters: known entries that do not fit are passed
    // over, but an unknown or empty one ends the search. So "misspelt" before "documents" hides
    // it, and after it does no harm.
    void specialFolderExclusions() {
        const QString documents = homePath("Documents/");
        const struct {
            QStringList entries;
            QString path;
            bool excluded;
        } rows[] = {
            {{"My Documents"}, documents, true},
            {{"my documents"}, documents.toUpper(), true},
            {{"documents"}, documents + "inner/", false},
            {{"windows", "cookies", "network", "desktop"}, homePath("Desktop/"), true},
            {{"misspelt", "documents"}, documents, false},
            {{"documents", "misspelt"}, documents, true},
            {{"", "documents"}, documents, false},
            {{"favourites", "documents"}, documents, false},
            {{"applications", "documents"}, documents, false},
            {{"temp"}, homePath("Tmp/"), true},
            {{"temporary"}, homePath("Tmp/"), true},
            {{"application data"}, homePath(".local/share/"), true},
            {{"internet cache"}, homePath(".cache/"), true},
            {{"system32"}, "/usr/", true},
            {{"my music", "my pictures"}, homePath("Pictures/"), true},
            {{}, documents, false},
            {{"documents"}, "", false},
        };
        for (const auto& row : rows) {
            window->ExcludeVirtual = row.entries;
            QVERIFY2(window->VirtualExclusions(row.path) == row.excluded,
                     qPrintable(row.entries.join(';') + row.path));
        }
        // Entries that end the search do so silently; none of these rows may log an error.
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // A special folder that is a link is the same folder whether the walk reaches the link or its target:
    // either is handled as one file, and nothing behind it is selected.
    void linkedSpecialFolderIsExcluded() {
        QTemporaryDir target;
        FixtureTree elsewhere(target.path());
        elsewhere.MakeFile("song.mp3", 5);
        // The folder has to go first, because the link takes its name.
        QVERIFY(QDir(homePath("Music")).removeRecursively());
        FixtureTree homeTree(home.path());
        homeTree.MakeLink("Music", EncodeName(target.path()));
        homeTree.MakeFolder("walked");
        // This link reaches the target in two steps, by way of Music, and the next one directly.
        // Both have to be recognised as the special folder.
        homeTree.MakeLink("walked/tunes", EncodeName(homePath("Music")));
        homeTree.MakeLink("walked/target", EncodeName(target.path()));
        window->ExcludeVirtual = {"my music"};
        QVERIFY(window->VirtualExclusions(homePath("Music")));
        QVERIFY(window->VirtualExclusions(target.path() + "/"));

        // VirtualExclusions() was asked directly above; from here a real scan has to come to the
        // same result.
        ResetScanState(*window);
        App::d1 = App::d2 = 0;
        window->ScanFolders(GetFolderItem(homePath("walked")));
        // The size of a link is the length in bytes of the path it holds. SizeinKB() turns
        // anything from 1 to 1499 bytes into "1 KB", so the exact length does not matter for the
        // other link. The song must not appear in the list.
        const QString linkSize = window->SizeinKB(double(target.path().toUtf8().size()));
        QCOMPARE(ListRows("FileList"), QStringList({homePath("walked/target") + "|" + linkSize,
                                                    homePath("walked/tunes") + "|1 KB"}));
        QCOMPARE(application().ErrorLogTexts(), QStringList());

        // This removes the link and not the folder it leads to. Music then becomes an ordinary
        // folder again, as the later slots expect.
        QVERIFY(QFile::remove(homePath("Music")));
        QVERIFY(QDir().mkpath(homePath("Music")));
        QVERIFY(QDir(homePath("walked")).removeRecursively());
    }

    // These special folders do not exist in the test's home, so the lookup ends in a
    // NilObjectException that is caught and logged, and the path counts as not excluded. The phase
    // belongs to the kind of folder and not to its place in the list: "favorites" and "history"
    // both stand first, yet give 17 and 10.
    void missingSpecialFolderLogsItsPhase() {
        const struct {
            QStringList entries;
            QString phase;
        } rows[] = {{{"favorites", "documents"}, "17"}, {{"history"}, "10"}, {{"recycle bin"}, "5"}};
        for (const auto& row : rows) {
            // init() runs once per slot, so the log has to be cleared again for each row.
            application().ClearErrorLog();
            window->ExcludeVirtual = row.entries;
            // The documents folder after the failing entry is not looked at.
            QVERIFY(!window->VirtualExclusions(homePath("Documents/")));
            QVERIFY(!window->VirtualExclusions(homePath("Music/")));
            const QString line = nilDescription + " in VirtualExclusions() Phase=" + row.phase;
            // Each of the two calls logs the same line, so a failed lookup is tried again the next
            // time.
            QCOMPARE(application().ErrorLogTexts(), QStringList({line, line}));
        }
    }

    // Turns the name of a special folder into its path with a closing slash. A name it does not
    // handle here, such as "temporary" although VirtualExclusions() knows it, gives an empty text
    // without an error.
    void specialFolderInclusions() {
        // Whether this folder exists depends on the machine. The expectations follow: either its
        // path and an empty log, or an empty text and one logged error.
        const FolderItemPtr applications = SpecialFolder(SpecialFolderKind::Applications);
        const struct {
            QString name, path;
        } rows[] = {
            {"My Documents", homePath("Documents/")},
            {"DESKTOP", homePath("Desktop/")},
            {"my music", homePath("Music/")},
            {"pictures", homePath("Pictures/")},
            {"Program Files", applications ? applications->AbsolutePath() : QString()},
            {"application data", ""},
            {"temporary", ""},
            {"", ""},
        };
        for (const auto& row : rows)
            QCOMPARE(window->VirtualInclusionsEquivalent(row.name), row.path);
        QCOMPARE(application().ErrorLogTexts(),
                 applications ? QStringList()
                              : QStringList(nilDescription + " in VirtualInclusionsEquivalent()"));

        // The "Program Files" row may have left an entry, which would spoil the count below.
        application().ClearErrorLog();
        QCOMPARE(window->VirtualInclusionsEquivalent("my favorites"), QString());
        QCOMPARE(application().ErrorLogTexts(),
                 QStringList(nilDescription + " in VirtualInclusionsEquivalent()"));
    }

    // The estimate is the length times the ratio for the extension, whatever its case: 1000 bytes
    // of .doc at 0.70 give 700. A ratio of 0 gives 0, and an extension without an entry counts as
    // one half. In "my.folder/README" the last dot belongs to the folder, so the tail
    // "folder/README" is looked up, not found, and gives 500.
    void compressionKeys() {
        QTemporaryDir folder;
        FixtureTree tree(folder.path());
        tree.MakeFolder("my.folder");
        const struct {
            QByteArray name;
            qint64 length;
            double estimate;
        } rows[] = {
            {"report.doc", 1000, 700}, {"report.DOC", 1000, 700},       {"report.Doc", 1000, 700},
            {"archive.zip", 3000, 0},  {"photo.png", 3000, 0},          {"song.m4a", 1000, 10},
            {"notes.ax", 1000, 520},   {"backup.itc2", 1000, 0},        {"photo.jpeg", 1000, 500},
            {"name.", 1000, 500},      {"my.folder/README", 1000, 500}, {"empty.txt", 0, 0},
        };
        for (const auto& row : rows) {
            tree.MakeFile(row.name, row.length);
            QCOMPARE(window->GetEstimatedBackupSize(GetFolderItem(tree.Path(row.name))), row.estimate);
        }
        // Counted after the lookups, so an entry that a search for an unknown extension had added
        // would show.
        QVERIFY(window->dictCompressionRatios->size() == 42);
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // The ratio found for an extension follows a new table, and stays right among more tails than are kept.
    void compressionRatiosFollowTheTable() {
        QTemporaryDir folder;
        FixtureTree tree(folder.path());
        tree.MakeFile("report.doc", 1000);
        const auto estimate = [&](const QByteArray& name) {
            return window->GetEstimatedBackupSize(GetFolderItem(tree.Path(name)));
        };
        QCOMPARE(estimate("report.doc"), 700.0);
        // The changed table is a separate copy that replaces the old one as a whole. The keys are
        // in upper case, as the lookup expects.
        auto changed = std::make_shared<QHash<QString, QString>>(*window->dictCompressionRatios);
        changed->insert("DOC", "0.10");
        // This key can match because the lookup takes everything behind the last dot of the path,
        // even across a slash.
        changed->insert("FOLDER/README", "0.30");
        window->dictCompressionRatios = changed;
        // The ratio 0.70 was already looked up above, so a remembered value would still give 700
        // here.
        QCOMPARE(estimate("report.doc"), 100.0);
        tree.MakeFolder("my.folder");
        tree.MakeFile("my.folder/readme", 1000);
        QCOMPARE(estimate("my.folder/readme"), 300.0);
        // Makes a hundred different tails, "0" to "99", none of them in the table. They push at
        // what is remembered, and "doc" must still give 100 afterwards.
        for (int i = 0; i < 100; ++i) {
            const QByteArray name = "numbered.log." + QByteArray::number(i);
            tree.MakeFile(name, 1000);
            QCOMPARE(estimate(name), 500.0);
        }
        QCOMPARE(estimate("report.doc"), 100.0);
        // From here the test no longer keeps the changed table alive while the standard ratios are
        // loaded in its place.
        changed.reset();
        window->LoadCompressionRatios();
        QCOMPARE(estimate("report.doc"), 700.0);
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void compressionFactorFromTheSettings() {
        QTemporaryDir folder;
        FixtureTree tree(folder.path());
        tree.MakeFile("photo.jpeg", 1000);
        tree.MakeFile("report.doc", 1000);
        // The factor applies to files without an entry of their own, here .jpeg. Zero, an
        // unreadable value and an empty one fall back to 0.5. There is no upper limit: 2 turns
        // 1000 bytes into 2000.
        const struct {
            QByteArray value;
            double jpeg;
        } rows[] = {{"0.3", 300}, {"0", 500}, {"0.00", 500}, {"abc", 500}, {"", 500}, {"2", 2000}};
        // The estimate hears of a change of the settings file at the next hand-over of events that asks the
        // system for input.
        for (const auto& row : rows) {
            application().WriteFile("quorvane.ini", "[scan]\ncompressionfactor = " + row.value + "\n");
            QCoreApplication::processEvents();
            QCOMPARE(window->GetEstimatedBackupSize(GetFolderItem(tree.Path("photo.jpeg"))), row.jpeg);
            // .doc has its own ratio, so the setting must leave it alone.
            QCOMPARE(window->GetEstimatedBackupSize(GetFolderItem(tree.Path("report.doc"))), 700.0);
        }
        QFile::remove(application().Folder() + "quorvane.ini");
        // With the settings file gone, the factor has to return to 0.5 once the change has been
        // noticed.
        QCoreApplication::processEvents();
        QCOMPARE(window->GetEstimatedBackupSize(GetFolderItem(tree.Path("photo.jpeg"))), 500.0);
    }

    void estimateAfterAnErrorIsTheLength() {
        QTemporaryDir folder;
        FixtureTree tree(folder.path());
        tree.MakeFile("big.doc", 5000);
        // Without a table the estimate runs into a NilObjectException. The answer is then the full
        // length of 5000 and not 3500, the length times 0.70.
        const auto table = std::exchange(window->dictCompressionRatios, nullptr);
        QCOMPARE(window->GetEstimatedBackupSize(GetFolderItem(tree.Path("big.doc"))), 5000.0);
        // The later slots share this window and need the table back.
        window->dictCompressionRatios = table;
        QCOMPARE(application().ErrorLogTexts(), QStringList(nilDescription + " in GetEstimatedBackupSize()"));
    }

    void sizeTexts() {
        // The unit changes at powers of 1000 and is chosen before rounding, so 999999 stays in KB
        // and reads "1000.00 KB". TB is the largest unit, whatever the number in front of it. Zero
        // is written without a leading 0, a negative size with one.
        const struct {
            double bytes;
            QString text;
        } sizes[] = {{0, ".00 Bytes"},
                     {-1, "0.00 Bytes"},
                     {999, "999.00 Bytes"},
                     {1000, "1.00 KB"},
                     {1500, "1.50 KB"},
                     {999999, "1000.00 KB"},
                     {2500000, "2.50 MB"},
                     {3e9, "3.00 GB"},
                     {5e12, "5.00 TB"},
                     {5e15, "5000.00 TB"},
                     {1e30, "1000000000000000000.00 TB"}};
        for (const auto& row : sizes)
            QCOMPARE(Quorvane::ConvFileSize(row.bytes), row.text);

        // Rounded to whole thousands, but anything above zero shows at least 1 KB: 1 byte gives 1,
        // 1499 gives 1 and 1500 gives 2. Nothing and negative sizes give 0. Very large numbers
        // change to exponent form, unlike in ConvFileSize().
        const struct {
            double bytes;
            QString text;
        } kilobytes[] = {{-5, "0 KB"},      {0, "0 KB"},          {1, "1 KB"},
                         {999, "1 KB"},     {1000, "1 KB"},       {1499, "1 KB"},
                         {1500, "2 KB"},    {2500000, "2500 KB"}, {5368709120.0, "5368709 KB"},
                         {1e30, "1e+27 KB"}};
        for (const auto& row : kilobytes)
            QCOMPARE(window->SizeinKB(row.bytes), row.text);
    }

    void clockTexts() {
        // The time is bytes divided by speed, rounded down to seconds: 3725000 / 1000 = 3725,
        // which is one hour, two minutes and five seconds. Hours run on past 24. A speed of 0
        // gives "n/a" in place of a division. Rounding down also explains -0.5: it becomes -1, one
        // second before midnight.
        const struct {
            double speed, daily, full;
            QString dailyText, fullText;
        } rows[] = {
            {0, 5000, 5000, "n/a", "n/a"},
            {1000, 3725000, 0, "01:02:05", "00:00:00"},
            {1, 90061, 86399.9, "25:01:01", "23:59:59"},
            {1, 90000, 86400, "25:00:00", "24:00:00"},
            {1, 360000, 59.9, "100:00:00", "00:00:59"},
            // A negative duration is the time of day that long before a midnight.
            {1, -1, -0.5, "23:59:59", "23:59:59"},
            {1, -3600, -86400, "23:00:00", "00:00:00"},
            {1, -90061, -86401, "22:58:59", "23:59:59"},
            // Beyond the 64-bit range of seconds the duration is held at its ends; no number is no time.
            {1, 1e300, -1e300, "2562047788015215:30:07", "08:29:52"},
            {1e-300, 1, -1, "2562047788015215:30:07", "08:29:52"},
            {1, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
             "00:00:00", "08:29:52"},
        };
        for (const auto& row : rows) {
            App::upSpeed = row.speed;
            // The daily amount feeds the incremental label and the full amount the other one, so
            // one call checks two durations.
            window->CompressedIBytes = row.daily;
            window->CompressedFBytes = row.full;
            window->EstimateTime();
            QCOMPARE(LabelText(*window, "lblIncrementalTime"), row.dailyText);
            QCOMPARE(LabelText(*window, "lblFullEstimatedTime"), row.fullText);
        }
        // Back to the value that means no known speed, as App is shared by the slots.
        App::upSpeed = 0;
    }

    void periodLimitsAndShortcuts() {
        App::d1 = 1000;
        App::d2 = 2000;
        // Both ends belong to the period: 1000 and 2000 are inside, 999 and 2001 outside.
        for (const auto& [t, inside] :
             {std::pair{999.0, false}, {1000.0, true}, {2000.0, true}, {2001.0, false}})
            QCOMPARE(window->SelectFile(Date(t)), inside);
        TestApplication::Current().ClearErrorLog();
        // A missing date is not selected, and it is logged as an error, unlike a date outside the
        // period.
        QVERIFY(!window->SelectFile(std::nullopt));
        QCOMPARE(TestApplication::Current().ErrorLogTexts(),
                 QStringList("[NilObjectException] : Error (-1)An exception of the type 'NilObjectException' "
                             "occured in SelectFile()"));

        // The ending .lnk or .pif counts in any case, but only at the very end of the path. A
        // closing slash or a folder with such a name does not make a shortcut.
        const struct {
            QString path;
            bool shortcut;
        } rows[] = {{"/a/b.lnk", true}, {"/a/B.PIF", true},      {"/a/c.Lnk", true}, {"/a/x.lnk/", false},
                    {"/a/x", false},    {"/a.lnk/x.txt", false}, {"", false}};
        for (const auto& row : rows)
            QCOMPARE(window->IsShortcut(row.path), row.shortcut);
    }

    // CheckFile() answers true when the file is to be left out. Each switch concerns its own kind,
    // so a read-only file passes while hidden files alone are excluded. The size limit is
    // inclusive: 1048576 bytes pass a limit of 1048576 and one byte more does not. A limit of 0
    // means none.
    void fileLimits() {
        QTemporaryDir folder;
        FixtureTree tree(folder.path());
        tree.MakeFile("locked.txt", 10);
        // Mode 0444 takes the write permission from everybody, which makes the file read-only.
        tree.SetMode("locked.txt", 0444);
        tree.MakeFile(".hidden", 10);
        tree.MakeFile("limit.bin", 1048576);
        tree.MakeFile("over.bin", 1048577);
        const struct {
            bool readOnly, hidden;
            double maxSize;
            QByteArray file;
            bool leftOut;
        } rows[] = {
            {true, false, 0, "locked.txt", true},        {false, true, 0, "locked.txt", false},
            {false, true, 0, ".hidden", true},           {true, false, 0, ".hidden", false},
            {false, false, 1048576, "limit.bin", false}, {false, false, 1048576, "over.bin", true},
            {false, false, 0, "over.bin", false},
        };
        for (const auto& row : rows) {
            window->ExcludeReadOnly = row.readOnly;
            window->ExcludeHidden = row.hidden;
            window->MaxFileSize = row.maxSize;
            QVERIFY2(window->CheckFile(GetFolderItem(tree.Path(row.file))) == row.leftOut,
                     row.file.constData());
        }
        // Left set, these would also leave files out in later scans with the same window.
        window->ExcludeReadOnly = window->ExcludeHidden = false;
        window->MaxFileSize = 0;
    }

    // A folder counts as an application or package by its ending, .app, .pkg or .framework. The
    // folders can stay empty, since nothing inside them is needed for the answer.
    void applicationsAndPackages() {
        QTemporaryDir folder;
        FixtureTree tree(folder.path());
        for (const char* name : {"x.app", "y.pkg", "z.framework", "plain"})
            tree.MakeFolder(name);
        tree.MakeLink("link.app", "x.app");
        const struct {
            QByteArray name;
            bool app;
        } rows[] = {{"x.app", true}, {"y.pkg", true}, {"z.framework", true}, {"plain", false}};
        for (const auto& row : rows)
            QCOMPARE(window->IsitApp(GetFolderItem(tree.Path(row.name))), row.app);
        // Checked before the failing calls, so that it speaks for the rows above alone.
        QCOMPARE(application().ErrorLogTexts(), QStringList());
        QVERIFY(!window->IsitApp(GetFolderItem(tree.Path("gone"))));
        QVERIFY(!window->IsitApp(nullptr));
        // This method logs a shorter text of its own, without the prefix and number in
        // nilDescription and with its name spelt differently. A missing item and a null pointer
        // give the same line.
        QCOMPARE(application().ErrorLogTexts(),
                 QStringList({"NilObjectException in IsItApp().", "NilObjectException in IsItApp()."}));
    }
};

QUORVANE_TEST_MAIN(EngineRulesTest)
#include "test_engine_rules.moc"
