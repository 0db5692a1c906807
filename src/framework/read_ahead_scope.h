#pragma once

namespace framework {

// Reading ahead of a walk, for as long as the scope lasts.
class ReadAheadScope {
  public:
    ReadAheadScope();
    ReadAheadScope(const ReadAheadScope&) = delete;
    ReadAheadScope& operator=(const ReadAheadScope&) = delete;
    ~ReadAheadScope();
};

} // namespace framework
