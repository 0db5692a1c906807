#include "framework/errors.h"
#include "framework/folder_item.h"
#include "framework/text_stream.h"
#include "main_window/quorvane.h"

namespace {

// One result log, kept open between lines. Each line is flushed before the next, and the log is opened
// again whenever the file under its name is no longer the one open (deleted at the start of a scan,
// replaced, or another application folder), so a line always lands in the file that the name denotes. The
// open file keeps its inode number taken, so a file made under the same name has another one.
class ResultLog {
  public:
    explicit ResultLog(QString name) : name_(std::move(name)) {}

    void Append(const QString& line) {
        try {
            const framework::FolderItemPtr file = framework::GetFolderItem(name_, false);
            const QByteArray path = file->NativePath();
            if (!stream_ || path != path_ || file->Inode() != inode_) {
                stream_.reset();
                stream_ = framework::TextOutputStream::Append(file);
                path_ = path;
                inode_ = file->Inode();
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
    uint64_t inode_ = 0;
};

} // namespace

void Quorvane::FileInfo(const QString& line, bool full) {
    static ResultLog fullLog("FullEstimateResults.log");
    static ResultLog dailyLog("EstimateResults.log");
    (full ? fullLog : dailyLog).Append(line);
}
