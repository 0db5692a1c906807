#pragma once

#include "framework/core/spinning_mutex.h"

#include <condition_variable>
#include <mutex>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <stop_token>
#include <thread>

namespace framework {

// A text file that the user-interface thread appends lines to, which a thread of the log's own writes out
// about a millisecond after they arrive, whatever the user-interface thread is doing meanwhile (reading a
// large folder, handing over events), and WriteOut at once. So a program that is killed loses at most its
// last millisecond's lines, and a busy writer costs a write a millisecond, not one a line.
//
// The file is named as GetFolderItem takes a name (a bare name stands for a file in the application folder).
// Each write-out first makes sure that the file open is the one that the name denoted when the lines were
// appended: a file deleted (by anyone), replaced, or named in another application folder is opened again,
// created when absent. Lines that cannot be written are lost without a word; those that fitted stay.
class LineLog {
  public:
    explicit LineLog(QString name);
    // Writes out what is still pending.
    ~LineLog();
    LineLog(const LineLog&) = delete;
    LineLog& operator=(const LineLog&) = delete;

    void Append(QStringView line);
    // Appends the line that the prefix and the text make, without making that line first.
    void Append(QLatin1StringView prefix, QStringView text);
    // Writes out every line appended so far and returns when they are written.
    void WriteOut();

  private:
    void writeLoop(std::stop_token stop);
    void write(const QByteArray& path, const QByteArray& bytes);
    bool openAt(const QByteArray& path);
    bool unlinked() const;
    void closeFile();

    const QString name_;

    // What the user-interface thread has appended, in the file's bytes, and the path its name denoted then;
    // and whether the writer waits for a first line, which is the only one it must be told of.
    SpinningMutex pendingMutex_;
    std::condition_variable_any arrived_;
    QByteArray pending_;
    QByteArray pendingPath_;
    bool idle_ = false;

    // The file open, used by one write-out at a time, so that lines land in the order they were appended, and
    // the buffer that the write-out took the pending lines in.
    std::mutex fileMutex_;
    QByteArray spare_;
    QByteArray filePath_;
    int fd_ = -1;

    std::jthread writer_;
};

} // namespace framework
