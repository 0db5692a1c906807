#include "framework/files/line_log.h"
#include "main_window/quorvane.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace {

// A result log: a selected file's line holds its length and its path, the given blanks apart.
class ResultLog {
  public:
    ResultLog(const char* name, QLatin1StringView blanks) : log_(name), blanks_(blanks) {
        Q_ASSERT(blanks.size() <= kMostBlanks);
    }

    // The length and the blanks are put together on the stack, so that the line is made only in the log.
    void Append(uint64_t length, const QString& path) {
        std::array<char, std::numeric_limits<uint64_t>::digits10 + 1 + kMostBlanks> head{};
        char* const digitsEnd = std::to_chars(head.data(), head.data() + head.size(), length).ptr;
        char* const headEnd = std::copy(blanks_.begin(), blanks_.end(), digitsEnd);
        log_.Append(QLatin1StringView(head.data(), headEnd), path);
    }

    void WriteOut() { log_.WriteOut(); }

  private:
    static constexpr qsizetype kMostBlanks = 5;

    framework::LineLog log_;
    const QLatin1StringView blanks_;
};

// The two result logs, written out a moment after a line arrives, at the end of every scan and walk, and at
// the very end of the program.
class ResultLogs {
  public:
    static ResultLogs& Shared() {
        static ResultLogs logs;
        return logs;
    }

    void Append(uint64_t length, const QString& path, bool full) {
        (full ? full_ : daily_).Append(length, path);
    }

    void WriteOut() {
        full_.WriteOut();
        daily_.WriteOut();
    }

  private:
    ResultLogs() = default;

    ResultLog full_{"FullEstimateResults.log", QLatin1StringView("    ")};
    ResultLog daily_{"EstimateResults.log", QLatin1StringView("     ")};
};

} // namespace

void Quorvane::FileInfo(uint64_t length, const QString& path, bool full) {
    ResultLogs::Shared().Append(length, path, full);
}

void Quorvane::FlushResultLogs() {
    ResultLogs::Shared().WriteOut();
}
