#pragma once

#include <QSocketNotifier>

namespace framework {

// While it lives, SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C, a closed terminal) quit the current
// application as closing its main window does: a running scan ends at its next look at the stop request, the
// windows close and the program exits with 0. The signal handler only writes the signal's number into a pipe;
// the event loop reads it, so the quit runs on the user-interface thread between two events, never in the
// middle of a write. There is one such object at a time; it puts the previous handlers back when it goes.
class QuitSignals {
  public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

  private:
    void readSignals();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace framework
