#include "framework/widgets/quit_signals.h"

#include "framework/widgets/application.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <QCoreApplication>
#include <unistd.h>

namespace framework {

namespace {

constexpr std::array<int, 3> QuittingSignals{SIGTERM, SIGINT, SIGHUP};

// The write end of the current object's pipe, for the handler.
volatile sig_atomic_t signalPipe = -1;
std::array<struct sigaction, QuittingSignals.size()> previousActions;

void WriteSignal(int signal) {
    // The handler can interrupt code that is about to read errno, so write must not change it.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a quit that the event loop has still to read.
    [[maybe_unused]] const ssize_t written = write(signalPipe, &number, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals() {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0)
        catchSignals();
    // A launcher holds them blocked while the program loads; one that came meanwhile is taken now. Without a
    // pipe they keep the dispositions that the program found (by default a signal then ends it) and are
    // unblocked all the same: the child processes that the program starts (Qt WebEngine starts several)
    // inherit the mask, and would never hear them.
    sigset_t quitting;
    sigemptyset(&quitting);
    for (const int signal : QuittingSignals)
        sigaddset(&quitting, signal);
    pthread_sigmask(SIG_UNBLOCK, &quitting, nullptr);
}

// A signal that whoever started the program ignores (nohup, a shell's background job) stays ignored: its
// disposition survived the exec, and the program keeps to it.
void QuitSignals::catchSignals() {
    signalPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < QuittingSignals.size(); ++i) {
        sigaction(QuittingSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN)
            sigaction(QuittingSignals[i], &action, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    if (pipe_[0] < 0)
        return;
    for (size_t i = 0; i < QuittingSignals.size(); ++i)
        sigaction(QuittingSignals[i], &previousActions[i], nullptr);
    signalPipe = -1;
    delete notifier_.data();
    close(pipe_[0]);
    close(pipe_[1]);
}

void QuitSignals::Listen() {
    if (pipe_[0] < 0 || notifier_)
        return;
    // A child of the application, so that it never outlives the event loop that it belongs to.
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { readSignals(); });
}

bool QuitSignals::Received() {
    std::array<unsigned char, 64> numbers;
    while (pipe_[0] >= 0 && read(pipe_[0], numbers.data(), numbers.size()) > 0)
        received_ = true;
    return received_;
}

// A signal read before there is an application to quit stays received: the start-up asks for it.
void QuitSignals::readSignals() {
    if (!Received())
        return;
    Application* application = Application::Current();
    if (application && !application->Quitting())
        application->EndRun(0);
}

} // namespace framework
