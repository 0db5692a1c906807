// The executable that a person starts. The program body beside it, quorvane-bin, links Qt and Qt WebEngine,
// whose libraries the dynamic loader takes tens of milliseconds to map and relocate before any code of the
// body runs; a logout or Ctrl-C in that time would end the program by the signal instead of cleanly. This
// launcher links only the C and C++ runtime, so it runs within about a millisecond of the launch: it blocks
// the quit signals and replaces itself by the body. A blocked signal stays pending across the exec until the
// body has set up its handlers and unblocks it, and the process stays the same, so a signal sent to the
// launched program reaches the body.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// As a shell does for a command that it cannot run.
int CannotRun(const char* what, const char* why) {
    std::fprintf(stderr, "quorvane: %s: %s\n", what, why);
    return 127;
}

void BlockQuitSignals() {
    sigset_t quitting;
    sigemptyset(&quitting);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&quitting, signal);
    sigprocmask(SIG_BLOCK, &quitting, nullptr);
}

} // namespace

int main(int, char** argv) {
    BlockQuitSignals();
    // The body lies beside the launcher's real file, wherever a link or the search path started it from;
    // without that file's path no guess is made, since one relative to the working folder could run anything.
    std::error_code error;
    std::filesystem::path body = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return CannotRun("/proc/self/exe", error.message().c_str());
    body.replace_filename("quorvane-bin");
    execv(body.c_str(), argv);
    return CannotRun(body.c_str(), std::strerror(errno));
}
