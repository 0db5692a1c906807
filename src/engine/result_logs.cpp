#include "framework/errors.h"
#include "framework/folder_item.h"
#include "framework/text_stream.h"
#include "main_window/quorvane.h"

namespace {

// One result log, kept open between lines. Each line is flushed before the next, and the log is opened
// again whenever the file under its name is no longer the one open (deleted at the start of a scan,
// replaced, or another application folder), so a line always lands in the file that the name denotes. The
// open file tells from its descriptor when it has lost its name, which costs far less than looking the
// name up for every line; a file that takes the name after that is then opened.
class ResultLog {
  public:
    explicit ResultLog(QString name) : name_(std::move(name)) {}

    void Append(const QString& line) {
        try {
            const framework::FolderItemPtr file = framework::GetFolderItem(name_, false);
            const QByteArray path = file->NativePath();
            if (!stream_ || path != path_ || stream_->Unlinked()) {
                stream_.reset();
                stream_ = framework::TextOutputStream::Append(file);
                path_ = path;
            }
            stream_->WriteLine(line);
            stream_->Flush();
        } catch (const framework::RuntimeException&) {
            // A line that cannot be written is lost without a word; the scan goes on.
            stream_.reset();
        }
    }

  private:
    QString name_;
    QByteArray path_;
    framework::TextOutputStreamPtr stream_;
};

} // namespace

void Quorvane::FileInfo(const QString& line, bool full) {
    static ResultLog fullLog("FullEstimateResults.log");
    static ResultLog dailyLog("EstimateResults.log");
    (full ? fullLog : dailyLog).Append(line);
}
