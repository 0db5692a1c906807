#pragma once

#include <QPointer>
#include <QSocketNotifier>

namespace framework {

// While it lives, SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C, a closed terminal) quit the current
// application as closing its main window does: a running scan ends at its next look at the stop request, the
// windows close and the program exits with 0. The signal handler only writes the signal's number into a pipe;
// the event loop reads it, so the quit runs on the user-interface thread between two events, never in the
// middle of a write. The program makes it first of all, before the QApplication, so that no moment of its
// start is left to the signals' default (ending by the signal); it unblocks them, since a launcher holds them
// blocked while the program loads (one that came meanwhile is caught then), and a signal caught before Listen
// waits in the pipe. A signal that whoever started the program had ignored (nohup, a shell's background job)
// stays ignored. There is one such object at a time; it puts the previous handlers back when it goes.
class QuitSignals {
  public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // From now on the event loop reads the signals; needs the QApplication, and goes with it.
    void Listen();
    // Whether a signal has been caught so far, including one that no event loop has read yet.
    bool Received();

  private:
    void catchSignals();
    void readSignals();

    int pipe_[2] = {-1, -1};
    bool received_ = false;
    QPointer<QSocketNotifier> notifier_;
};

} // namespace framework
