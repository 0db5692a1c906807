#pragma once

#include "framework/files/folder_item.h"
#include "framework/files/stream_file.h"

#include <memory>
#include <QByteArray>
#include <QString>

namespace framework {

class TextOutputStream;
class TextInputStream;
using TextOutputStreamPtr = std::shared_ptr<TextOutputStream>;
using TextInputStreamPtr = std::shared_ptr<TextInputStream>;

// Text files are UTF-8; bytes that are not valid UTF-8 pass through unchanged (framework/core/names.h).
// Every failure, a full disk included, is an IOException; a missing item is a NilObjectException.
class TextOutputStream {
  public:
    // A new, empty file, replacing one of that name.
    static TextOutputStreamPtr Create(const FolderItemPtr& item);
    // The end of the file, which is created when absent.
    static TextOutputStreamPtr Append(const FolderItemPtr& item);

    TextOutputStream(const FolderItemPtr& item, int flags);
    // Closes a stream left open; a failure then goes unreported, so writers that care call Close.
    ~TextOutputStream();

    void Write(const QString& text);
    // The text and the line end "\n".
    void WriteLine(const QString& text);
    void Flush();
    void Close();
    // Whether the file written has been deleted or replaced under its name since it was opened.
    bool Unlinked() const { return file_.Unlinked(); }

  private:
    StreamFile file_;
    QByteArray pending_;
};

class TextInputStream {
  public:
    static TextInputStreamPtr Open(const FolderItemPtr& item);

    explicit TextInputStream(const FolderItemPtr& item);

    // The next line without its line end, which may be "\n", "\r\n" or "\r".
    QString ReadLine();
    bool EndOfFile();
    void Close();

  private:
    bool fill();

    StreamFile file_;
    QByteArray buffer_;
    qsizetype next_ = 0;
    int64_t filePosition_ = 0;
};

} // namespace framework
