#pragma once

#include <cstdint>
#include <functional>

namespace framework {

// Thrown out of a read of a folder that the walk gave up; it never leaves the folder item that read.
struct ListingGivenUp {};

// The walk's own read of a folder of hundreds of thousands of entries takes longer than a person waits for a
// click to work, so such a read gives way every kIntervalNanoseconds: the walk hands over its pending events
// and says whether it still wants the read. A read no longer wanted ends at once (ListingGivenUp). Only the
// thread that installed the breaks gives way: the workers that read ahead share the reading routines and
// never do.
class ListingBreaks {
  public:
    // Room within the 50 ms between two hand-overs for the coarse clock's slack and the longest step.
    static constexpr int64_t kIntervalNanoseconds = 20'000'000;

    // Installs how the walk gives way, on this thread, for as long as this lives; the breaks installed
    // before come back after it.
    explicit ListingBreaks(std::function<bool()> giveWay);
    ~ListingBreaks();
    ListingBreaks(const ListingBreaks&) = delete;
    ListingBreaks& operator=(const ListingBreaks&) = delete;

    // A read starts: it gives way once the interval has passed from now.
    static void ReadBegins();
    // One small step of a read (a name read, compared or looked up): gives way when the interval has passed.
    static void Step() {
        if (installed_ && ++steps_ % kStepsBetweenLooks == 0)
            look();
    }

  private:
    // Steps between two looks at the clock: a step takes well under a microsecond, a look a little more.
    static constexpr unsigned kStepsBetweenLooks = 256;

    static void look();

    const std::function<bool()> giveWay_;
    const std::function<bool()>* previous_;
    static thread_local inline const std::function<bool()>* installed_ = nullptr;
    static thread_local inline unsigned steps_ = 0;
    static thread_local inline int64_t lastBreak_ = 0;
};

} // namespace framework
