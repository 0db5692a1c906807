#include "framework/files/listing_breaks.h"

#include "framework/core/ticks.h"

namespace framework {

ListingBreaks::ListingBreaks(std::function<bool()> giveWay)
    : giveWay_(std::move(giveWay)), previous_(installed_) {
    installed_ = &giveWay_;
}

ListingBreaks::~ListingBreaks() {
    installed_ = previous_;
}

// A read of a few entries never looks at the clock.
void ListingBreaks::ReadBegins() {
    steps_ = 0;
    lastBreak_ = CoarseNanoseconds();
}

void ListingBreaks::look() {
    const int64_t now = CoarseNanoseconds();
    if (now - lastBreak_ < kIntervalNanoseconds)
        return;
    if (!(*installed_)())
        throw ListingGivenUp();
    // Measured from the end of the break: the events handed over may have taken a while themselves.
    lastBreak_ = CoarseNanoseconds();
}

} // namespace framework
