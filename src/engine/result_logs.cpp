#include "framework/files/line_log.h"
#include "main_window/quorvane.h"

namespace {

// The two result logs, written out a moment after a line arrives, at the end of every scan and walk, and at
// the very end of the program.
class ResultLogs {
  public:
    static ResultLogs& Shared() {
        static ResultLogs logs;
        return logs;
    }

    void Append(const QString& line, bool full) { (full ? full_ : daily_).Append(line); }

    void WriteOut() {
        full_.WriteOut();
        daily_.WriteOut();
    }

  private:
    ResultLogs() = default;

    framework::LineLog full_{"FullEstimateResults.log"};
    framework::LineLog daily_{"EstimateResults.log"};
};

} // namespace

void Quorvane::FileInfo(const QString& line, bool full) {
    ResultLogs::Shared().Append(line, full);
}

void Quorvane::FlushResultLogs() {
    ResultLogs::Shared().WriteOut();
}
