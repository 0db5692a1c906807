/*
 * Checks the framework's file layer against the real file system: name conversion, folder items
 * and their listings, streams and logs, volumes, special folders, bundles and file watches.
 * Fixtures are mostly made with plain system calls on raw byte paths, so that names which are not
 * UTF-8 can be made and results are read back without the code under test. All of them lie below
 * one temporary folder that is not emptied between tests, so a new test needs file names of its
 * own. Data-driven tests take their rows from the function of the same name ending in _data.
 */
#include "framework/core/date.h"
#include "framework/core/errors.h"
#include "framework/core/names.h"
#include "framework/files/binary_stream.h"
#include "framework/files/change_epoch.h"
#include "framework/files/file_watch.h"
#include "framework/files/folder_item.h"
#include "framework/files/item_info.h"
#include "framework/files/line_log.h"
#include "framework/files/mount_table.h"
#include "framework/files/platform_functions.h"
#include "framework/files/standard_folders.h"
#include "framework/files/text_stream.h"
#include "framework/files/volume_parms.h"
#include "framework/files/volumes.h"
#include "framework/widgets/application.h"
#include "support/waiting.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace framework;

namespace {

// Takes the path as raw bytes, so any name can be made. An existing file is emptied and written in
// place, not replaced: it stays the same file under all its hard links, which the file watch test
// depends on.
void writeFile(const QByteArray& path, const QByteArray& content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);
}

// Gives an empty array for a file that cannot be opened too, so a comparison with empty content
// does not prove that the file exists.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Items are numbered from 1 up to and including Count().
QStringList entryNames(const FolderItemPtr& folder) {
    QStringList names;
    for (int i = 1; i <= folder->Count(); ++i)
        names << folder->Item(i)->Name();
    return names;
}

// Runs the body on a thread that has given up root's right to read every folder (capabilities are per
// thread on Linux), so permission checks apply to it as to any user.
template <class Body> void withoutReadOverride(Body body) {
    // The thread is joined before the function returns, so the body may use the caller's locals by
    // reference, and the caller's own thread keeps its rights. An exception that left the body
    // would end the process through std::terminate, so the body must catch what it expects.
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 of the capability interface passes two 32-bit halves, hence two elements. Both
        // capabilities cleared below have low numbers and lie in the first half; a pid of 0 in the
        // header means the calling thread.
        __user_cap_data_struct data[2] = {};
        syscall(SYS_capget, &header, data);
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header, data);
        body();
    }).join();
}

// Gives an environment variable another value for as long as the object lives. A null value unsets
// the variable, whereas an empty one that is not null sets it to nothing. The name is kept as a
// pointer, so it has to outlive the object, as a string literal does.
class EnvironmentOverride {
  public:
    EnvironmentOverride(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name)) {
        had_ = qEnvironmentVariableIsSet(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentOverride() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    QByteArray saved_;
    // Tells a variable that was not set from one that was set but empty, so that the destructor
    // leaves behind the same state as before.
    bool had_ = false;
};

} // namespace

class TestFrameworkFiles : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QByteArray root_; // the fixture folder, without a trailing "/"

    QString path(const char* name) const { return QString::fromUtf8(root_ + '/' + name); }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Links on the way to the temporary folder are resolved here, because items report
        // resolved paths: with an unresolved root the path comparisons would fail wherever the
        // system's temporary folder is itself reached through a link.
        root_ = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath());
    }

    void names_roundTripAnyBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("plain name.txt") << true;
        QTest::newRow("two, three and four bytes")
            << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80") << true;
        QTest::newRow("lone continuation and lead bytes") << QByteArray("a\x80z\xff\xfe") << false;
        // Runs just below, at and just above eight bytes catch slips at the edges of a conversion
        // that handles plain ASCII in blocks of eight.
        QTest::newRow("ascii runs of seven, eight and nine around others")
            << QByteArray("abcdefg\xc3\xa9"
                          "abcdefgh\x80"
                          "abcdefghi\xf0\x9f\x98\x80"
                          "abcdefghijklmnopq")
            << false;
        QTest::newRow("truncated sequence") << QByteArray("x\xe2\x82") << false;
        // Decoded carelessly, C0 AF gives 0x2F, which is "/": a separator would appear in a name
        // that has none. The bytes must be treated as invalid instead.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        // These three bytes would stand for U+D800, half of a surrogate pair, which UTF-8 does not
        // allow.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        // Would decode to U+110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QByteArray everyByte;
        for (int b = 0; b < 256; ++b)
            everyByte.append(char(b));
        QTest::newRow("every byte") << everyByte << false;
        // The fixed seed gives the same noise in every run, so a failing row can be repeated. For
        // these rows `valid` being false only means that the comparison with Qt's decoding is left
        // out.
        QRandomGenerator random(1904);
        for (int row = 0; row < 20; ++row) {
            QByteArray noise(64, Qt::Uninitialized);
            for (char& c : noise)
                c = char(random.bounded(256));
            QTest::newRow(qPrintable(QStringLiteral("noise %1").arg(row))) << noise << false;
        }
    }

    void names_roundTripAnyBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const QString text = DecodeName(bytes);
        QCOMPARE(EncodeName(text), bytes);
        // Only valid text can be compared with Qt's decoding, because fromUtf8 puts a replacement
        // character where a byte is invalid and so loses it.
        if (valid)
            QCOMPARE(text, QString::fromUtf8(bytes));
    }

    void names_invalidBytesBecomeEscapes() {
        // An invalid byte b becomes the lone low surrogate U+DC00 + b, here 0xFF to U+DCFF. Valid
        // UTF-8 never decodes to a lone surrogate, so an escape cannot be mistaken for a real
        // character.
        QCOMPARE(DecodeName("a\xff"), QString::fromUtf16(u"a\xdcff"));
        // Each byte of a cut-off sequence is escaped on its own.
        QCOMPARE(DecodeName("\xe2\x82"), QString::fromUtf16(u"\xdce2\xdc82"));
        QCOMPARE(DecodeName("\xf0\x9f\x98\x80"), QString::fromUtf8("\xf0\x9f\x98\x80"));
        // U+D800 is a surrogate but not one of the escapes, so it is written as EF BF BD, the
        // UTF-8 form of the replacement character U+FFFD.
        QCOMPARE(EncodeName(QString::fromUtf16(u"\xd800")),
                 QByteArray("\xef\xbf\xbd")); // no byte stands for it
    }

    void item_lookUpByNameAndPath() {
        // GetFolderItem looks up a relative or empty name from this folder, so it has to be set
        // before the lookups below.
        Application::SetApplicationFolder(QString::fromUtf8(root_));
        writeFile(root_ + "/settings.ini", "x");
        QCOMPARE(GetFolderItem(QString())->AbsolutePath(), QString::fromUtf8(root_ + '/'));
        QVERIFY(GetFolderItem("settings.ini")->Exists());
        QCOMPARE(GetFolderItem("settings.ini")->AbsolutePath(), path("settings.ini"));
        // GetFolderItemAtPath does not fall back on the application folder: an empty path or a
        // bare name gives an item that does not exist, not a null pointer.
        QVERIFY(!GetFolderItemAtPath(QString())->Exists());
        QVERIFY(!GetFolderItemAtPath("settings.ini")->Exists());
        QCOMPARE(GetFolderItem("/")->AbsolutePath(), QString("/"));
        QVERIFY(!GetFolderItem("/")->Parent());
        QCOMPARE(GetFolderItem("settings.ini")->Parent()->AbsolutePath(), QString::fromUtf8(root_ + '/'));
        QCOMPARE(GetFolderItem(QString::fromUtf8(root_))->Child("settings.ini")->Name(),
                 QString("settings.ini"));
    }

    void item_attributes() {
        QVERIFY(QDir().mkpath(path("attributes/folder")));
        writeFile(root_ + "/attributes/five.txt", "12345");
        writeFile(root_ + "/attributes/.hidden", "");
        writeFile(root_ + "/attributes/readonly", "r");
        QVERIFY(::symlink("folder", (root_ + "/attributes/link").constData()) == 0);

        const auto file = GetFolderItem(path("attributes/five.txt"));
        QVERIFY(file->Exists() && !file->Directory() && !file->Alias());
        QCOMPARE(file->Length(), int64_t(5));
        QVERIFY(file->Visible() && !file->Locked());
        QVERIFY(!GetFolderItem(path("attributes/.hidden"))->Visible());

        ::chmod((root_ + "/attributes/readonly").constData(), 0444);
        QVERIFY(GetFolderItem(path("attributes/readonly"))->Locked());

        const auto folder = GetFolderItem(path("attributes/folder"));
        QVERIFY(folder->Directory());
        QCOMPARE(folder->Length(), int64_t(0));
        QCOMPARE(folder->AbsolutePath(), path("attributes/folder/"));

        // The second argument false asks for the link itself. Without it, as for `target` below,
        // the link is followed and the item carries the target's path.
        const auto link = GetFolderItem(path("attributes/link"), false);
        QVERIFY(link->Alias() && !link->Directory());
        QCOMPARE(link->AbsolutePath(), path("attributes/link"));
        QCOMPARE(link->Length(), int64_t(6)); // the link's own text, "folder"
        QCOMPARE(link->Count(), 0);
        const auto target = GetFolderItem(path("attributes/link"));
        QVERIFY(target->Directory() && !target->Alias());
        QCOMPARE(target->AbsolutePath(), path("attributes/folder/"));
        QCOMPARE(link->TrueItem()->AbsolutePath(), path("attributes/folder/"));
        QCOMPARE(GetFolderItem(path("attributes/link/"))->AbsolutePath(), path("attributes/folder/"));
        // Two items on the same file system share the volume reference and are told apart by their
        // inode numbers.
        QCOMPARE(file->VolumeReference(), folder->VolumeReference());
        QVERIFY(file->Inode() != folder->Inode());
    }

    void item_lengthBeyondFourGigabytes() {
        // The cast comes before the shift because 5 << 30 does not fit into a 32-bit int. The
        // result, 5368709120, is beyond what 32 bits hold, and ftruncate reaches that length
        // without writing any data.
        const int64_t length = int64_t(5) << 30;
        const int fd = ::open((root_ + "/sparse").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::ftruncate(fd, length) == 0);
        ::close(fd);
        QCOMPARE(GetFolderItem(path("sparse"))->Length(), length);
    }

    void item_modificationDateKeepsNanoseconds() {
        writeFile(root_ + "/dated", "");
        // The first entry is the access time, the second the modification time. They differ, so
        // reading the wrong one would be noticed.
        const timespec times[2] = {{1700000000, 0}, {1700000000, 123456789}};
        QVERIFY(::utimensat(AT_FDCWD, (root_ + "/dated").constData(), times, 0) == 0);
        const double expected = FromUnixTime(1700000000.123456789);
        // A double near 1.7e9 moves in steps of about 2.4e-7, so nanoseconds cannot survive
        // exactly and a small tolerance is needed. The next check rules out a date cut to whole
        // seconds, which would be 0.12 off.
        QVERIFY(qAbs(GetFolderItem(path("dated"))->ModificationDate() - expected) < 1e-6);
        QVERIFY(qAbs(GetFolderItem(path("dated"))->ModificationDate() - FromUnixTime(1700000000)) > 0.1);
        QVERIFY_THROWS_EXCEPTION(IOException, GetFolderItem(path("missing"))->ModificationDate());
    }

    void item_changes() {
        const auto folder = GetFolderItem(path("changes"));
        folder->CreateAsFolder();
        QVERIFY(folder->Directory());
        QVERIFY_THROWS_EXCEPTION(IOException, folder->CreateAsFolder());
        writeFile(root_ + "/changes/old", "o");
        const auto file = folder->Child("old");
        // Rename and MoveTo change the item as well as the disk: the same object goes on to stand
        // for the file under its new name and then in its new folder.
        file->Rename("new");
        QCOMPARE(file->Name(), QString("new"));
        QVERIFY(file->Exists() && !folder->Child("old")->Exists());
        const auto inner = folder->Child("inner");
        inner->CreateAsFolder();
        file->MoveTo(inner);
        QCOMPARE(file->AbsolutePath(), path("changes/inner/new"));
        QVERIFY(GetFolderItem(path("changes/inner/new"))->Exists());
        // Delete does not empty a folder first; it succeeds further down once the file inside is
        // gone.
        QVERIFY_THROWS_EXCEPTION(IOException, inner->Delete()); // not empty
        file->Delete();
        QVERIFY(!file->Exists());
        QVERIFY_THROWS_EXCEPTION(IOException, file->Delete());
        inner->Delete();
        QVERIFY(!inner->Exists());
        QVERIFY_THROWS_EXCEPTION(IOException, GetFolderItemAtPath(QString())->Delete());
    }

    void listing_sortedByBytesWithoutResolution() {
        const QByteArray folder = root_ + "/listing";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        for (const char* name : {"b", "a", "B", "caf\xc3\xa9", "\xff-raw"})
            writeFile(folder + '/' + name, "1");
        QVERIFY(::mkdir((folder + "/sub").constData(), 0755) == 0);
        QVERIFY(::symlink("sub", (folder + "/link").constData()) == 0);

        const auto item = GetFolderItem(path("listing"));
        // Order by byte value: "B" (0x42) comes before "a" (0x61), and the raw 0xFF after every
        // other name. The positions used below follow from it: 5 is the link, 6 the subfolder and
        // 7 the raw name.
        QCOMPARE(entryNames(item),
                 QStringList({"B", "a", "b", "caf\u00e9", "link", "sub", DecodeName("\xff-raw")}));
        QCOMPARE(item->Item(6)->AbsolutePath(), path("listing/sub/"));
        // Entries of a listing are not followed, unlike a lookup by path: the link stays an alias
        // even though it points to a folder.
        QVERIFY(item->Item(5)->Alias() && !item->Item(5)->Directory());
        const auto raw = item->Item(7);
        QCOMPARE(raw->NativePath(), folder + "/\xff-raw");
        raw->TrueItem()->Delete(); // the escaped name finds the file on disk again
        QVERIFY(::access((folder + "/\xff-raw").constData(), F_OK) != 0);
        // With seven entries the valid numbers are 1 to 7, so 0 and 8 are the nearest ones
        // outside.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, item->Item(0));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, item->Item(8));
        // A plain file counts no entries and does not throw, whereas a missing folder does.
        QCOMPARE(GetFolderItem(path("listing/a"))->Count(), 0);
    }

    // An alias is followed to the target's own path, every link on the way resolved as realpath resolves
    // it; a link that leads nowhere keeps its own path.
    void aliasResolvesToTheTargetsOwnPath() {
        const QByteArray folder = root_ + "/aliases";
        // Parents come before their children, as mkdir makes one level at a time; the empty string
        // makes the test's own folder.
        for (const char* sub : {"", "/real", "/real/in\xff", "/real/in\xff/deep"})
            QVERIFY(::mkdir((folder + sub).constData(), 0755) == 0);
        writeFile(folder + "/real/in\xff/deep/file", "1");
        // `link` is where the link is made, `lookUp` the path by which it is then asked for, which
        // may lead through links of earlier rows, so the order of the rows matters. "/toLink/up"
        // goes from toLink to toReal to real, and real/up then leads to real/in\xff.
        const struct {
            const char* link;
            const char* target;
            const char* lookUp;
        } links[] = {
            {"/toReal", "real", "/toReal"},
            {"/toFile", "real/in\xff/deep/file", "/toFile"},
            {"/toLink", "toReal", "/toLink"},
            {"/real/up", "../real/in\xff", "/toLink/up"},
            {"/real/in\xff/deep/abs", "/", "/toReal/in\xff/deep/abs"},
            {"/nowhere", "real/missing", "/nowhere"},
        };
        for (const auto& link : links) {
            QVERIFY(::symlink(link.target, (folder + link.link).constData()) == 0);
            const QByteArray lookUp = folder + link.lookUp;
            // Given a null buffer, realpath allocates the result, which has to be freed. It
            // returns null for the link to a missing target, and then the looked-up path itself is
            // what the item must keep.
            char* resolved = ::realpath(lookUp.constData(), nullptr);
            const QByteArray expected = resolved ? QByteArray(resolved) : lookUp;
            ::free(resolved);
            QCOMPARE(GetFolderItem(DecodeName(lookUp))->NativePath(), expected);
        }
    }

    void listing_followsChangesDuringAWalk() {
        const QByteArray folder = root_ + "/walk";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        for (const char* name : {"1", "2", "3", "4"})
            writeFile(folder + '/' + name, "");
        const auto item = GetFolderItem(path("walk"));
        QStringList seen;
        // Count and Item are asked again in every round, so both follow the folder. After the
        // first round the names are 1, 2, 4, 5: item 3 is then "4" and item 4 is "5", and nothing
        // is skipped or seen twice.
        for (int i = 1; i <= item->Count(); ++i) {
            const FolderItemPtr entry = item->Item(i);
            seen << entry->Name();
            if (i == 1) {
                QCOMPARE(item->Item(1).get(), entry.get()); // unchanged folder: the listing is kept
                writeFile(folder + "/5", "");
                ::unlink((folder + "/3").constData());
            }
        }
        QCOMPARE(seen, QStringList({"1", "2", "4", "5"}));
    }

    // With an application object the listing is taken as it is between entries until events run, the
    // program changes files, or a short while passes; each of these must make the walk see the change.
    void listing_followsChangesDuringEventsAndAfterAWhile() {
        // Its mere existence for the length of this test changes how long a listing is kept; the
        // test before this one runs without it.
        const Application application;
        const QByteArray folder = root_ + "/walkWithEvents";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        for (const char* name : {"1", "2", "3", "4"})
            writeFile(folder + '/' + name, "");
        const auto item = GetFolderItem(path("walkWithEvents"));
        QStringList seen;
        for (int i = 1; i <= item->Count(); ++i) {
            seen << item->Item(i)->Name();
            if (i == 1) {
                // Runs only inside DoEvents below, so this change comes under the events that must
                // refresh the listing. The names are then 1, 2, 4, 5.
                QTimer::singleShot(0, [&] {
                    writeFile(folder + "/5", "");
                    ::unlink((folder + "/3").constData());
                });
                Application::DoEvents();
            } else if (i == 2) {
                // Deleting through the framework must refresh the listing without events or
                // waiting: 1, 2, 5 remain and the third item is "5".
                GetFolderItem(path("walkWithEvents/4"))->Delete();
            } else if (i == 3) {
                // Made behind the framework's back, so only the passing of time can bring it in.
                // The sleep lasts a little longer than a listing counts as fresh, and item 4 is
                // then "6".
                writeFile(folder + "/6", "");
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(ChangeEpoch::kFreshForMilliseconds + 10));
            }
        }
        QCOMPARE(seen, QStringList({"1", "2", "5", "6"}));
    }

    void listing_leavesOutMountPoints() {
        QStringList mountedUnderRoot;
        for (const MountEntry& mount : ReadMountTable()) {
            // Keeps mount points one level below the root: "/boot" has one slash and more than one
            // character, "/" is too short and "/sys/fs" has two slashes.
            if (mount.mountPoint.count('/') == 1 && mount.mountPoint.size() > 1)
                mountedUnderRoot << mount.mountPoint.mid(1);
        }
        if (mountedUnderRoot.isEmpty())
            QSKIP("nothing is mounted directly under /");
        const QStringList names = entryNames(GetFolderItem("/"));
        // Makes sure that the listing has real entries; an empty one would pass the checks below
        // as well.
        QVERIFY(names.contains("usr") || names.contains("etc"));
        for (const QString& name : mountedUnderRoot)
            QVERIFY2(!names.contains(name), qPrintable(name));
    }

    void listing_missingOrUnreadableFolderThrows() {
        QVERIFY_THROWS_EXCEPTION(IOException, GetFolderItem(path("no such folder"))->Count());
        QVERIFY_THROWS_EXCEPTION(IOException, GetFolderItemAtPath(QString())->Count());
        const QByteArray folder = root_ + "/closed";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        writeFile(folder + "/inside", "");
        ::chmod(folder.constData(), 0);
        // Filled in on the other thread and compared after it has ended, because the exception
        // must not leave that thread.
        int error = 0;
        withoutReadOverride([&] {
            try {
                GetFolderItem(path("closed"))->Count();
            } catch (const IOException& e) {
                error = e.ErrorNumber();
            }
        });
        ::chmod(folder.constData(), 0755);
        // The permission is restored before this comparison, so the temporary folder can be
        // removed even if it fails.
        QCOMPARE(error, EACCES);
    }

    void textStreams_lineEndsAndBytesKept() {
        const auto item = GetFolderItem(path("text.txt"));
        {
            const auto out = TextOutputStream::Create(item);
            out->Write("one ");
            out->WriteLine("line");
            out->WriteLine(DecodeName("raw \xff\xfe bytes"));
            out->Close();
        }
        QCOMPARE(readFile(path("text.txt")), QByteArray("one line\nraw \xff\xfe bytes\n"));
        const auto out = TextOutputStream::Append(item);
        out->WriteLine("more");
        out->Close();
        QCOMPARE(readFile(path("text.txt")), QByteArray("one line\nraw \xff\xfe bytes\nmore\n"));
        // Create empties a file that exists already, even when nothing is written.
        TextOutputStream::Create(item)->Close();
        QCOMPARE(readFile(path("text.txt")), QByteArray());

        const auto fresh = GetFolderItem(path("appended.txt"));
        // Append makes a missing file. The stream is not closed by name here, so the line has to
        // reach the file when the temporary object goes at the end of the statement.
        TextOutputStream::Append(fresh)->WriteLine("created");
        QCOMPARE(readFile(path("appended.txt")), QByteArray("created\n"));
    }

    // A line given as a prefix and a text is written as the whole line would be: bytes that are not UTF-8, a
    // character beyond 16 bits and a line longer than the pending lines that are written out at once.
    void lineLog_linesInPartsKeepEveryByte() {
        const QByteArray text = "raw \xff\xfe caf\xc3\xa9 \xf0\x9f\x98\x80 " + QByteArray(40000, 'x');
        {
            // The inner scope destroys the log before the file is read, so lines still pending
            // must be written out by then.
            LineLog log(path("parts.log"));
            log.Append(QLatin1StringView("18446744073709551615    "), DecodeName(text));
            log.Append(DecodeName(text));
            // An empty text still makes a line, which consists of the prefix and the line end.
            log.Append(QLatin1StringView("7     "), QString());
        }
        QCOMPARE(readFile(path("parts.log")), "18446744073709551615    " + text + "\n" + text + "\n7     \n");
    }

    // A line whose wake-up of the idle writer a WriteOut has taken first is followed by one that the writer
    // hears of: every round's last line is written out without a WriteOut.
    void lineLog_theWriterHearsOfTheLineAfterAWriteOut() {
        LineLog log(path("rounds.log"));
        QByteArray expected;
        // Whether the writer is idle at the critical moment depends on thread timing, so one round
        // could pass by luck.
        for (int round = 0; round < 200; ++round) {
            log.Append(QStringLiteral("taken"));
            log.WriteOut();
            log.Append(QStringLiteral("left"));
            expected += "taken\nleft\n";
            // Nothing after "left" calls WriteOut, so only the log's own writer can bring that
            // line into the file.
            QVERIFY(WaitUntil([&] { return readFile(path("rounds.log")) == expected; }));
        }
    }

    void textStreams_readLine_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("unix") << QByteArray("a\n\nb\n") << QStringList({"a", "", "b"});
        QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd") << QStringList({"a", "b", "c", "d"});
        // Read from the left: LF ends an empty line, CR LF together end one, and the lone CR ends
        // a third, which leaves "x" without a line end.
        QTest::newRow("empty lines") << QByteArray("\n\r\n\rx") << QStringList({"", "", "", "x"});
        QTest::newRow("invalid bytes") << QByteArray("\xff\r\n") << QStringList({DecodeName("\xff")});
        // 65535 characters put the CR on the last byte of the first 64 KiB and the LF on the first
        // byte after it. Taking the two for separate line ends would give an extra empty line
        // before "y".
        const QByteArray longLine(64 * 1024 - 1, 'x');
        QTest::newRow("cr lf across the read buffer")
            << QByteArray(longLine + "\r\ny") << QStringList({QString(longLine), "y"});
        QTest::newRow("empty file") << QByteArray() << QStringList();
    }

    void textStreams_readLine() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        writeFile(root_ + "/read.txt", content);
        const auto in = TextInputStream::Open(GetFolderItem(path("read.txt")));
        QStringList read;
        while (!in->EndOfFile())
            read << in->ReadLine();
        in->Close();
        QCOMPARE(read, lines);
    }

    void streams_failures() {
        QVERIFY_THROWS_EXCEPTION(NilObjectException, TextInputStream::Open(nullptr));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, TextOutputStream::Append(nullptr));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, BinaryStream::Open(nullptr));
        QVERIFY_THROWS_EXCEPTION(IOException, TextInputStream::Open(GetFolderItem(path("absent"))));
        // Create makes the file but not the folder that it should lie in.
        QVERIFY_THROWS_EXCEPTION(IOException, TextOutputStream::Create(GetFolderItem(path("absent/x.txt"))));
        QVERIFY_THROWS_EXCEPTION(IOException, TextOutputStream::Create(GetFolderItemAtPath(QString())));
        const auto closed = TextOutputStream::Create(GetFolderItem(path("closed.txt")));
        closed->Close();
        QVERIFY_THROWS_EXCEPTION(IOException, closed->WriteLine("late"));
    }

    void streams_fullDiskSurfaces() {
        // On Linux every write to this device fails with ENOSPC, which stands in for a full disk.
        const auto full = GetFolderItem("/dev/full");
        if (!full->Exists())
            QSKIP("no /dev/full");
        const auto text = TextOutputStream::Append(full);
        // Must not throw yet: the text is held back, so the error comes up only when Close writes
        // it out, and Close has to pass it on.
        text->WriteLine("lost");
        try {
            text->Close();
            QFAIL("a write to a full disk was reported as done");
        } catch (const IOException& e) {
            QCOMPARE(e.ErrorNumber(), ENOSPC);
        }
        // The second argument opens the stream for writing. Unlike the text stream, its Write
        // reports the failure at once.
        const auto binary = BinaryStream::Open(full, true);
        QVERIFY_THROWS_EXCEPTION(IOException, binary->Write("lost"));
    }

    void binaryStream_readWriteAndPosition() {
        const auto item = GetFolderItem(path("data.bin"));
        const auto out = BinaryStream::Create(item);
        // The length is given because the data begins with a zero byte, at which a plain C string
        // would end.
        out->Write(QByteArray("\x00\x01\x02\x03\x04", 5));
        QCOMPARE(out->Position(), int64_t(5));
        QCOMPARE(out->Length(), int64_t(5));
        out->Close();

        const auto in = BinaryStream::Open(item);
        QCOMPARE(in->Read(2), QByteArray("\x00\x01", 2));
        QVERIFY(!in->EndOfFile());
        // Asking for more than is left returns just the three remaining bytes and is no error; a
        // read at the end gives an empty array.
        QCOMPARE(in->Read(5 * 1024 * 1024), QByteArray("\x02\x03\x04"));
        QVERIFY(in->EndOfFile());
        QCOMPARE(in->Read(10), QByteArray());
        // Positions count from 0, so 4 is the fifth and last byte.
        in->SetPosition(4);
        QCOMPARE(in->Read(1), QByteArray("\x04"));
        // Opened without the second argument, the stream can only be read.
        QVERIFY_THROWS_EXCEPTION(IOException, in->Write("no"));
        in->Close();
        QVERIFY_THROWS_EXCEPTION(IOException, in->Read(1));
    }

    void volumes_rootFirstAndLocal() {
        const int count = VolumeCount();
        QVERIFY(count >= 1);
        const auto root = Volume(0);
        QCOMPARE(root->AbsolutePath(), QString("/"));
        QVERIFY(!root->Name().isEmpty());
        QStringList mountPoints;
        for (int i = 0; i < count; ++i)
            mountPoints << Volume(i)->AbsolutePath();
        for (const char* pseudo : {"/proc/", "/sys/", "/dev/", "/dev/pts/", "/sys/fs/cgroup/"})
            QVERIFY2(!mountPoints.contains(pseudo), pseudo);
        // removeDuplicates returns how many entries it took out, so 0 means that every mount point
        // is listed once.
        QCOMPARE(mountPoints.removeDuplicates(), 0);
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, Volume(count));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, Volume(-1));

        const auto getParms = PlatformFunctions::Lookup<GetVolParmsFunction>("PBHGetVolParmsSync");
        QVERIFY(getParms);
        VolumeParms parms;
        // Preset to something other than 0, so the check below shows that the call has filled the
        // field in.
        parms.vMServerAdr = 99;
        QCOMPARE(getParms(root->VolumeReference(), parms), int16_t(0));
        QCOMPARE(parms.vMServerAdr, 0u);
        // A result of 0 means success; a reference that belongs to no volume must give something
        // else.
        QVERIFY(getParms(~uint64_t(0), parms) != 0);
    }

    void platformFunctions_removeAndRestore() {
        const auto saved = PlatformFunctions::Lookup<GetVolParmsFunction>("PBHGetVolParmsSync");
        PlatformFunctions::Remove("PBHGetVolParmsSync");
        QVERIFY(!PlatformFunctions::Lookup<GetVolParmsFunction>("PBHGetVolParmsSync"));
        QVERIFY(!PlatformFunctions::Lookup("NoSuchFunction"));
        // The function goes back under its name because the table serves the whole process, other
        // tests included.
        PlatformFunctions::Set("PBHGetVolParmsSync", saved);
        QVERIFY(PlatformFunctions::Lookup<GetVolParmsFunction>("PBHGetVolParmsSync") == saved);
    }

    void specialFolders_followHomeAndXdg() {
        const QByteArray home = root_ + "/home";
        // Desktop and Pictures are left out on purpose for the checks below: a folder that does
        // not exist is reported as none.
        for (const char* folder : {"Documents", "Tunes", ".config", ".local/share/Trash", "cache", "tmp"})
            QVERIFY(QDir().mkpath(QString::fromUtf8(home + '/' + folder)));
        // Moves the music folder away from its default name, so finding "Tunes" shows that this
        // file is read and $HOME in it replaced.
        writeFile(home + "/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
        const EnvironmentOverride homeVariable("HOME", home);
        // A null value unsets the variable, so the defaults below HOME apply: .config here and
        // .local/share for the data folder. The cache and temporary folders are set outright
        // instead.
        const EnvironmentOverride config("XDG_CONFIG_HOME", QByteArray());
        const EnvironmentOverride data("XDG_DATA_HOME", QByteArray());
        const EnvironmentOverride cache("XDG_CACHE_HOME", home + "/cache");
        const EnvironmentOverride temporary("TMPDIR", home + "/tmp");

        const QString base = QString::fromUtf8(home);
        auto pathOf = [](SpecialFolderKind kind) {
            const auto folder = SpecialFolder(kind);
            return folder ? folder->AbsolutePath() : QString("none");
        };
        QCOMPARE(pathOf(SpecialFolderKind::Documents), base + "/Documents/");
        QCOMPARE(pathOf(SpecialFolderKind::Music), base + "/Tunes/");
        QCOMPARE(pathOf(SpecialFolderKind::Desktop), QString("none")); // not made
        QCOMPARE(pathOf(SpecialFolderKind::Pictures), QString("none"));
        QCOMPARE(pathOf(SpecialFolderKind::ApplicationData), base + "/.local/share/");
        QCOMPARE(pathOf(SpecialFolderKind::Trash), base + "/.local/share/Trash/");
        QCOMPARE(pathOf(SpecialFolderKind::InternetCache), base + "/cache/");
        QCOMPARE(pathOf(SpecialFolderKind::Temporary), base + "/tmp/");
        QCOMPARE(pathOf(SpecialFolderKind::System), QString("/usr/"));
        QCOMPARE(pathOf(SpecialFolderKind::Favorites), QString("none"));
        QCOMPARE(pathOf(SpecialFolderKind::History), QString("none"));
    }

    void itemInformation_bundlesByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("application");
        QTest::addColumn<bool>("package");
        QTest::newRow("application") << "Editor.app" << true << true << false;
        QTest::newRow("application in capitals") << "Editor.APP" << true << true << false;
        QTest::newRow("package in mixed case") << "Setup.Pkg" << true << false << true;
        QTest::newRow("framework") << "Kit.framework" << true << false << true;
        QTest::newRow("kernel extension") << "Driver.kext" << true << false << true;
        QTest::newRow("plain folder") << "Photos" << true << false << false;
        // The ending alone is not enough: a plain file with this name is neither an application
        // nor a package.
        QTest::newRow("file named like an application") << "notes.app" << false << false << false;
    }

    void itemInformation_bundlesByName() {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(bool, application);
        QFETCH(bool, package);
        const QString itemPath = path("bundles/") + name;
        QVERIFY(QDir().mkpath(path("bundles")));
        if (folder)
            QVERIFY(QDir().mkpath(itemPath));
        else
            writeFile(itemPath.toUtf8(), "");
        const auto info = ItemInformation(GetFolderItem(itemPath));
        QVERIFY(info.has_value());
        QCOMPARE(info->IsApplication, application);
        QCOMPARE(info->IsPackage, package);
    }

    // A watch tells of every change of the file, through whichever name, once events have run; other files of
    // its folder and reading the file tell of none.
    void fileWatch_tellsOfTheFilesChanges_data() {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<bool>("changed");
        QTest::newRow("read") << QByteArray("read") << false;
        QTest::newRow("another file of the folder made and written") << QByteArray("other") << false;
        QTest::newRow("rewritten") << QByteArray("rewrite") << true;
        QTest::newRow("written through a hard link in another folder") << QByteArray("hard link") << true;
        QTest::newRow("replaced by a rename") << QByteArray("replace") << true;
        QTest::newRow("deleted") << QByteArray("delete") << true;
        QTest::newRow("its time stamp set") << QByteArray("touch") << true;
        QTest::newRow("made where there was none") << QByteArray("create") << true;
    }

    void fileWatch_tellsOfTheFilesChanges() {
        QFETCH(QByteArray, action);
        QFETCH(bool, changed);
        // Each row has a folder of its own, so changes made for one row cannot reach the watch of
        // another.
        QTemporaryDir folder(path("watchXXXXXX"));
        const QByteArray base = QFile::encodeName(folder.path());
        const QByteArray file = base + "/settings.ini";
        // Lies outside the watched folder, so a write through this name is no event of that
        // folder. The random number keeps the name free for each row.
        const QByteArray elsewhere =
            root_ + "/elsewhere-" + QByteArray::number(QRandomGenerator::global()->generate());
        if (action != "create")
            writeFile(file, "a");
        // Linked before the watch begins, because making a hard link changes the file's link count
        // and could itself be taken for a change.
        if (action == "hard link")
            QCOMPARE(::link(file.constData(), elsewhere.constData()), 0);

        const FileWatch watch(file);
        QVERIFY(watch.Watching());
        if (action == "read")
            QCOMPARE(readFile(QFile::decodeName(file)), QByteArray("a"));
        else if (action == "other")
            writeFile(base + "/Err.log", "line");
        else if (action == "rewrite" || action == "create")
            writeFile(file, "b");
        else if (action == "hard link")
            writeFile(elsewhere, "b");
        else if (action == "replace") {
            // The new content is written under another name first, so the watch has to notice the
            // rename that puts it in the file's place.
            writeFile(base + "/new", "b");
            QCOMPARE(::rename((base + "/new").constData(), file.constData()), 0);
        } else if (action == "delete")
            QCOMPARE(::unlink(file.constData()), 0);
        else if (action == "touch")
            QCOMPARE(::utimensat(AT_FDCWD, file.constData(), nullptr, 0), 0);
        // The change has already been made, but it is told only once events have run, so the
        // answer is still false here for every row.
        QVERIFY(!watch.Changed());
        QCoreApplication::processEvents();
        QCOMPARE(watch.Changed(), changed);
        ::unlink(elsewhere.constData());
    }

    // No watch is had for a symbolic link (its target may change where the folder's watch does not look), nor
    // on a file system that the kernel does not see every change of.
    void fileWatch_noneWhereChangesCanGoUnseen() {
        writeFile(root_ + "/target.ini", "a");
        QCOMPARE(::symlink("target.ini", (root_ + "/link.ini").constData()), 0);
        QVERIFY(!FileWatch(root_ + "/link.ini").Watching());
        // The same folder and the same target without the link: this shows that the link is what
        // rules out the watch above.
        QVERIFY(FileWatch(root_ + "/target.ini").Watching());
        QVERIFY(!FileWatch("/proc/version").Watching());
    }

    // Neither a null item nor a missing one has information, even when the missing one's name ends
    // like an application's.
    void itemInformation_noneForMissingItems() {
        QVERIFY(!ItemInformation(nullptr));
        QVERIFY(!ItemInformation(GetFolderItem(path("gone.app"))));
    }
};

// Runs with a QCoreApplication, which is enough for the event loop that the timer and the file
// watches need, and no display is required.
QTEST_GUILESS_MAIN(TestFrameworkFiles)
#include "test_framework_files.moc"
