#pragma once

#include <functional>
#include <QString>

namespace framework {

// Reading ahead of a walk, for as long as the scope lasts.
class ReadAheadScope {
  public:
    ReadAheadScope();
    ReadAheadScope(const ReadAheadScope&) = delete;
    ReadAheadScope& operator=(const ReadAheadScope&) = delete;
    ~ReadAheadScope();

    // The folders (paths ending with "/") that the walk will not enter, which are not read ahead; the test
    // runs on other threads, so it must share nothing with what the walk changes.
    static void ShutOut(std::function<bool(const QString& folderPath)> shutOut);
};

} // namespace framework
