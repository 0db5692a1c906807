/*
 * Checks how scan settings are read from, written to and loaded out of an INI file, with real
 * files in the application's folder. Fixtures are written as raw bytes, then go through ReadINI,
 * WriteINI or LoadScanOptions, and the tests compare the answers, the bytes left on disk and the
 * error log. One main window and one options editor serve all the tests: the editor does the
 * writing, the window most of the reading and all the loading. What they share on disk is
 * quorvane.ini, which is deleted before each test and each data row, so a test that needs it must
 * first create it.
 */
#include "app/settings_keys.h"
#include "framework/core/names.h"
#include "framework/files/folder_item.h"
#include "main_window/quorvane.h"
#include "options_editor/editor.h"
#include "support/app_test_main.h"
#include "support/ending_program.h"
#include "support/recording_seams.h"

#include <memory>
#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace framework;

namespace {

TestApplication& application() {
    return TestApplication::Current();
}

// The name is appended straight to App::AppPath, so that path has to end with a separator. The
// file is written first and the item is fetched afterwards, so the item stands for a file that
// already exists.
FolderItemPtr fixture(const QString& name, const QByteArray& contents) {
    application().WriteFile(name, contents);
    return GetFolderItem(App::AppPath + name);
}

FolderItemPtr settingsFile(const QByteArray& contents) {
    return fixture("quorvane.ini", contents);
}

// The bytes of a literal, NUL bytes included.
template <size_t N> QByteArray bytes(const char (&literal)[N]) {
    // A string literal's array counts its closing NUL, so N - 1 drops just that one: "a\0b" is an
    // array of 4 and gives 3 bytes. Building the array from the pointer alone would stop at the
    // first NUL and give only "a".
    return QByteArray(literal, N - 1);
}

QByteArray megabyteOf(char c) {
    // 1 << 20 is 1048576 bytes, all the same character.
    return QByteArray(1 << 20, c);
}

void setModified(const QString& name, const QDateTime& when) {
    QFile file(App::AppPath + name);
    // QFile sets a file time only on an open file. ReadWrite opens it without emptying it, where
    // WriteOnly by itself would truncate the contents.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Rewrites a file in place: same inode, same size when the contents have the old length.
void overwrite(const QString& name, const QByteArray& contents) {
    QFile file(App::AppPath + name);
    // ReadWrite keeps the old bytes and writes over them from the start. Contents shorter than the
    // old ones would leave the old tail in place, so callers pass text of the same length.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(contents), contents.size());
}

} // namespace

// The window and editor live through all the tests, so flags, lists and sizes set by one test are
// still there in the next. A test that depends on a field's earlier value has to set it itself.
class SettingsFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Quorvane> window;
    // Reports its errors in its own serrordesc, while the window uses sErrordesc; tests that check
    // an error must look at the object that made the call.
    std::unique_ptr<Editor> editor;

    // The fallback is the word "default", which no fixture stores as a value. A result of
    // "default" therefore means that the key gave no value, and an empty result means that the
    // read failed.
    QString read(const FolderItemPtr& file, const QString& key, const QString& defaultValue = "default") {
        return window->ReadINI(file, "scan", key, defaultValue);
    }

  private slots:
    void initTestCase() {
        window = std::make_unique<Quorvane>();
        editor = std::make_unique<Editor>();
    }

    // Qt Test runs this before every test function and again before every data row. It resets the
    // log, both error texts and quorvane.ini only; fixtures with other names stay until a test
    // deletes or rewrites them.
    void init() {
        application().ClearErrorLog();
        QFile::remove(App::AppPath + "quorvane.ini");
        window->sErrordesc.clear();
        editor->serrordesc.clear();
    }

    // The rows pin down the reader's exact matching rules, including odd ones that existing
    // settings files may rely on. A change to the parser that looks harmless, such as trimming
    // blanks, changes the answer of several rows.
    void readerFindsSectionAndKey_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString byDefault = "default";
        QTest::newRow("empty file") << QByteArray() << "localdrives" << byDefault;
        QTest::newRow("no header") << QByteArray("localdrives = x\n") << "localdrives" << byDefault;
        QTest::newRow("key missing, file ends")
            << QByteArray("[scan]\nother = 1") << "localdrives" << byDefault;
        QTest::newRow("key missing, header follows")
            << QByteArray("[scan]\nother = 1\n[more]\nlocaldrives = x\n") << "localdrives" << byDefault;
        // The header is matched without regard to case and only by how the line begins, so
        // "[SCAN]" and "[scan] more" both open the section, while a blank in front of the bracket
        // prevents the match.
        QTest::newRow("header in capitals") << QByteArray("[SCAN]\nlocaldrives = x\n") << "localdrives"
                                            << "x";
        QTest::newRow("text after header") << QByteArray("[scan] more\nlocaldrives = x\n") << "localdrives"
                                           << "x";
        QTest::newRow("header after a blank")
            << QByteArray(" [scan]\nlocaldrives = x\n") << "localdrives" << byDefault;
        // Case is ignored when the key is looked up, yet the value comes back as stored: "TrUe" is
        // not lowered.
        QTest::newRow("key in capitals, value as stored")
            << QByteArray("[scan]\nLOCALDRIVES = TrUe\n") << "LocalDrives"
            << "TrUe";
        // The separator is the three characters blank, equals sign, blank. "localdrives=x" has
        // none, so the line gives no value and the default is returned.
        QTest::newRow("no blanks around =")
            << QByteArray("[scan]\nlocaldrives=x\n") << "localdrives" << byDefault;
        QTest::newRow("nothing after separator")
            << QByteArray("[scan]\nlocaldrives = \n") << "localdrives" << byDefault;
        // The first line that begins with the key settles the answer. Here it has no separator, so
        // the result is the default although the next line holds x.
        QTest::newRow("key alone") << QByteArray("[scan]\nlocaldrives\nlocaldrives = x\n") << "localdrives"
                                   << byDefault;
        // Only the text between the first and second separators counts: "localdrives = a = b"
        // splits into three parts and the middle one, a, is the value.
        QTest::newRow("two separators") << QByteArray("[scan]\nlocaldrives = a = b\n") << "localdrives"
                                        << "a";
        // A line belongs to the key if it merely begins with it, so "localdrivesmore = y" answers
        // for localdrives. A new key whose name begins with an existing key's name would hide that
        // key wherever its line comes first.
        QTest::newRow("key as a prefix")
            << QByteArray("[scan]\nlocaldrivesmore = y\nlocaldrives = x\n") << "localdrives"
            << "y";
        QTest::newRow("key line before header")
            << QByteArray("localdrives = early\n[scan]\n") << "localdrives" << byDefault;
        QTest::newRow("trailing blank kept") << QByteArray("[scan]\nlocaldrives = true \n") << "localdrives"
                                             << "true ";
        // Any header line ends the section, even another "[scan]". The search stops there and does
        // not go on into the second section.
        QTest::newRow("same header again")
            << QByteArray("[scan]\n[scan]\nlocaldrives = x\n") << "localdrives" << byDefault;
        QTest::newRow("first key line wins")
            << QByteArray("[scan]\nlocaldrives = a\nlocaldrives = b\n") << "localdrives"
            << "a";
        QTest::newRow("key in another section first")
            << QByteArray("[other]\nlocaldrives = o\n[scan]\nlocaldrives = s\n") << "localdrives"
            << "s";
        QTest::newRow("list value") << QByteArray("[scan]\nincludefiles = *.doc;*.xls\n") << "includefiles"
                                    << "*.doc;*.xls";
        // LF, CR LF and CR alone all end a line, and no carriage return stays in the value.
        QTest::newRow("crlf") << QByteArray("[scan]\r\nlocaldrives = x\r\n") << "localdrives"
                              << "x";
        QTest::newRow("cr") << QByteArray("[scan]\rlocaldrives = x\r") << "localdrives"
                            << "x";
        // The length 3 is given because the expected text holds a NUL, at which a plain C string
        // would end. In the first line the NUL sits inside the name, so that line does not match
        // localdrives.
        QTest::newRow("nul bytes") << bytes("[scan]\nlocal\0drives = n\nlocaldrives = a\0b\n")
                                   << "localdrives" << QString::fromUtf8("a\0b", 3);
        QTest::newRow("invalid utf-8")
            << QByteArray("[scan]\nlocaldrives = \xff\xfe!\n") << "localdrives" << DecodeName("\xff\xfe!");
        QTest::newRow("megabyte line before key")
            << QByteArray("[scan]\n" + megabyteOf('a') + "\nlocaldrives = x\n") << "localdrives"
            << "x";
        QTest::newRow("megabyte value") << QByteArray("[scan]\nlocaldrives = " + megabyteOf('v') + "\n")
                                        << "localdrives" << QString(megabyteOf('v'));
    }

    void readerFindsSectionAndKey() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(read(fixture("fixture.ini", contents), key), expected);
        // An absent section, key or value is an ordinary answer, so no row may leave a line in the
        // error log.
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // A file that does not exist counts as one without the key: the default comes back and nothing
    // is logged. An existing item that cannot be read is treated differently, as the next test
    // shows.
    void missingFileGivesDefaultSilently() {
        QCOMPARE(read(GetFolderItem(App::AppPath + "quorvane.ini"), "localdrives"), QString("default"));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void readErrorsGiveEmptyTextAndLogInTheCallersField() {
        // A folder under the file's name exists but cannot be read as a file, which forces a read
        // error without changing any permissions.
        QDir(App::AppPath).mkpath("folder.ini");
        const FolderItemPtr folder = GetFolderItem(App::AppPath + "folder.ini");
        QCOMPARE(read(folder, "localdrives"), QString());
        QCOMPARE(editor->ReadINI(nullptr, "scan", "localdrives", "default"), QString());
        QVERIFY(window->sErrordesc.contains("folder.ini"));
        QVERIFY(editor->serrordesc.startsWith("[NilObjectException] : Error (-1)"));
        // The window's failure comes first because its read ran first. Each line is the text left
        // in the caller's error field followed by the name of the method that failed.
        QCOMPARE(application().ErrorLogTexts(),
                 QStringList({window->sErrordesc + " in ReadINI()", editor->serrordesc + " in ReadINI()"}));
    }

    // Every key with the readers' default, but for the special folders to include: the default file scans
    // what a person backs up, their own folders, not the whole computer.
    void defaultFileHoldsEveryKeyWithItsDefault() {
        const FolderItemPtr file = GetFolderItem(QString(QUORVANE_SOURCE_DIR) + "/resources/quorvane.ini");
        QFile contents(file->AbsolutePath());
        QVERIFY(contents.open(QIODevice::ReadOnly));
        // With one separator to a line, the count equals the number of known keys only if no key
        // is missing, doubled or added. The loop below could not notice a missing line for a key
        // whose default is empty.
        QCOMPARE(contents.readAll().count(" = "), qsizetype(SettingsKeys::All.size()));
        for (const SettingsKey& key : SettingsKeys::All)
            if (QLatin1String(key.Name) != QLatin1String(SettingsKeys::includevirtualfolders.Name))
                QCOMPARE(read(file, key.Name, "absent"), QString(*key.Default ? key.Default : "absent"));
        QCOMPARE(read(file, "includevirtualfolders", "absent"), "my documents;my music;desktop;my pictures");
    }

    void readerSeesEveryChange() {
        // Both texts have the same length, so the file's size never gives a change away and the
        // reader has to notice it by other means.
        const QByteArray before = "[scan]\nlocaldrives = aaaa\n";
        const QByteArray after = "[scan]\nlocaldrives = bbbb\n";
        const FolderItemPtr file = settingsFile(before);
        QCOMPARE(read(file, "localdrives"), QString("aaaa"));
        overwrite("quorvane.ini", after);
        QCOMPARE(read(file, "localdrives"), QString("bbbb"));

        // A file last changed long ago: the reader may keep its lines, but a new time stamp shows a change.
        const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
        overwrite("quorvane.ini", before);
        // The stamp is set after the rewrite, because writing would move it back to the present.
        setModified("quorvane.ini", longAgo);
        QCOMPARE(read(file, "localdrives"), QString("aaaa"));
        overwrite("quorvane.ini", after);
        setModified("quorvane.ini", longAgo.addSecs(1));
        QCOMPARE(read(file, "localdrives"), QString("bbbb"));

        // Another file renamed into place with the same size and time stamp: a new identity.
        application().WriteFile("replacement.ini", before);
        // This is the stamp quorvane.ini was last given. Size and time now agree with what the
        // reader saw before, and only the file itself differs.
        setModified("replacement.ini", longAgo.addSecs(1));
        // QFile::rename refuses to replace an existing file, so the old one must be removed first.
        QVERIFY(QFile::remove(App::AppPath + "quorvane.ini"));
        QVERIFY(QFile::rename(App::AppPath + "replacement.ini", App::AppPath + "quorvane.ini"));
        QCOMPARE(read(file, "localdrives"), QString("aaaa"));

        // The value again has four letters, so the size stays the same; a read straight after the
        // editor's own write must still show it.
        editor->WriteINI(file, "scan", "localdrives", "cccc");
        QCOMPARE(read(file, "localdrives"), QString("cccc"));
    }

    // On a file system that keeps whole seconds (ext2, ext3) a rewrite within the same second leaves the
    // time stamp as it was: such a file is read anew until its second is well past.
    void readerSeesChangesWithinAWholeSecondStamp() {
        const FolderItemPtr file = settingsFile("[scan]\nlocaldrives = aaaa\n");
        // Taking whole seconds drops the fraction. One second less than now puts the stamp between
        // one and two seconds back, still too recent for the reader to rely on lines it has kept.
        const QDateTime second = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 1);
        setModified("quorvane.ini", second);
        QCOMPARE(read(file, "localdrives"), QString("aaaa"));
        overwrite("quorvane.ini", "[scan]\nlocaldrives = bbbb\n");
        // Restores the very stamp the first read saw, so time, size and file are all unchanged and
        // only a fresh read can find bbbb.
        setModified("quorvane.ini", second);
        QCOMPARE(read(file, "localdrives"), QString("bbbb"));
    }

    // What is stored is what the reader finds: the key's line of the [scan] section, the only section read,
    // made when it is missing; every other line stays, lower-cased.
    void writerStoresTheKeyInTheScanSection_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        // The whole file is lowered, not just the changed line: the header, the value and even the
        // line without a separator. Empty lines stay where they were.
        QTest::newRow("four lines") << QByteArray("[SCAN]\nlocaldrives = TRUE\n\nNo Separator Here\n")
                                    << "localdrives"
                                    << "FALSE"
                                    << QByteArray("[scan]\nlocaldrives = false\n\nno separator here\n");
        QTest::newRow("key missing, file ends")
            << QByteArray("[Scan]\nLocalDrives = True\n") << "networkdrives"
            << "x" << QByteArray("[scan]\nlocaldrives = true\nnetworkdrives = x\n");
        // The new line goes after the section's last line that is not empty, so "c = 3" follows "a
        // = 1" and the two empty lines still stand before the next header.
        QTest::newRow("key missing, empty lines and a header follow")
            << QByteArray("[scan]\na = 1\n\n\n[Other]\nB = 2\n") << "c"
            << "3" << QByteArray("[scan]\na = 1\nc = 3\n\n\n[other]\nb = 2\n");
        QTest::newRow("empty section") << QByteArray("[scan] Options\n[other]\n") << "c"
                                       << "3" << QByteArray("[scan] options\nc = 3\n[other]\n");
        // Lines before any header or under another one do not count, so "c = 1" and "c = 2" are
        // left alone and a new [scan] section is added at the end.
        QTest::newRow("no section") << QByteArray("C = 1\n[Other]\nc = 2\n\n") << "c"
                                    << "3" << QByteArray("c = 1\n[other]\nc = 2\n\n[scan]\nc = 3\n");
        QTest::newRow("empty file") << QByteArray() << "c"
                                    << "3" << QByteArray("[scan]\nc = 3\n");
        QTest::newRow("two sections")
            << QByteArray("[scan]\nmaxfilesize = 1\n[Other]\nMAXFILESIZE = 2\n") << "maxfilesize"
            << "250" << QByteArray("[scan]\nmaxfilesize = 250\n[other]\nmaxfilesize = 2\n");
        QTest::newRow("only under another section")
            << QByteArray("[other]\nmaxfilesize = 2\n[scan]\na = 1\n") << "maxfilesize"
            << "250" << QByteArray("[other]\nmaxfilesize = 2\n[scan]\na = 1\nmaxfilesize = 250\n");
        // The section ends at the repeated header, as it does for the reader. The key is therefore
        // made in the first section; changing the second line instead would store a value the
        // reader never reaches.
        QTest::newRow("header repeated")
            << QByteArray("[scan]\n[Scan]\nmaxfilesize = 2\n") << "maxfilesize"
            << "250" << QByteArray("[scan]\nmaxfilesize = 250\n[scan]\nmaxfilesize = 2\n");
        // The first line in the section that begins with the key is replaced whole, here the bare
        // "usbdrives". Later lines that would match too stay as they are, since the reader stops
        // at the first.
        QTest::newRow("before the header, key alone, key as prefix")
            << QByteArray("usbdrives = a\n[scan]\nusbdrives\nusbdrivesmore = b\nusbdrives=c\n") << "USBDRIVES"
            << "TRUE"
            << QByteArray("usbdrives = a\n[scan]\nusbdrives = true\nusbdrivesmore = b\nusbdrives=c\n");
        QTest::newRow("list value") << QByteArray("[scan]\nincludefiles = \n") << "includefiles"
                                    << "*.DOC;My Files"
                                    << QByteArray("[scan]\nincludefiles = *.doc;my files\n");
        QTest::newRow("no line end at the end") << QByteArray("[scan]\nA = 1") << "b"
                                                << "2" << QByteArray("[scan]\na = 1\nb = 2\n");
        // Line ends are rewritten as a plain LF throughout, whatever the file used before.
        QTest::newRow("crlf") << QByteArray("[scan]\r\nlocaldrives = TRUE\r\n\r\nX = Y\r\n") << "localdrives"
                              << "false" << QByteArray("[scan]\nlocaldrives = false\n\nx = y\n");
        QTest::newRow("nul bytes") << bytes("[scan]\nA\0B = C\0D\nlocaldrives = true\n") << "localdrives"
                                   << "false" << bytes("[scan]\na\0b = c\0d\nlocaldrives = false\n");
        // Bytes that are not valid UTF-8 must come through unchanged. Decoding the file to text
        // and encoding it again would put replacement characters in their place.
        QTest::newRow("invalid utf-8")
            << QByteArray("[scan]\nNAME = \xff\xc3(\xe9\nlocaldrives = true\n") << "localdrives"
            << "false" << QByteArray("[scan]\nname = \xff\xc3(\xe9\nlocaldrives = false\n");
        QTest::newRow("megabyte line")
            << QByteArray("[scan]\n" + megabyteOf('A') + "\nlocaldrives = true\n") << "localdrives"
            << "false" << QByteArray("[scan]\n" + megabyteOf('a') + "\nlocaldrives = false\n");
    }

    void writerStoresTheKeyInTheScanSection() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        const FolderItemPtr file = settingsFile(contents);
        // The section argument has no effect: even with "ignored" the key lands in [scan].
        editor->WriteINI(file, "ignored", key, value);
        QCOMPARE(application().ReadFile("quorvane.ini"), expected);
        QCOMPARE(read(file, key), value.toLower());
        // The new contents are built in this second file, which takes the settings file's name at
        // the end, so none may be left over.
        QVERIFY(!QFile::exists(App::AppPath + "tempsettings_del.ini"));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // The file handed in supplies the contents, but the result is always stored as quorvane.ini,
    // and the source disappears under its old name.
    void writerTakesTheSettingsFilesName() {
        const FolderItemPtr other = fixture("other.ini", "[scan]\nlocaldrives = true\n");
        editor->WriteINI(other, "scan", "localdrives", "false");
        QCOMPARE(application().ReadFile("quorvane.ini"), QByteArray("[scan]\nlocaldrives = false\n"));
        QVERIFY(!QFile::exists(App::AppPath + "other.ini"));
    }

    void failedWriteKeepsTheSettingsFile_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("fileName");
        // A folder where the copy or the replacement must go makes that step fail.
        QTest::newRow("copy cannot be created") << "tempsettings_del.ini"
                                                << "quorvane.ini";
        QTest::newRow("rename fails") << "quorvane.ini"
                                      << "other.ini";
    }

    void failedWriteKeepsTheSettingsFile() {
        QFETCH(QString, obstacle);
        QFETCH(QString, fileName);
        const QByteArray contents = "[SCAN]\nlocaldrives = TRUE\n";
        const FolderItemPtr file = fixture(fileName, contents);
        // The inner folder makes the obstacle non-empty, so a plain delete or rename cannot clear
        // it out of the way.
        QVERIFY(QDir(App::AppPath).mkpath(obstacle + "/inside"));
        editor->WriteINI(file, "scan", "localdrives", "false");
        // The obstacle has to go before the checks: QFile::exists is true for a folder too, and
        // the QFile::remove in init could not delete one named quorvane.ini.
        QVERIFY(QDir(App::AppPath + obstacle).removeRecursively());
        // Even the capitals are as before, which shows that the original was not touched by the
        // lowering.
        QCOMPARE(application().ReadFile(fileName), contents);
        QVERIFY(!QFile::exists(App::AppPath + "tempsettings_del.ini"));
        QVERIFY(!editor->serrordesc.isEmpty());
        QCOMPARE(application().ErrorLogTexts(), QStringList(editor->serrordesc + " in WriteINI()"));
        // Needed for other.ini, which init does not delete.
        QFile::remove(App::AppPath + fileName);
    }

    void writeWithoutSettingsFileCreatesNone() {
        editor->WriteINI(GetFolderItem(App::AppPath + "quorvane.ini"), "scan", "localdrives", "false");
        editor->WriteINI(nullptr, "scan", "localdrives", "false");
        QVERIFY(!QFile::exists(App::AppPath + "quorvane.ini"));
        QVERIFY(!QFile::exists(App::AppPath + "tempsettings_del.ini"));
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), 2);
        QVERIFY(log[0].endsWith(" in WriteINI()"));
        // The error field keeps only the latest failure, the one for the null file, so the first
        // log line can be checked only by its ending.
        QCOMPARE(log[1], editor->serrordesc + " in WriteINI()");
    }

    // Only the word true, in any mix of case, sets a flag. Everything else on the line clears it,
    // "1", "yes" and "true " with its trailing blank included; without a line the key's own
    // default decides.
    void loadSetsFlagsToTheFilesAnswer_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("scanLocalDrives");
        QTest::newRow("TRUE") << QByteArray("localdrives = TRUE") << true;
        QTest::newRow("True") << QByteArray("localdrives = True") << true;
        QTest::newRow("true") << QByteArray("localdrives = true") << true;
        QTest::newRow("false") << QByteArray("localdrives = false") << false;
        QTest::newRow("yes") << QByteArray("localdrives = yes") << false;
        QTest::newRow("1") << QByteArray("localdrives = 1") << false;
        QTest::newRow("true and a blank") << QByteArray("localdrives = true ") << false;
        QTest::newRow("no line: default true") << QByteArray() << true;
    }

    void loadSetsFlagsToTheFilesAnswer() {
        QFETCH(QByteArray, line);
        QFETCH(bool, scanLocalDrives);
        // Starting once from false and once from true shows that the load really assigns the
        // flags; with one start value, a flag left alone could pass by chance.
        for (const bool before : {false, true}) {
            window->ScanLocalDrives = before;
            window->ScanMappedDrives = before;
            window->LoadScanOptions(settingsFile("[scan]\n" + line + "\n"));
            QCOMPARE(window->ScanLocalDrives, scanLocalDrives);
            // The file has no networkdrives line, so this flag takes its default, false.
            QCOMPARE(window->ScanMappedDrives, false);
        }
    }

    // A read that fails gives the empty text, which no flag's default is: every flag keeps its value.
    void loadKeepsFlagsWhenReadsFail() {
        // The folder exists, so the load gets past its check for a missing file and fails in the
        // single reads instead.
        QVERIFY(QDir(App::AppPath).mkpath("unreadable.ini"));
        const FolderItemPtr unreadable = GetFolderItem(App::AppPath + "unreadable.ini");
        bool* const flags[] = {&window->ScanLocalDrives, &window->ScanMappedDrives, &window->ScanFloppyDrives,
                               &window->ScanUSBDrives,   &window->ExcludeReadOnly,  &window->ExcludeHidden};
        for (const bool before : {false, true}) {
            for (bool* flag : flags)
                *flag = before;
            window->LoadScanOptions(unreadable);
            for (bool* flag : flags)
                QCOMPARE(*flag, before);
        }
        const QStringList log = application().ErrorLogTexts();
        QVERIFY(!log.isEmpty());
        for (const QString& line : log)
            QVERIFY2(line.endsWith(" in ReadINI()"), qPrintable(line));
        QVERIFY(QDir(App::AppPath + "unreadable.ini").removeRecursively());
    }

    void loadFillsEveryField() {
        // Lists are split at each semicolon and empty parts are kept, so "b;;c" gives three
        // entries. The size is given in units of 1048576 bytes: 10 becomes 10485760.
        window->LoadScanOptions(settingsFile("[scan]\nlocaldrives = false\nnetworkdrives = true\n"
                                             "floppydrives = true\nusbdrives = true\ncddrives = true\n"
                                             "includefiles = *.doc;*.xls\nexcludefiles = a\n"
                                             "includefolders = b;;c\nexcludefolders = d\n"
                                             "includevirtualfolders = my documents;desktop\n"
                                             "excludevirtualfolders = temporary\nexcludereadonly = TRUE\n"
                                             "excludehidden = True\nmaxfilesize = 10\n"));
        QCOMPARE(window->ScanLocalDrives, false);
        QCOMPARE(window->ScanMappedDrives, true);
        QCOMPARE(window->ScanFloppyDrives, true);
        QCOMPARE(window->ScanUSBDrives, true);
        QCOMPARE(window->IncludeFiles, QStringList({"*.doc", "*.xls"}));
        QCOMPARE(window->ExcludeFiles, QStringList({"a"}));
        QCOMPARE(window->IncludeFolders, QStringList({"b", "", "c"}));
        QCOMPARE(window->ExcludeFolders, QStringList({"d"}));
        QCOMPARE(window->IncludeVirtual, QStringList({"my documents", "desktop"}));
        QCOMPARE(window->ExcludeVirtual, QStringList({"temporary"}));
        QCOMPARE(window->ExcludeReadOnly, true);
        QCOMPARE(window->ExcludeHidden, true);
        QCOMPARE(window->MaxFileSize, 10485760.0);

        // A second scan after the options window saved other values takes them all, flags included.
        const FolderItemPtr file = GetFolderItem(App::AppPath + "quorvane.ini");
        for (const char* key :
             {"networkdrives", "floppydrives", "usbdrives", "excludereadonly", "excludehidden"})
            editor->WriteINI(file, "scan", key, "FALSE");
        // Writing an empty value leaves the key with nothing after its separator. The load must
        // turn that into a list with no entries, not a list holding one empty text.
        for (const char* key : {"includefiles", "excludefiles", "includefolders", "excludefolders",
                                "includevirtualfolders", "excludevirtualfolders"})
            editor->WriteINI(file, "scan", key, "");
        editor->WriteINI(file, "scan", "maxfilesize", "0");
        window->LoadScanOptions(file);
        QCOMPARE(window->ScanMappedDrives, false);
        QCOMPARE(window->ScanFloppyDrives, false);
        QCOMPARE(window->ScanUSBDrives, false);
        QCOMPARE(window->ExcludeReadOnly, false);
        QCOMPARE(window->ExcludeHidden, false);
        for (const QStringList* list :
             {&window->IncludeFiles, &window->ExcludeFiles, &window->IncludeFolders, &window->ExcludeFolders,
              &window->IncludeVirtual, &window->ExcludeVirtual})
            QCOMPARE(*list, QStringList());
        QCOMPARE(window->MaxFileSize, 0.0);
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // The number is multiplied by 1048576 and may have a fraction: 1.5 gives 1572864. Text that is
    // no number, an empty value and a missing line all give 0.
    void loadConvertsMaxFileSize_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<double>("bytes");
        QTest::newRow("0") << QByteArray("maxfilesize = 0") << 0.0;
        QTest::newRow("10") << QByteArray("maxfilesize = 10") << 10485760.0;
        QTest::newRow("1.5") << QByteArray("maxfilesize = 1.5") << 1572864.0;
        QTest::newRow("00") << QByteArray("maxfilesize = 00") << 0.0;
        QTest::newRow("0.0") << QByteArray("maxfilesize = 0.0") << 0.0;
        QTest::newRow("letters") << QByteArray("maxfilesize = lots") << 0.0;
        QTest::newRow("empty") << QByteArray("maxfilesize = ") << 0.0;
        QTest::newRow("no line") << QByteArray() << 0.0;
    }

    void loadConvertsMaxFileSize() {
        QFETCH(QByteArray, line);
        QFETCH(double, bytes);
        // No row expects 123, so a load that left the field alone would fail in every row.
        window->MaxFileSize = 123;
        window->LoadScanOptions(settingsFile("[scan]\n" + line + "\n"));
        QCOMPARE(window->MaxFileSize, bytes);
    }

    void loadWithoutSettingsFileQuits() {
        RecordingSeams& seams = RecordingSeams::Install();
        window->ScanLocalDrives = false;
        window->IncludeFiles = {"kept"};
        EndingProgram program;
        window->LoadScanOptions(GetFolderItem(App::AppPath + "quorvane.ini"));
        QCOMPARE(seams.ArgumentsOf("MsgBox"),
                 QStringList("Fatal Error: Setup File missing...exiting program!"));
        QCOMPARE(seams.QuitCode, std::optional<int>(1));
        QCOMPARE(program.Run(), 1);
        // The load gives up before it assigns anything, so the values set above are still there.
        QCOMPARE(window->ScanLocalDrives, false);
        QCOMPARE(window->IncludeFiles, QStringList("kept"));

        // A null item takes another path: the error is caught and logged under LoadScanOptions.
        // The log holds just this one line, so the missing file before it was reported by the
        // message box alone.
        window->LoadScanOptions(nullptr);
        QCOMPARE(application().ErrorLogTexts(), QStringList(window->sErrordesc + " in LoadScanOptions()"));
        QCOMPARE(window->IncludeFiles, QStringList("kept"));
        framework::SetSeams(nullptr);
    }
};

QUORVANE_TEST_MAIN(SettingsFileTest)
#include "test_settings_file.moc"
