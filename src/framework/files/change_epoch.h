#pragma once

#include <cstdint>

namespace framework {

// A number that moves whenever something may have changed what a cached look at the file system showed:
// any event the application delivers (a timer, a click, a socket, a posted call, all of which may run code
// that changes files) and the framework's own changes of files and folders. A cache that holds on to a
// status read may reuse it while the epoch has not moved and the read is recent (changes that other
// programs make are seen after at most kFreshForMilliseconds).
class ChangeEpoch {
  public:
    static constexpr int kFreshForMilliseconds = 50;

    // The current epoch; with no application object, every call gives a new one.
    static uint64_t Current();
    // Notes a change made by this program.
    static void Advance();

    // Watches the application's events; called when the application object is made.
    static void WatchEvents();
};

// A status read and when it was taken: still good while the epoch has not moved and the read is recent.
class FreshStamp {
  public:
    bool Fresh() const;
    void Renew();
    void Expire() { valid_ = false; }

  private:
    bool valid_ = false;
    uint64_t epoch_ = 0;
    int64_t takenAtNanoseconds_ = 0;
};

} // namespace framework
