#include "framework/deferred_call.h"
#include "framework/errors.h"
#include "framework/folder_item.h"
#include "framework/text_stream.h"
#include "main_window/quorvane.h"

#include <utility>

namespace {

// Lines wait in a log's buffer for at most about this long, until a hand-over of events that asks the system
// for input writes them out: a reader of the logs sees each line a moment after the scan selected its file,
// and the logs cost a few writes a millisecond however many files the scan selects.
constexpr int kWriteOutMilliseconds = 1;
// A buffer this large is written out at once.
constexpr qsizetype kLargestBuffer = 32 * 1024;

// One result log, kept open between write-outs. Each write-out first makes sure that the file open is the
// one that the name denotes: a log deleted (at the start of a scan, by anyone), replaced, or named in another
// application folder is opened again, so that the lines land in the file that the name denotes then. The
// open file tells from its descriptor whether it has lost its name, which costs far less than looking the
// name up.
class ResultLog {
  public:
    explicit ResultLog(QString name) : name_(std::move(name)) {}

    // True when the buffer has grown so large that it should be written out now.
    bool Append(const QString& line) {
        pending_ += line;
        pending_ += '\n';
        return pending_.size() >= kLargestBuffer;
    }

    void WriteOut() {
        if (pending_.isEmpty())
            return;
        const QString lines = std::exchange(pending_, {});
        try {
            openCurrent();
            stream_->Write(lines);
            stream_->Flush();
        } catch (const framework::RuntimeException&) {
            // Lines that cannot be written are lost without a word (those that fitted stay); the scan goes
            // on.
            stream_.reset();
        }
    }

  private:
    void openCurrent() {
        const framework::FolderItemPtr file = framework::GetFolderItem(name_, false);
        const QByteArray path = file->NativePath();
        if (stream_ && path == path_ && !stream_->Unlinked())
            return;
        stream_.reset();
        stream_ = framework::TextOutputStream::Append(file);
        path_ = path;
    }

    QString name_;
    QByteArray path_;
    framework::TextOutputStreamPtr stream_;
    QString pending_;
};

// The two result logs and the moment their lines are written out: a moment after a line arrives, at the end
// of every scan and walk, when the program is about to quit, and at the very end of the program.
class ResultLogs {
  public:
    static ResultLogs& Shared() {
        static ResultLogs logs;
        return logs;
    }

    void Append(const QString& line, bool full) {
        if ((full ? full_ : daily_).Append(line))
            WriteOut();
        else
            writeOut_.Request();
    }

    void WriteOut() {
        writeOut_.Cancel();
        full_.WriteOut();
        daily_.WriteOut();
    }

  private:
    ResultLogs() = default;
    ~ResultLogs() { WriteOut(); }

    ResultLog full_{"FullEstimateResults.log"};
    ResultLog daily_{"EstimateResults.log"};
    framework::DeferredCall writeOut_{kWriteOutMilliseconds, [this] { WriteOut(); }};
};

} // namespace

void Quorvane::FileInfo(const QString& line, bool full) {
    ResultLogs::Shared().Append(line, full);
}

void Quorvane::FlushResultLogs() {
    ResultLogs::Shared().WriteOut();
}
