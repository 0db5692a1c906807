// Times one scan in the real main window, as a person runs it: the window is shown on the X display (Xvfb
// in bench/scan-window.sh), the reference service serves the web page panel and the start-up's speed test,
// and the Start button is clicked once the panel shows a page. The scan covers the special folder Documents,
// which the caller points at the tree (HOME and the XDG user-dirs file).
//
//     scan_window_driver --daily all|none [--timeout SECONDS] [--tree TREE] [--exclude PATTERN]
//                        [--perf-control CONTROL,ACK]
//
// With --daily all the daily-backup period holds every file of the tree, with none it holds no file (it
// lies in the future). A scan still running after the time-out is stopped with the Stop button, and the
// time from the click to the end of the scan is printed. --exclude sets the settings' folder exclusion.
// --perf-control names the control and acknowledgement FIFOs of a `perf record --control` started with its
// events off: they are turned on for the scan alone.
// Prints one "key value" line per figure.

#include "app/app.h"
#include "app/file_types.h"
#include "app/service_endpoints.h"
#include "framework/core/date.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/web_view.h"
#include "framework/widgets/window.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"
#include "support/app_test_main.h"
#include "support/service_process.h"

#include <cstdio>
#include <fcntl.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr int pageLoadTimeoutMs = 30000;
// Lets the first page paint and the start-up's allocations settle before the idle size is taken.
constexpr int settleMs = 2000;
constexpr double secondsPerDay = 86400;

struct Options {
    bool allDaily = true;
    double timeoutSeconds = 1800;
    QString tree;
    QString exclude;
    QString perfControl;
};

Options ReadOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption daily("daily", "Files inside the daily-backup period: all or none.", "all|none");
    const QCommandLineOption timeout("timeout", "Seconds after which Stop is clicked.", "seconds", "1800");
    const QCommandLineOption tree("tree", "The tree that Documents must name (checked).", "folder");
    const QCommandLineOption exclude("exclude", "The folder pattern to exclude.", "pattern");
    const QCommandLineOption perfControl("perf-control", "The profiler's control and ack FIFOs.",
                                         "control,ack");
    parser.addOptions({daily, timeout, tree, exclude, perfControl});
    parser.addHelpOption();
    parser.process(arguments);
    if (parser.value(daily) != "all" && parser.value(daily) != "none")
        parser.showHelp(2);
    return {parser.value(daily) == "all", parser.value(timeout).toDouble(), parser.value(tree),
            parser.value(exclude), parser.value(perfControl)};
}

// The frames that a top-level window paints: an update request that reaches it and is followed by a paint of
// the window or one of its controls makes its repaint manager compose the window (with the web view, through
// OpenGL) into one frame. A request that paints nothing (one put off to the next frame) is no frame.
class FrameCounter : public QObject {
  public:
    explicit FrameCounter(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    long Frames() const { return frames_; }
    void Start() {
        frames_ = 0;
        counting_ = true;
    }
    void Stop() { counting_ = false; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!counting_)
            return false;
        if (event->type() == QEvent::UpdateRequest && watched == &window_) {
            requested_ = true;
        } else if (event->type() == QEvent::Paint && requested_) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == &window_) {
                ++frames_;
                requested_ = false;
            }
        }
        return false;
    }

  private:
    QWidget& window_;
    long frames_ = 0;
    bool counting_ = false;
    bool requested_ = false;
};

// The application that measures how long the user-interface thread spends painting: delivering update
// requests (which lay out, paint and compose a window, the web view's scene through OpenGL included) and
// paint events outside them.
class PaintTimingApplication : public QApplication {
  public:
    using QApplication::QApplication;

    double PaintSeconds() const { return double(paintNanoseconds_) / 1e9; }

    bool notify(QObject* receiver, QEvent* event) override {
        const bool painting = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint;
        if (!painting || inPaint_)
            return QApplication::notify(receiver, event);
        inPaint_ = true;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        paintNanoseconds_ += timer.nsecsElapsed();
        inPaint_ = false;
        return handled;
    }

  private:
    bool inPaint_ = false;
    qint64 paintNanoseconds_ = 0;
};

PaintTimingApplication* paintTiming = nullptr;

// Sends a command ("enable" or "disable") to perf record's control FIFO and waits for its acknowledgement,
// so that what it samples is the scan alone. The FIFOs are opened for reading and writing, which never
// waits for the other end.
bool TellProfiler(const QString& fifos, const char* command) {
    const QStringList paths = fifos.split(',');
    if (paths.size() != 2)
        return false;
    const int control = open(QFile::encodeName(paths[0]).constData(), O_RDWR | O_CLOEXEC);
    const int ack = open(QFile::encodeName(paths[1]).constData(), O_RDWR | O_CLOEXEC);
    const QByteArray line = QByteArray(command) + '\n';
    bool acknowledged =
        control >= 0 && ack >= 0 && write(control, line.constData(), size_t(line.size())) == line.size();
    char answer[16] = {};
    acknowledged =
        acknowledged && read(ack, answer, sizeof answer - 1) > 0 && QByteArray(answer).startsWith("ack");
    for (const int fd : {control, ack})
        if (fd >= 0)
            close(fd);
    return acknowledged;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of the calling thread: the user-interface thread, which the scan's pace depends on.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU seconds of the web engine's helper processes (renderers, zygotes) that descend from this process.
double HelperCpuSeconds() {
    struct Process {
        long parent = 0;
        QByteArray name;
        double cpu = 0;
    };
    QHash<long, Process> processes;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool numeric = false;
        const long pid = entry.toLong(&numeric);
        QFile stat("/proc/" + entry + "/stat");
        if (!numeric || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // After the name: state, parent, ... user time is field 14 of the line and system time 15.
        if (open < 0 || close < open || fields.size() < 13)
            continue;
        processes[pid] = {fields[1].toLong(), line.mid(open + 1, close - open - 1),
                          (fields[11].toDouble() + fields[12].toDouble()) / ticks};
    }
    const long self = getpid();
    double total = 0;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        if (!it->name.startsWith("QtWebEngine"))
            continue;
        long ancestor = it->parent;
        while (ancestor > 1 && ancestor != self)
            ancestor = processes.value(ancestor).parent;
        if (ancestor == self)
            total += it->cpu;
    }
    return total;
}

long StatusKilobytes(const QByteArray& key) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ":"))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts a new peak: from now on VmHWM is the highest resident size since this call.
void ResetPeakRss() {
    QFile clearRefs("/proc/self/clear_refs");
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// The settings file as the program ships it, with Documents as the one folder to scan and the folder
// exclusion asked for.
bool WriteSettings(const Options& options) {
    QFile shipped(QUORVANE_SOURCE_DIR "/resources/quorvane.ini");
    QFile settings(App::AppPath + "quorvane.ini");
    if (!shipped.open(QIODevice::ReadOnly) || !settings.open(QIODevice::WriteOnly))
        return false;
    QString text = QString::fromUtf8(shipped.readAll());
    text.replace(QRegularExpression("(?m)^includevirtualfolders = .*$"),
                 "includevirtualfolders = my documents");
    text.replace(QRegularExpression("(?m)^excludefolders = .*$"), "excludefolders = " + options.exclude);
    const QByteArray bytes = text.toUtf8();
    return settings.write(bytes) == bytes.size();
}

void PointAtService(const ServiceProcess& service) {
    ServiceEndpoints::downloadServer = service.baseUrl();
    ServiceEndpoints::pageServer = service.baseUrl();
    ServiceEndpoints::helpServer = service.baseUrl();
    ServiceEndpoints::testServer = "127.0.0.1";
    ServiceEndpoints::testServerPort = service.tcpPort();
}

// A page of the panel's rotation has loaded as far as its title.
bool PageShown(Quorvane& window) {
    auto& viewer = window.Control<framework::WebView>("AdViewer");
    return QTest::qWaitFor(
        [&] {
            const QString address = viewer.url().toString();
            return address.startsWith(window.adlink) && !viewer.page()->isLoading() &&
                   !viewer.title().isEmpty() && !address.endsWith(viewer.title());
        },
        pageLoadTimeoutMs);
}

// "hh : mm : ss" as seconds; -1 when the label holds no time.
int ShownSeconds(const QString& text) {
    const QRegularExpressionMatch time = QRegularExpression(R"(^(\d+) : (\d\d) : (\d\d)$)").match(text);
    if (!time.hasMatch())
        return -1;
    return time.captured(1).toInt() * 3600 + time.captured(2).toInt() * 60 + time.captured(3).toInt();
}

// The period that holds every file of a tree made before now, or one in the future that holds none.
void SetDailyPeriod(bool allDaily) {
    const double now = framework::Now();
    App::d1 = allDaily ? 0 : now + secondsPerDay;
    App::d2 = now + 2 * secondsPerDay;
}

// The rows' paths counted two ways: as UTF-8 text, and as the program holds them (UTF-16, once per text that
// rows share, with its header).
struct ListedRows {
    long full = 0;
    long daily = 0;
    double pathBytes = 0;
    double heldPathBytes = 0;
};

ListedRows CountRows() {
    ListedRows rows;
    std::unordered_set<const QChar*> heldTexts;
    for (framework::ListBox* list :
         {&FileList::Instance().Control<framework::ListBox>("lstFiles"),
          &FileListIncremental::Instance().Control<framework::ListBox>("lstIncrementalFiles")}) {
        for (int row = 0; row < list->ListCount(); ++row) {
            const QString path = list->Cell(row, 0);
            rows.pathBytes += double(path.toUtf8().size());
            if (heldTexts.insert(path.constData()).second)
                rows.heldPathBytes += double(sizeof(QArrayData) + (path.size() + 1) * sizeof(QChar));
        }
    }
    rows.full = FileList::Instance().Control<framework::ListBox>("lstFiles").ListCount();
    rows.daily =
        FileListIncremental::Instance().Control<framework::ListBox>("lstIncrementalFiles").ListCount();
    return rows;
}

int Fail(const char* message) {
    std::fprintf(stderr, "scan_window_driver: %s\n", message);
    return 1;
}

int RunScan(const Options& options) {
    if (!WriteSettings(options))
        return Fail("cannot write the settings file");
    ServiceProcess service;
    if (!service.started())
        return Fail("the service did not start");
    PointAtService(service);

    // Opens and shows the window; its Open handler returns once the speed test has closed.
    Quorvane& window = Quorvane::Instance();
    if (App::upSpeed <= 0)
        return Fail("the start-up's speed test measured no speed");
    if (!PageShown(window))
        return Fail("the web page panel showed no page");
    QString treeFolder = QDir(options.tree).absolutePath();
    if (!treeFolder.endsWith('/'))
        treeFolder += '/';
    if (!options.tree.isEmpty() && window.VirtualInclusionsEquivalent("my documents") != treeFolder)
        return Fail("Documents does not name the tree (HOME and XDG_CONFIG_HOME)");
    SetDailyPeriod(options.allDaily);
    QTest::qWait(settleMs);

    const long idleRss = StatusKilobytes("VmRSS");
    ResetPeakRss();
    FrameCounter frames(window);
    bool timedOut = false;
    QElapsedTimer sinceStop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&] {
        timedOut = true;
        sinceStop.start();
        window.Control<framework::PushButton>("btnStop").click();
    });

    if (!options.perfControl.isEmpty() && !TellProfiler(options.perfControl, "enable"))
        return Fail("the profiler did not answer");
    const double cpuBefore = ProcessCpuSeconds();
    const double uiCpuBefore = ThreadCpuSeconds();
    const double paintBefore = paintTiming->PaintSeconds();
    const double helperBefore = HelperCpuSeconds();
    QElapsedTimer wall;
    timeout.start(int(options.timeoutSeconds * 1000));
    frames.Start();
    wall.start();
    // The scan runs inside the click, in the Start button's handler, up to its completion sequence.
    window.Control<framework::PushButton>("btnScan").click();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double stopSeconds = timedOut ? double(sinceStop.nsecsElapsed()) / 1e9 : 0;
    frames.Stop();
    timeout.stop();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double uiCpu = ThreadCpuSeconds() - uiCpuBefore;
    const double paint = paintTiming->PaintSeconds() - paintBefore;
    const double helperCpu = HelperCpuSeconds() - helperBefore;
    const long peakRss = StatusKilobytes("VmHWM");
    if (!options.perfControl.isEmpty() && !TellProfiler(options.perfControl, "disable"))
        return Fail("the profiler did not answer");

    const ListedRows rows = CountRows();
    const long listed = rows.full + rows.daily;
    const double growth = double(peakRss - idleRss) * 1024;
    const QString status = window.Control<framework::Label>("Scanning").Text();
    const QString shown = window.Control<framework::Label>("lbltime").Text();
    const int shownSeconds = ShownSeconds(shown);

    std::printf("case %s\n", options.allDaily ? "all-daily" : "none-daily");
    std::printf("status %s%s\n", qPrintable(status), timedOut ? " (time-out: Stop clicked)" : "");
    std::printf("upload_speed %s\n", qPrintable(window.Control<framework::Label>("lblAverageSpeed").Text()));
    std::printf("full_rows %ld\ndaily_rows %ld\n", rows.full, rows.daily);
    std::printf("scan_seconds %.3f\n", seconds);
    std::printf("cpu_seconds %.3f\ncpu_per_wall %.2f\n", cpu, cpu / seconds);
    std::printf("ui_thread_cpu_seconds %.3f\n", uiCpu);
    std::printf("ui_thread_id %d\n", int(gettid()));
    if (timedOut)
        std::printf("stop_to_end_seconds %.3f\n", stopSeconds);
    std::printf("rss_growth_kb %ld\n", peakRss - idleRss);
    std::printf("web_engine_helpers_cpu_per_wall %.2f\n", helperCpu / seconds);
    std::printf("frames %ld\nframes_per_second %.1f\n", frames.Frames(), double(frames.Frames()) / seconds);
    std::printf("paint_seconds %.3f\npaint_share_of_ui_thread %.3f\n", paint, paint / seconds);
    std::printf("idle_rss_kb %ld\npeak_rss_kb %ld\n", idleRss, peakRss);
    std::printf("bytes_per_row_beyond_path %.1f\n",
                listed ? (growth - rows.heldPathBytes) / double(listed) : 0.0);
    std::printf("bytes_per_row_beyond_path_utf8 %.1f\n",
                listed ? (growth - rows.pathBytes) / double(listed) : 0.0);
    std::printf("elapsed_shown %s\n", qPrintable(shown.isEmpty() ? QString("(none)") : shown));
    if (shownSeconds >= 0)
        std::printf("elapsed_shown_behind_clock_seconds %.2f\n", seconds - shownSeconds);
    std::fflush(stdout);

    const long expectedDaily = options.allDaily ? rows.full : 0;
    if (timedOut || status != "Estimate Completed")
        return 3;
    return rows.full > 0 && rows.daily == expectedDaily ? 0
                                                        : Fail("the daily rows are not what the case asks");
}

} // namespace

int main(int argc, char** argv) {
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PaintTimingApplication qtApplication(argc, argv);
    paintTiming = &qtApplication;
    const Options options = ReadOptions(qtApplication.arguments());
    TestApplication application;
    FileTypes1::Initialize();
    const int code = RunScan(options);
    for (framework::Window* window : framework::Window::OpenWindows())
        window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
