#include "app/app.h"
#include "app/bundle_pictures.h"
#include "app/file_types.h"
#include "app/guard.h"
#include "framework/core/date.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/seams.h"
#include "support/app_test_main.h"
#include "support/waiting.h"

#include <array>
#include <csignal>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <spawn.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace framework;

namespace {

// A kind that GetErrorInfo can't know by name, so it has to be described through its base class.
// The inherited constructors let raiser() build it from a message and a number like the others.
class DerivedKeyNotFound : public KeyNotFoundException {
  public:
    using KeyNotFoundException::KeyNotFoundException;
};

// One kind of exception with the text expected for it. Since raise hides the type, rows for
// different classes fit into one vector.
struct Row {
    const char* name;
    std::function<void(QString, int32_t)> raise;
    // Written out in full and not built from the class name, because it differs in places: some
    // rows expect two blanks after the colon, and RegExSearchPatternException expects the prefix
    // of RegExException.
    QString prefix;
    // Expected after the number when the exception carries an empty message.
    QString defaultMessage;
};

// Fixes the class to throw at compile time and returns a function without captured state, so the
// exception keeps its exact type although the caller sees one common signature.
template <class Kind> std::function<void(QString, int32_t)> raiser() {
    return [](QString message, int32_t number) { throw Kind(message, number); };
}

// Raises the exception and returns the text GetErrorInfo makes of it. The starting text "ignored"
// has to be overwritten, not extended; it would also come back if nothing were thrown. An
// exception outside the RuntimeException family passes through to the test.
QString describe(const std::function<void(QString, int32_t)>& raise, const QString& message, int32_t number) {
    QString description = "ignored";
    try {
        raise(message, number);
    } catch (const RuntimeException& error) {
        // The catch is by reference, so the object still has its thrown type here. A catch by
        // value would cut it down to RuntimeException and the kinds could not be told apart.
        App::Get().GetErrorInfo(error, description);
    }
    return description;
}

TestApplication& application() {
    return TestApplication::Current();
}

// Lays the program out in an application folder of its own, as the build lays out build/app/: the launcher
// and the body beside it in Quorvane/bin (hard links to the built ones, since the launcher finds the body and
// the body its folder from their real paths), the bundle pictures in Quorvane/Resources, and a settings file.
// The body is the program's own, or the one in which a person answers the message boxes. The launcher's path.
QString LayOutProgram(const QString& folder, const char* body = QUORVANE_BODY_PATH) {
    const QString bin = folder + "/Quorvane/bin/";
    if (!QDir().mkpath(bin) || !QFile::link(QUORVANE_RESOURCES_DIR, folder + "/Quorvane/Resources"))
        return {};
    for (const auto& [built, name] :
         {std::pair{QUORVANE_PROGRAM_PATH, "quorvane"}, std::pair{body, "quorvane-bin"}}) {
        const QString executable = bin + name;
        const bool linked = ::link(built, QFile::encodeName(executable).constData()) == 0;
        if (!linked && !QFile::copy(built, executable))
            return {};
    }
    QFile settings(folder + "/quorvane.ini");
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[scan]\n") < 0)
        return {};
    return bin + "quorvane";
}

// A folder for programs laid out in the build folder, where the built ones can be linked rather than copied.
QString LaunchFolderPattern() {
    return QFileInfo(QUORVANE_PROGRAM_PATH).absolutePath() + "/../../../launch-XXXXXX";
}

// Starts the program as a shell does: no signal blocked, each at its default. With a setting, a shell runs
// that first (a trap, a limit) and then replaces itself by the program, as a person's own shell would.
pid_t Launch(const QString& executable, QByteArray setting = {}) {
    QByteArray path = QFile::encodeName(executable);
    QByteArray shell = "/bin/sh", option = "-c", command = setting + "; exec \"$0\"";
    char* direct[] = {path.data(), nullptr};
    char* throughShell[] = {shell.data(), option.data(), command.data(), path.data(), nullptr};
    char** arguments = setting.isEmpty() ? direct : throughShell;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t quitting;
    sigemptyset(&quitting);
    posix_spawnattr_setsigmask(&attributes, &quitting);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&quitting, signal);
    posix_spawnattr_setsigdefault(&attributes, &quitting);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t program = 0;
    const int spawned = posix_spawn(&program, arguments[0], nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    return spawned == 0 ? program : -1;
}

// Whether the signal is in one of the masks that the kernel shows of the process: "SigBlk" (blocked),
// "SigIgn" (ignored) or "SigCgt" (caught).
bool InMask(pid_t process, const QByteArray& mask, int signal) {
    QFile status(QString("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(mask + ":"))
            return (line.mid(mask.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Whether the process has ended; it stays to be waited for.
bool Ended(pid_t process) {
    siginfo_t info{};
    return waitid(P_PID, id_t(process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == process;
}

// Whether the process has become the program body.
bool RunsTheBody(pid_t process) {
    return QFileInfo(QString("/proc/%1/exe").arg(process)).symLinkTarget().endsWith("/quorvane-bin");
}

// The names of the entries made in a watched folder since the last call.
QStringList CreatedNames(int changes) {
    alignas(inotify_event) std::array<char, 4096> events;
    QStringList names;
    ssize_t length = 0;
    while ((length = read(changes, events.data(), events.size())) > 0)
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            names << QString::fromUtf8(event->name);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    return names;
}

} // namespace

class AppShellTest : public QObject {
    Q_OBJECT

  private slots:
    // Raises each kind twice, once without details and once with a message and a number of its
    // own. The last rows cover the search for a row: a kind without one falls back to the
    // RuntimeException text, and a derived kind takes the row of its base.
    void everyRowDescribesItsKind() {
        // The texts are compared character for character, spelling and spacing included, so a
        // change here has to go together with one in the application.
        const std::vector<Row> rows = {
            {"OLE", raiser<OLEException>(),
             "[OLEException] : ", "An error occured while interfacing with an OLE / ActiveX object."},
            {"End", raiser<EndException>(),
             "[EndException] : ", "An exception of the type 'EndException' occured"},
            {"IllegalCast", raiser<IllegalCastException>(), "[IllegalCastException] : ",
             "An object was cast to a different class and a message was sent to its 'real' class that it can "
             "not "
             "accept"},
            {"InvalidParent", raiser<InvalidParentException>(),
             "[InvalidParentException] : ", "An exception of the type 'InvalidParentException' occured"},
            {"KeyChain", raiser<KeyChainException>(),
             "[KeyChainException] : ", "An exception of the type 'KeyChainException' occured"},
            {"KeyNotFound", raiser<KeyNotFoundException>(), "[KeyNotFoundException] : ",
             "An attempt was made to access a Dictionary item with a key that the Dictionary object does not "
             "contain"},
            {"NilObject", raiser<NilObjectException>(),
             "[NilObjectException] : ", "An exception of the type 'NilObjectException' occured"},
            {"NoOpenTransport", raiser<NoOpenTransportException>(),
             "[NoOpenTransportException] : ", "An exception of the type 'NoOpenTransportException' occured"},
            {"OutOfBounds", raiser<OutOfBoundsException>(), "[OutOfBoundsException] : ",
             "An attempt was made to read from, or write to a value, character, or element outside the "
             "bounds of "
             "that object or data type."},
            {"OutOfMemory", raiser<OutOfMemoryException>(), "[OutOfMemoryException] : ",
             "The requested operation could not be completed due to insufficient memory"},
            {"VornScriptAlreadyRunning", raiser<VornScriptAlreadyRunningException>(),
             "[VornScriptAlreadyRunningException] :  ",
             "An attempt was made to alter an VornScript that is already executing"},
            {"VornScript", raiser<VornScriptException>(),
             "[VornScriptException] : ", "An exception of the type 'VornScriptException' occured"},
            {"RegEx", raiser<RegExException>(), "[RegExException] : ",
             "An exception was issued by the RegEx engine due to an invalid search pattern in a Regular "
             "Expression, or another regular expression problem"},
            {"RegExSearchPattern takes the RegEx row", raiser<RegExSearchPatternException>(),
             "[RegExException] : ",
             "An exception was issued by the RegEx engine due to an invalid search pattern in a Regular "
             "Expression, or another regular expression problem"},
            {"RegistryAccessError", raiser<RegistryAccessErrorException>(),
             "[RegistryAccessErrorException] :  ",
             "An exception of the type 'RegistryAccessErrorException' occured"},
            {"ServiceNotAvailable", raiser<ServiceNotAvailableException>(),
             "[ServiceNotAvailableException] : ",
             "An exception of the type 'ServiceNotAvailableException' occured"},
            {"ShellNotAvailable", raiser<ShellNotAvailableException>(), "[ShellNotAvailableException] : ",
             "An exception of the type 'ShellNotAvailableException' occured"},
            {"ShellNotRunning", raiser<ShellNotRunningException>(), "[ShellNotRunningException] : ",
             "An attempt was made to access an asynchronous or interactive shell session, but the shell was "
             "no "
             "running"},
            {"StackOverflow", raiser<StackOverflowException>(), "[StackOverflowException] : ",
             "A stack / memory exception occured because the application ran out of stack space"},
            {"TypeMismatch", raiser<TypeMismatchException>(), "[TypeMismatchException] : ",
             "A value of the wrong data type was assigned to the variable or object"},
            {"UnsupportedFormat", raiser<UnsupportedFormatException>(), "[UnsupportedFormatException] : ",
             "A string expression was used that does not evaluate to a number, or an attempt was made to "
             "open or "
             "save an unsupported picture format"},
            {"Xml", raiser<XmlException>(), "[XmlException] : ",
             "An XML error occured (this is most likely an XML parsing error due to mal-formed XML)"},
            {"Runtime", raiser<RuntimeException>(),
             "[RuntimeException] : ", "A general or unknown run-time exception occured"},
            {"a kind no row names", raiser<FunctionNotFoundException>(),
             "[RuntimeException] : ", "A general or unknown run-time exception occured"},
            {"derived from a listed kind", raiser<DerivedKeyNotFound>(), "[KeyNotFoundException] : ",
             "An attempt was made to access a Dictionary item with a key that the Dictionary object does not "
             "contain"},
        };
        for (const Row& row : rows) {
            // An empty message is replaced by the default text, and the number 0 is written as -1.
            QCOMPARE(describe(row.raise, "", 0), row.prefix + "Error (-1)" + row.defaultMessage);
            // The exception's own message takes the place of the default text and follows the
            // bracket without a blank, as in "[XmlException] : Error (57)disk on fire".
            QCOMPARE(describe(row.raise, "disk on fire", 57), row.prefix + "Error (57)disk on fire");
        }
    }

    // Qt Test calls this before errorNumbers() and then runs that slot once per row. The column
    // names and types must agree with the QFETCH lines there.
    void errorNumbers_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero is written -1") << 0 << "Error (-1)";
        QTest::newRow("negative keeps its sign") << -43 << "Error (-43)";
        QTest::newRow("positive") << 9 << "Error (9)";
    }
    void errorNumbers() {
        QFETCH(int, number);
        QFETCH(QString, text);
        QCOMPARE(describe(raiser<RuntimeException>(), "m", number), "[RuntimeException] : " + text + "m");
    }

    // The first entry has to appear although the log was just cleared, and the second has to be
    // added behind it without replacing it.
    void errorLogCreatesThenAppends() {
        application().ClearErrorLog();
        App::WriteLog("first line");
        QCOMPARE(application().ErrorLogTexts(), QStringList{"first line"});
        App::WriteLog("second line");
        QCOMPARE(application().ErrorLogTexts(), (QStringList{"first line", "second line"}));

        const Date now;
        const QString expectedStart = now.ShortDate() + " ";
        // ErrorLogTexts() gives the messages without their time stamp, so the stamp is checked on
        // the raw line.
        const QByteArray firstLine = application().ReadFile("Err.log").split('\n').first();
        QVERIFY(QString::fromUtf8(firstLine).startsWith(expectedStart));
        // The pattern asks for a stamp with a blank inside it, then exactly five blanks, then the
        // message up to the end of the line. A sixth blank or a trailing carriage return would
        // fail.
        QVERIFY(QRegularExpression("^\\S.* .+\\S     first line$")
                    .match(QString::fromUtf8(firstLine))
                    .hasMatch());
    }

    void errorLogThatCannotBeWrittenIsIgnored() {
        application().ClearErrorLog();
        // A folder with the log's name keeps the file from being opened for writing. The log has
        // to be cleared beforehand, because mkdir fails while a file has that name.
        QVERIFY(QDir(application().Folder()).mkdir("Err.log"));
        App::WriteLog("lost");
        QVERIFY(QFileInfo(application().Folder() + "Err.log").isDir());
        // Gives the name free again, so that later tests can write their log.
        QVERIFY(QDir(application().Folder()).rmdir("Err.log"));
    }

    // Guarded passes on the function's result. When a framework exception arrives, it returns the
    // default value of the result type, logs the description with " in Name()" behind it and, in
    // the form with a field, also stores the description there.
    void guardGivesDefaultsAndLogs() {
        application().ClearErrorLog();
        QString field = "before";
        const bool flag = Guarded(field, "Sample", []() -> bool { throw IOException("broken", 5); });
        QCOMPARE(flag, false);
        // IOException is described with the RuntimeException prefix, but its own number and
        // message are kept.
        QCOMPARE(field, QString("[RuntimeException] : Error (5)broken"));
        QCOMPARE(Guarded(field, "Text", []() -> QString { throw NilObjectException(); }), QString());
        QCOMPARE(Guarded("Shared", []() -> int { throw OutOfBoundsException("", 2); }), 0);
        // A call that succeeds returns its value and adds nothing to the log, which below holds
        // entries for the three failed calls alone.
        QCOMPARE(Guarded(field, "Fine", [] { return 7; }), 7);
        QCOMPARE(
            application().ErrorLogTexts(),
            (QStringList{"[RuntimeException] : Error (5)broken in Sample()",
                         "[NilObjectException] : Error (-1)An exception of the type 'NilObjectException' "
                         "occured in Text()",
                         "[OutOfBoundsException] : Error (2)An attempt was made to read from, or write to a "
                         "value, character, or element outside the bounds of that object or data type. in "
                         "Shared()"}));
    }

    // std::logic_error does not belong to the framework's exceptions, so Guarded must let it
    // through and leave the field untouched.
    void guardLetsOtherErrorsPass() {
        QString field;
        QVERIFY_THROWS_EXCEPTION(
            std::logic_error, Guarded(field, "Other", []() -> bool { throw std::logic_error("not ours"); }));
        QVERIFY(field.isEmpty());
    }

    void pauseHandsEventsToTheLoop() {
        bool ran = false;
        // The queued connection puts the call into the event queue. A direct call would set ran at
        // once, and the check after pause(-1) could not show that a negative pause handles no
        // events.
        QMetaObject::invokeMethod(
            this, [&] { ran = true; }, Qt::QueuedConnection);
        App::pause(-1);
        QVERIFY(!ran);
        // A pause of zero still hands over the events that are waiting.
        App::pause(0);
        QVERIFY(ran);

        bool timerFired = false;
        // Fires well within the pause of one second below, which therefore has to keep handling
        // events while it waits and not merely sleep.
        QTimer::singleShot(200, this, [&] { timerFired = true; });
        const double start = Date().TotalSeconds();
        App::pause(1.0);
        QVERIFY(timerFired);
        QVERIFY(Date().TotalSeconds() - start > 1.0);
    }

    // A failed load is not remembered, but a successful one is. The steps depend on Backup() not
    // having been loaded earlier in this process, as it would then be found at the first check.
    void picturesLoadOnceAndRetryWhileMissing() {
        QTemporaryDir resources;
        framework::Application::SetResourcesFolder(resources.path());
        QVERIFY(!Backup());
        QVERIFY(
            QFile::copy(QString(QUORVANE_RESOURCES_DIR) + "/Backup.jpg", resources.path() + "/Backup.jpg"));
        const PicturePtr loaded = Backup();
        QVERIFY(loaded);
        QVERIFY(QFile::remove(resources.path() + "/Backup.jpg"));
        // The file is gone by now, so the same pointer can only come from memory.
        QCOMPARE(Backup(), loaded);
        // The temporary folder is deleted at the end of this slot, and the next test loads
        // pictures from the real one.
        framework::Application::SetResourcesFolder(QUORVANE_RESOURCES_DIR);
    }

    void bundlePicturesHaveTheirSizes() {
        // Both pointers are checked first because the lines below dereference them; a failed
        // QVERIFY leaves the slot.
        QVERIFY(Template() && Ctlicon());
        QCOMPARE(Template()->size(), QSize(676, 480));
        QCOMPARE(Ctlicon()->size(), QSize(16, 14));
        for (const auto& accessor : {AdvancedMode, Restore, TestConnection, questionmark_48})
            QVERIFY(accessor());
    }

    void plainTextFileType() {
        FileTypes1::Initialize();
        // Equal addresses show that Text() returns a reference to one lasting object and not a
        // fresh copy.
        QCOMPARE(&FileTypes1::Text(), &FileTypes1::Text());
        QCOMPARE(FileTypes1::Text().Name, QString("text/plain"));
        QCOMPARE(FileTypes1::Text().Extensions, QString(".txt"));
        QCOMPARE(FileTypes1::Text().MacType, QString("TEXT"));
        QCOMPARE(FileTypes1::Text().MacCreator, QString("????"));
    }

    // A logout or Ctrl-C right after the program has started ends it as at any later moment, with status 0
    // and not by the signal, and before its window exists: nothing of the window's start-up runs, so nothing
    // is written in the application folder (the speed test would write its test file there). The signal is
    // sent as soon as the launcher has blocked it, or else (a launcher that does not) once the body is being
    // loaded: either way it comes, as a rule, while the system still loads the body's libraries, before any
    // of the body's own code runs. A few launches each, since that moment varies with the machine's load. (No
    // program can promise more: a signal sent before the launcher's first instruction ends it by the signal.)
    void aSignalRightAfterLaunchEndsWithZero_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void aSignalRightAfterLaunchEndsWithZero() {
        QFETCH(int, signal);
        const QTemporaryDir folder(LaunchFolderPattern());
        const QString executable = LayOutProgram(folder.path());
        QVERIFY(!executable.isEmpty());
        const int changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(changes >= 0);
        QVERIFY(inotify_add_watch(changes, QFile::encodeName(folder.path()).constData(),
                                  IN_CREATE | IN_MOVED_TO) >= 0);
        for (int launch = 0; launch < 5; ++launch) {
            const pid_t program = Launch(executable);
            QVERIFY(program > 0);
            QVERIFY(WaitUntil([&] { return InMask(program, "SigBlk", signal) || RunsTheBody(program); }));
            QCOMPARE(kill(program, signal), 0);
            int status = 0;
            const bool ended = WaitUntil([&] { return waitpid(program, &status, WNOHANG) == program; });
            if (!ended) {
                kill(program, SIGKILL);
                waitpid(program, &status, 0);
            }
            QVERIFY2(ended, "the program went on");
            QVERIFY2(WIFEXITED(status), qPrintable(QString("ended by signal %1").arg(WTERMSIG(status))));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        const QStringList created = CreatedNames(changes);
        close(changes);
        QCOMPARE(created, QStringList());
    }

    // A start that the program cannot go on from ends it with 1, a failure, for whatever started it: here the
    // settings file is missing and cannot be fetched, and the person answers the message.
    void aFatalStartEndsWithOne() {
        const QTemporaryDir folder(LaunchFolderPattern());
        const QString executable = LayOutProgram(folder.path(), QUORVANE_ANSWERED_BODY_PATH);
        QVERIFY(!executable.isEmpty());
        QVERIFY(QFile::remove(folder.path() + "/quorvane.ini"));
        QProcess program;
        program.start(executable);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardOutput(), "Failure to download setup file. Quitting...\n");
    }

    // A quit signal that whoever started the program ignores stays ignored: a hangup under nohup, Ctrl-C in
    // the background of a shell that ignores it for its jobs. Sent while the program still loads, it does
    // not keep the program from going on to its speed test; there the program still ignores it, while it
    // catches SIGTERM, which then ends it with 0.
    void anIgnoredSignalStaysIgnored_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("signal");
        QTest::newRow("nohup") << QByteArray("trap '' HUP") << SIGHUP;
        QTest::newRow("background job") << QByteArray("trap '' INT") << SIGINT;
    }

    void anIgnoredSignalStaysIgnored() {
        QFETCH(QByteArray, setting);
        QFETCH(int, signal);
        const QTemporaryDir folder(LaunchFolderPattern());
        const QString executable = LayOutProgram(folder.path(), QUORVANE_ANSWERED_BODY_PATH);
        QVERIFY(!executable.isEmpty());
        const int changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(changes >= 0);
        QVERIFY(inotify_add_watch(changes, QFile::encodeName(folder.path()).constData(), IN_CREATE) >= 0);
        const pid_t program = Launch(executable, setting);
        QVERIFY(program > 0);
        QVERIFY(WaitUntil([&] { return InMask(program, "SigBlk", signal) || RunsTheBody(program); }));
        QCOMPARE(kill(program, signal), 0);
        QStringList created;
        const bool wentOn = WaitUntil([&] {
            created << CreatedNames(changes);
            return created.contains("TestFile.jpg") || Ended(program);
        });
        close(changes);
        const bool ignored = InMask(program, "SigIgn", signal) && !InMask(program, "SigCgt", signal);
        const bool quitCaught = InMask(program, "SigCgt", SIGTERM);
        kill(program, SIGTERM);
        int status = 0;
        const bool ended = WaitUntil([&] { return waitpid(program, &status, WNOHANG) == program; });
        if (!ended) {
            kill(program, SIGKILL);
            waitpid(program, &status, 0);
        }
        QVERIFY2(wentOn && created.contains("TestFile.jpg"), "the program ended at the signal");
        QVERIFY(ignored);
        QVERIFY(quitCaught);
        QVERIFY2(ended, "the program went on after SIGTERM");
        QVERIFY2(WIFEXITED(status), qPrintable(QString("ended by signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // Started with so few descriptors that the signal pipe cannot be made, the program leaves the quit
    // signals as it found them but unblocks them at its first step, before it starts any child process
    // (Qt WebEngine starts several), which would inherit them blocked: a SIGTERM that came while it loaded
    // ends it then, by the signal. (With four descriptors it would get no further than the QApplication,
    // which finds no room to load its platform plug-in and aborts.)
    void withoutASignalPipeTheQuitSignalsAreUnblocked() {
        const QTemporaryDir folder(LaunchFolderPattern());
        const QString executable = LayOutProgram(folder.path());
        QVERIFY(!executable.isEmpty());
        const pid_t program = Launch(executable, "exec 3>&-; ulimit -n 4");
        QVERIFY(program > 0);
        QVERIFY(WaitUntil([&] { return InMask(program, "SigBlk", SIGTERM) || RunsTheBody(program); }));
        QCOMPARE(kill(program, SIGTERM), 0);
        int status = 0;
        QCOMPARE(waitpid(program, &status, 0), program);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString("exited with %1").arg(WEXITSTATUS(status))));
        QCOMPARE(WTERMSIG(status), SIGTERM);
    }

    // A launcher whose body is gone, or may not be run, says why on the error output and ends as a shell does
    // for a command that it cannot run.
    void aLauncherThatCannotRunTheBodySaysSo_data() {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << false << "No such file or directory";
        QTest::newRow("not executable") << true << "Permission denied";
    }

    void aLauncherThatCannotRunTheBodySaysSo() {
        QFETCH(bool, replaced);
        QFETCH(QString, reason);
        const QTemporaryDir folder;
        const QString executable = LayOutProgram(folder.path());
        QVERIFY(!executable.isEmpty());
        const QString body = QFileInfo(executable).canonicalPath() + "/quorvane-bin";
        QVERIFY(QFile::remove(body));
        // A file in its place without the permission to execute it.
        QFile plain(body);
        if (replaced) {
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.close();
        }
        QProcess launcher;
        launcher.start(executable);
        QVERIFY(launcher.waitForFinished());
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 127);
        QCOMPARE(QString::fromLocal8Bit(launcher.readAllStandardError()),
                 "quorvane: " + body + ": " + reason + "\n");
    }

    void appPathNamesTheApplicationFolder() {
        // The closing slash lets callers append a file name directly, as the probe below does.
        QVERIFY(App::AppPath.endsWith('/'));
        // Both sides go through QDir so that a closing slash makes no difference.
        QCOMPARE(QDir(App::AppPath).absolutePath(), QDir(application().Folder()).absolutePath());
        application().WriteFile("probe.txt", "x");
        // A bare file name is looked up in the application folder, so both spellings must lead to
        // the same file.
        QCOMPARE(GetFolderItem(App::AppPath + "probe.txt")->AbsolutePath(),
                 GetFolderItem("probe.txt")->AbsolutePath());
        QVERIFY(GetFolderItem("probe.txt")->Exists());
    }

    // The real message box, answered as soon as it is on screen, is titled with the name a person reads;
    // it is the application's name alone, so the system adds it to no window's title.
    void messageBoxesCarryTheProgramsName() {
        framework::SetSeams(nullptr);
        QString title;
        Qt::TextInteractionFlags interaction;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            interaction = box->textInteractionFlags();
            box->accept();
        });
        framework::GetSeams().MsgBox("Quorvane Options Exported.");
        QCOMPARE(title, "Quorvane");
        QVERIFY(interaction.testFlag(Qt::TextSelectableByMouse));
        QCOMPARE(QGuiApplication::applicationDisplayName(), "Quorvane");
    }
};

// The test class is declared in a source file, so its generated meta-object code has to be
// included after it.
QUORVANE_TEST_MAIN(AppShellTest)

#include "test_app_shell.moc"
