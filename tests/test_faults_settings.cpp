#include "app/settings_keys.h"
#include "app/settings_reader.h"
#include "framework/core/ticks.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/check_box.h"
#include "framework/widgets/edit_field.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/window.h"
#include "main_window/quorvane.h"
#include "options_editor/editor.h"
#include "support/app_test_main.h"
#include "support/ending_program.h"
#include "support/ordinary_user.h"
#include "support/recording_seams.h"
#include "support/scan_window.h"
#include "support/small_disk.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Faults of the settings file under the program: it vanishes between two reads, another program replaces it
// while the options window saves, it lacks keys or sections, is read-only or a link when the window saves,
// and the disk fills while it is rewritten. The user keeps a whole settings file, the program keeps running,
// and what failed is in the error log.

using namespace framework;

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

QString pathOf(const QString& name) {
    return App::AppPath + name;
}

// A list long enough to take the settings file over one page of memory.
QByteArray longFolderList() {
    QByteArray folders;
    for (int index = 0; index < 600; ++index)
        folders += (index ? ";" : "") + QByteArray("Folder ") + QByteArray::number(index);
    return folders;
}

// Every key, in mixed case, and a long list.
QByteArray fullSettings(const QByteArray& compressionFactor = ".50") {
    return "[SCAN]\n"
           "LocalDrives = TRUE\nnetworkdrives = false\nfloppydrives = false\nusbdrives = false\n"
           "cddrives = false\nincludefiles = *.DOC\nexcludefiles = \nincludefolders = \n"
           "excludefolders = " +
           longFolderList() +
           "\nincludevirtualfolders = \nexcludevirtualfolders = \n\n"
           "excludereadonly = false\nexcludehidden = false\nmaxfilesize = 0\n"
           "compressionfactor = " +
           compressionFactor + "\ntestsize = 100\npagetime = 10000\n";
}

// How many lines of the file hold the key (before their first " = ").
int linesWithKey(const QByteArray& contents, const QByteArray& key) {
    int count = 0;
    for (const QByteArray& line : contents.split('\n'))
        count += line.split('=').first().trimmed().compare(key, Qt::CaseInsensitive) == 0;
    return count;
}

void verifyEveryKeyOnce(const QByteArray& contents) {
    QCOMPARE(contents.toLower().count("[scan]"), 1);
    for (const SettingsKey& key : SettingsKeys::All)
        QVERIFY2(linesWithKey(contents, key.Name) == 1, key.Name);
}

// Runs body on its own thread until stopped, as another program on the machine would.
class Meddler {
  public:
    template <class Body>
    explicit Meddler(Body body)
        : thread_([this, body] {
              while (!stop_)
                  body();
          }) {}
    ~Meddler() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

  private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Sets every control that a save stores to a value other than its key's default.
void changeEveryControl(Editor& editor) {
    for (const char* box : {"chkReadOnly", "chkHidden", "chkNetworkDrives", "chkExternalDrives",
                            "chkFloppyDrives", "chkCDDVDDrives"})
        editor.Control<CheckBox>(box).SetValue(true);
    editor.Control<CheckBox>("chkLocalDrives").SetValue(false);
    editor.Control<CheckBox>("chkMaxFileSize").click();
    QVERIFY(editor.Control<CheckBox>("chkMaxFileSize").Value());
    editor.Control<EditField>("txtMB").SetText("250");
    for (const auto& [list, rows] : {std::pair("lstIncludeFiles", QStringList({"*.DOC", "Report*"})),
                                     std::pair("lstExcludeFiles", QStringList({"A", "B"})),
                                     std::pair("lstIncludeFolder", QStringList({"Projects"})),
                                     std::pair("lstExcludeFolder", QStringList({"Cache"}))})
        for (const QString& row : rows)
            editor.Control<ListBox>(list).AddRow(row);
    editor.chkVirtualExclude(0).SetValue(true);
    editor.chkVirtualExclude(6).SetValue(true);
    editor.chkVirtualInclude(0).SetValue(true);
    editor.chkVirtualInclude(3).SetValue(true);
}

// The values that a save of the controls that changeEveryControl set stores, as the file then holds them.
const std::pair<const char*, const char*> changedValues[] = {
    {"excludereadonly", "true"},
    {"excludehidden", "true"},
    {"maxfilesize", "250"},
    {"localdrives", "false"},
    {"networkdrives", "true"},
    {"usbdrives", "true"},
    {"floppydrives", "true"},
    {"cddrives", "true"},
    {"includefiles", "*.doc;report*"},
    {"excludefiles", "a;b"},
    {"includefolders", "projects"},
    {"excludefolders", "cache"},
    {"excludevirtualfolders", "windows;temporary"},
    {"includevirtualfolders", "my documents;desktop"},
};

void writeFileAt(const QString& path, const QByteArray& contents) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

QByteArray readFileAt(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

class SettingsFaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Quorvane> window;
    RecordingSeams* seams = nullptr;

    QString read(const QString& key, const QString& defaultValue) {
        return window->ReadINI(GetFolderItem(pathOf("quorvane.ini")), "scan", key, defaultValue);
    }

    // The options window on the settings file, with one box changed so that a save changes the file.
    Editor& openOptions() {
        Editor& editor = Editor::Instance();
        editor.Control<CheckBox>("chkLocalDrives").SetValue(false);
        return editor;
    }

  private slots:
    void initTestCase() { window = std::make_unique<Quorvane>(); }

    void init() {
        seams = &RecordingSeams::Install();
        application().ClearErrorLog();
        application().WriteFile("quorvane.ini", fullSettings());
    }

    void cleanup() {
        for (Window* open : Window::OpenWindows())
            if (open != window.get())
                delete open;
        Window::DeleteClosedWindows();
    }

    void fileDisappearsBetweenTwoReads() {
        QCOMPARE(read("localdrives", "true"), QString("TRUE"));
        QCOMPARE(read("compressionfactor", ".50"), QString(".50"));
        QVERIFY(QFile::remove(pathOf("quorvane.ini")));
        QCOMPARE(read("localdrives", "x"), QString("x"));
        Editor editor;
        QCOMPARE(editor.ReadINI(GetFolderItem(pathOf("quorvane.ini")), "scan", "localdrives", "y"),
                 QString("y"));
        QCOMPARE(application().ErrorLogTexts(), QStringList());

        // The next scan's load finds no file: the fatal message and the quit, no field touched.
        window->ScanMappedDrives = true;
        window->IncludeFiles = {"kept"};
        EndingProgram program;
        window->LoadScanOptions(GetFolderItem(pathOf("quorvane.ini")));
        QCOMPARE(seams->ArgumentsOf("MsgBox"),
                 QStringList("Fatal Error: Setup File missing...exiting program!"));
        QCOMPARE(program.Run(), 1);
        QVERIFY(window->ScanMappedDrives);
        QCOMPARE(window->IncludeFiles, QStringList("kept"));

        // It comes back with other contents: read anew, not from what was read before.
        application().WriteFile("quorvane.ini", "[scan]\nlocaldrives = FALSE\n");
        QCOMPARE(read("localdrives", "true"), QString("FALSE"));
    }

    // The file goes and comes back (a hard link, so it is whole whenever it is there) while the program reads
    // it: each read gives the value, the default while the file is gone, or the empty text with one log line
    // when the file went between the existence test and the opening.
    void fileVanishesAndReturnsWhileReadsRun() {
        QVERIFY(QFile::copy(pathOf("quorvane.ini"), pathOf("kept.ini")));
        const QByteArray settings = QFile::encodeName(pathOf("quorvane.ini"));
        const QByteArray kept = QFile::encodeName(pathOf("kept.ini"));
        int emptyAnswers = 0;
        {
            Meddler meddler([&] {
                ::unlink(settings.constData());
                ::link(kept.constData(), settings.constData());
            });
            for (int pass = 0; pass < 3000; ++pass) {
                const QString value = read("localdrives", "default");
                QVERIFY2(value == "TRUE" || value == "default" || value.isEmpty(), qPrintable(value));
                emptyAnswers += value.isEmpty();
            }
        }
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), emptyAnswers);
        for (const QString& line : log)
            QVERIFY2(line.endsWith(" in ReadINI()"), qPrintable(line));
        QCOMPARE(read("localdrives", "default"), QString("TRUE"));
        QFile::remove(pathOf("kept.ini"));
    }

    // Another program renames its own copy over the settings file again and again while the options window
    // saves (each save is fourteen rewrites). Whichever rename comes last, the file is whole: every key once.
    void fileReplacedDuringSaves() {
        Editor& editor = openOptions();
        const QByteArray replacement = fullSettings(".75");
        const QByteArray part = QFile::encodeName(pathOf("replacement.part"));
        const QByteArray settings = QFile::encodeName(pathOf("quorvane.ini"));
        {
            Meddler meddler([&] {
                QFile file(QFile::decodeName(part));
                if (file.open(QIODevice::WriteOnly) && file.write(replacement) == replacement.size()) {
                    file.close();
                    ::rename(part.constData(), settings.constData());
                }
            });
            for (int save = 0; save < 10; ++save)
                editor.SaveOptions(editor.INIFile);
        }
        verifyEveryKeyOnce(application().ReadFile("quorvane.ini"));
        QVERIFY(!QFile::exists(pathOf("tempsettings_del.ini")));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
        QCOMPARE(seams->ArgumentsOf("MsgBox").size(), 10);

        // Once the other program has stopped, a save stores the window's values again.
        editor.SaveOptions(editor.INIFile);
        const QByteArray saved = application().ReadFile("quorvane.ini");
        verifyEveryKeyOnce(saved);
        QCOMPARE(saved, saved.toLower());
        QCOMPARE(read("localdrives", "true"), QString("false"));
        QFile::remove(pathOf("replacement.part"));
    }

    // A replacement (a new file, other contents) between two saves is what the next save works on: its own
    // lines are kept, lower-cased, and the fourteen keys take the window's values, those it lacks added to
    // its [scan] section.
    void fileReplacedBetweenTwoSaves() {
        Editor& editor = openOptions();
        editor.SaveOptions(editor.INIFile);
        application().WriteFile("replacement.ini", "[Scan]\nLocalDrives = TRUE\nCompressionFactor = .75\n"
                                                   "[Other]\nExtra = Kept\n");
        QVERIFY(QFile::remove(pathOf("quorvane.ini")));
        QVERIFY(QFile::rename(pathOf("replacement.ini"), pathOf("quorvane.ini")));
        QCOMPARE(read("compressionfactor", ".50"), QString(".75"));
        editor.SaveOptions(editor.INIFile);
        QCOMPARE(
            application().ReadFile("quorvane.ini"),
            "[scan]\nlocaldrives = false\ncompressionfactor = .75\nexcludereadonly = false\nexcludehidden = "
            "false\n"
            "maxfilesize = 0\nnetworkdrives = false\nusbdrives = false\nfloppydrives = false\n"
            "cddrives = false\nincludefiles = *.doc\nexcludefiles = \nincludefolders = \nexcludefolders = " +
                longFolderList().toLower() +
                "\nexcludevirtualfolders = \nincludevirtualfolders = \n[other]\nextra = kept\n");
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // The settings file is a symbolic link to a file in another folder. A save from the options window
    // rewrites the file that the link leads to, through a copy beside it, and leaves the link and nothing
    // else; the next scan reads the saved values through the item that the main window made at its start.
    void linkedFileSurvivesASaveAndTheNextScan() {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString target = elsewhere.filePath("shared.ini");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[scan]\nlocaldrives = true\nincludevirtualfolders = favorites\n");
        file.close();
        QVERIFY(QFile::remove(pathOf("quorvane.ini")));
        QVERIFY(QFile::link(target, pathOf("quorvane.ini")));
        const auto removeLink = qScopeGuard([] { QFile::remove(pathOf("quorvane.ini")); });
        const std::unique_ptr<Quorvane> main = NewScanWindow();

        openOptions().Control<PushButton>("btnSave").click();
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList("Quorvane Options Saved."));
        QCOMPARE(QFileInfo(pathOf("quorvane.ini")).symLinkTarget(), target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 QByteArray("[scan]\nlocaldrives = false\nincludevirtualfolders = favorites\n"
                            "excludereadonly = false\nexcludehidden = false\nmaxfilesize = 0\n"
                            "networkdrives = false\nusbdrives = false\nfloppydrives = false\n"
                            "cddrives = false\nincludefiles = \nexcludefiles = \n"
                            "includefolders = \nexcludefolders = \nexcludevirtualfolders = \n"));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList("shared.ini"));
        QVERIFY(!QFile::exists(pathOf("tempsettings_del.ini")));
        QCOMPARE(application().ErrorLogTexts(), QStringList());

        main->ScanLocalDrives = true;
        main->btnScan_Action();
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList("Quorvane Options Saved."));
        QVERIFY(!seams->QuitCode.has_value());
        QCOMPARE(LabelText(*main, "Scanning"), QString("Estimate Completed"));
        QVERIFY(!main->ScanLocalDrives);
        QCOMPARE(main->IncludeVirtual, QStringList("favorites"));
    }

    // Settings files that a person edited by hand, that an older version wrote or that were damaged, saved
    // from the options window with every control changed: a fresh reader finds every value saved, and the
    // lines that the save does not store stay, lower-cased. A file that the person made read-only (no write
    // permission bit, whoever could write it all the same) stays as it was, and the save says it failed.
    // The next scan loads the saved values.
    void saveFromTheWindowIsReadBack_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("readOnly");
        const QByteArray other = "[Other]\nLocalDrives = TRUE\nMaxFileSize = 5\n";
        QTest::newRow("keys missing") << "[scan]\nLocalDrives = TRUE\n\n" + other << false << false;
        QTest::newRow("no section") << "LocalDrives = TRUE\n" + other << false << false;
        QTest::newRow("keys under another section") << other + "[scan]\ncompressionfactor = .75\n"
                                                    << false << false;
        QTest::newRow("empty file") << QByteArray() << false << false;
        QTest::newRow("a link") << "[scan]\nlocaldrives = true\n" + other << true << false;
        QTest::newRow("read-only") << "[scan]\nlocaldrives = true\n" + other << false << true;
        QTest::newRow("read-only behind a link") << "[scan]\nlocaldrives = true\n" + other << true << true;
    }

    void saveFromTheWindowIsReadBack() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, linked);
        QFETCH(bool, readOnly);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString target = linked ? elsewhere.filePath("shared.ini") : pathOf("quorvane.ini");
        QVERIFY(QFile::remove(pathOf("quorvane.ini")));
        const auto removeSettings = qScopeGuard([] { QFile::remove(pathOf("quorvane.ini")); });
        writeFileAt(target, contents);
        if (linked)
            QVERIFY(QFile::link(target, pathOf("quorvane.ini")));
        if (readOnly)
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        Editor& editor = Editor::Instance();
        changeEveryControl(editor);
        editor.Control<PushButton>("btnSave").click();

        if (linked)
            QCOMPARE(QFileInfo(pathOf("quorvane.ini")).symLinkTarget(), target);
        QVERIFY(!QFile::exists(pathOf("tempsettings_del.ini")));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
                 linked ? QStringList("shared.ini") : QStringList());
        const QByteArray saved = readFileAt(target);
        if (readOnly) {
            QCOMPARE(saved, contents);
            QCOMPARE(modeOf(target), 0444u);
            QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList("Quorvane Options could not be saved."));
            QVERIFY2(editor.serrordesc.endsWith(target + ": Permission denied"),
                     qPrintable(editor.serrordesc));
            QCOMPARE(application().ErrorLogTexts(), QStringList(14, editor.serrordesc + " in WriteINI()"));
            // The superuser may write a file without write permission and an ordinary user may not: the
            // person's read-only file is refused to both.
            RanAsOrdinaryUser();
            return;
        }
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList("Quorvane Options Saved."));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
        QCOMPARE(saved, saved.toLower());
        SettingsReader fresh;
        const FolderItemPtr settings = GetFolderItem(pathOf("quorvane.ini"));
        for (const auto& [key, value] : changedValues)
            QCOMPARE(fresh.Read(settings, "scan", key, "absent"), QString(value));
        if (!contents.isEmpty()) {
            QCOMPARE(fresh.Read(settings, "other", "localdrives", "absent"), QString("true"));
            QCOMPARE(fresh.Read(settings, "other", "maxfilesize", "absent"), QString("5"));
        }

        window->LoadScanOptions(settings);
        QVERIFY(!window->ScanLocalDrives);
        QVERIFY(window->ScanMappedDrives && window->ExcludeReadOnly && window->ExcludeHidden);
        QCOMPARE(window->MaxFileSize, 250.0 * 1048576);
        QCOMPARE(window->IncludeFiles, QStringList({"*.doc", "report*"}));
        QCOMPARE(window->IncludeVirtual, QStringList({"my documents", "desktop"}));
    }

    // The application folder lies on a small disk that is full, but for one page or for nothing, when the
    // options window saves. No write can complete its copy: the settings file stays as it was, byte for
    // byte, and no copy is left. With a page left each write's error reaches the log; on a disk with no room
    // at all the log lines are lost too.
    void diskFillsWhileSaving_data() {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<int>("logLines");
        QTest::newRow("one page left") << qint64(4096) << 14;
        QTest::newRow("nothing left") << qint64(0) << 0;
    }

    void diskFillsWhileSaving() {
        QFETCH(qint64, freeBytes);
        QFETCH(int, logLines);
        SmallDisk disk;
        if (!disk.Mounted())
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
        ApplicationFolderMove move(disk.Folder());
        application().WriteFile("quorvane.ini", fullSettings());
        const QByteArray before = application().ReadFile("quorvane.ini");
        QVERIFY(before.size() > 4096);
        Editor& editor = openOptions();
        QVERIFY(disk.FillLeaving(freeBytes));

        editor.SaveOptions(editor.INIFile);
        QCOMPARE(application().ReadFile("quorvane.ini"), before);
        QVERIFY(!QFile::exists(pathOf("tempsettings_del.ini")));
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), logLines);
        for (const QString& line : log)
            QVERIFY2(line.endsWith(" in WriteINI()") && line.contains("No space left"), qPrintable(line));
        QVERIFY(!editor.serrordesc.isEmpty());
        QCOMPARE(seams->ArgumentsOf("MsgBox"), QStringList("Quorvane Options could not be saved."));

        // Room again: the same window saves.
        disk.Empty();
        editor.SaveOptions(editor.INIFile);
        QCOMPARE(read("localdrives", "true"), QString("false"));
        QCOMPARE(seams->ArgumentsOf("MsgBox").last(), QString("Quorvane Options Saved."));
        verifyEveryKeyOnce(application().ReadFile("quorvane.ini"));
        delete &editor;
    }

    // The compression factor is read for every file and kept while the system tells of no change of the
    // file; changes that it does not tell of are seen within a tick of the coarse clock of scanning. The
    // settings path leads through a link to a folder, as an application folder reached through a link does.
    void compressionFactorSeesChangesNotToldOf_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("link above the file re-pointed") << "repoint";
        QTest::newRow("folder above the file swapped by renames") << "swap";
        QTest::newRow("file written through a shared memory map") << "map";
    }

    void compressionFactorSeesChangesNotToldOf() {
        QFETCH(QString, change);
        QTemporaryDir elsewhere;
        const QString first = elsewhere.filePath("first"), second = elsewhere.filePath("second");
        const QString link = elsewhere.filePath("link");
        for (const auto& [folder, factor] : {std::pair(first, ".50"), std::pair(second, ".90")}) {
            QVERIFY(QDir().mkdir(folder));
            QFile file(folder + "/quorvane.ini");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("[scan]\ncompressionfactor = ") + factor + "\n");
        }
        QVERIFY(QFile::link(first, link));
        const FolderItemPtr estimated = GetFolderItem(elsewhere.filePath("estimated.xyz"));
        QFile data(elsewhere.filePath("estimated.xyz"));
        QVERIFY(data.open(QIODevice::WriteOnly) && data.resize(1000));
        const FolderItemPtr saved = window->INIFile;
        window->INIFile = GetFolderItem(link + "/quorvane.ini");
        const auto restore = qScopeGuard([&] { window->INIFile = saved; });
        window->LoadCompressionRatios();
        QCOMPARE(window->GetEstimatedBackupSize(estimated), 500.0);
        QCOMPARE(window->GetEstimatedBackupSize(estimated), 500.0);

        if (change == "repoint") {
            QVERIFY(QFile::link(second, link + ".new"));
            QVERIFY(::rename(QFile::encodeName(link + ".new"), QFile::encodeName(link)) == 0);
        } else if (change == "swap") {
            QVERIFY(QDir().rename(first, first + ".old"));
            QVERIFY(QDir().rename(second, first));
        } else {
            const int fd = ::open(QFile::encodeName(first + "/quorvane.ini"), O_RDWR);
            const off_t length = ::lseek(fd, 0, SEEK_END);
            auto* bytes = static_cast<char*>(
                ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
            QVERIFY(bytes != MAP_FAILED);
            const std::string_view old = ".50";
            char* const factor = std::search(bytes, bytes + length, old.begin(), old.end());
            QVERIFY(factor != bytes + length);
            std::memcpy(factor, ".90", old.size());
            ::munmap(bytes, size_t(length));
            ::close(fd);
        }
        // A tick of scanning and more, measured on the clock the reader looks at.
        const int64_t start = CoarseNanoseconds();
        while (CoarseNanoseconds() - start < 2'000'000)
            window->GetEstimatedBackupSize(estimated);
        QCOMPARE(window->GetEstimatedBackupSize(estimated), 900.0);
    }
};

QUORVANE_TEST_MAIN(SettingsFaultsTest)
#include "test_faults_settings.moc"
