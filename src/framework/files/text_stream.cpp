/*
 * Reads and writes text through a buffer over a StreamFile, so that short lines do not each cost a
 * system call. The writer gathers encoded bytes and passes them on once 64 KiB are pending, on
 * Flush or on Close. The reader refills its buffer from a file position it keeps itself and cuts
 * lines out of it.
 */
#include "framework/files/text_stream.h"

#include "framework/core/names.h"

#include <algorithm>
#include <fcntl.h>
#include <utility>

namespace framework {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

} // namespace

TextOutputStreamPtr TextOutputStream::Create(const FolderItemPtr& item) {
    return std::make_shared<TextOutputStream>(item, O_WRONLY | O_CREAT | O_TRUNC);
}

TextOutputStreamPtr TextOutputStream::Append(const FolderItemPtr& item) {
    return std::make_shared<TextOutputStream>(item, O_WRONLY | O_CREAT | O_APPEND);
}

TextOutputStream::TextOutputStream(const FolderItemPtr& item, int flags) : file_(item, flags) {}

TextOutputStream::~TextOutputStream() {
    if (!file_.IsOpen())
        return;
    try {
        Close();
    } catch (const IOException&) {
    }
}

void TextOutputStream::Write(const QString& text) {
    // The text may only be buffered below, so without this a closed stream would go unnoticed
    // until a flush.
    file_.RequireOpen();
    pending_.append(EncodeName(text));
    if (pending_.size() >= kBufferSize)
        Flush();
}

void TextOutputStream::WriteLine(const QString& text) {
    Write(text);
    Write(QStringLiteral("\n"));
}

void TextOutputStream::Flush() {
    // Emptied before the write: after a failure part of the bytes may be in the file, and a later
    // flush must not write them twice.
    const QByteArray bytes = std::exchange(pending_, {});
    file_.WriteAll(bytes.constData(), bytes.size());
}

void TextOutputStream::Close() {
    if (!file_.IsOpen())
        return;
    try {
        Flush();
    } catch (const IOException&) {
        // The file is closed even when the last flush fails; the flush's error then goes on to the
        // caller, unless closing throws its own.
        file_.Close();
        throw;
    }
    file_.Close();
}

TextInputStreamPtr TextInputStream::Open(const FolderItemPtr& item) {
    return std::make_shared<TextInputStream>(item);
}

TextInputStream::TextInputStream(const FolderItemPtr& item) : file_(item, O_RDONLY) {}

bool TextInputStream::fill() {
    buffer_.resize(kBufferSize);
    const int64_t count = file_.ReadAt(filePosition_, buffer_.data(), kBufferSize);
    buffer_.resize(qsizetype(count));
    filePosition_ += count;
    next_ = 0;
    return count > 0;
}

QString TextInputStream::ReadLine() {
    QByteArray line;
    while (next_ < buffer_.size() || fill()) {
        const char* begin = buffer_.constData() + next_;
        const char* end = buffer_.constData() + buffer_.size();
        const char* lineEnd = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
        line.append(begin, lineEnd - begin);
        next_ = lineEnd - buffer_.constData();
        if (lineEnd == end)
            continue;
        const char ending = *lineEnd;
        ++next_;
        // The "\r" may be the buffer's last byte, so the next bytes are loaded to look for "\n":
        // "a\r\nb" gives "a" and "b" with no empty line between.
        if (ending == '\r' && (next_ < buffer_.size() || fill()) && buffer_[next_] == '\n')
            ++next_;
        break;
    }
    return DecodeName(line);
}

bool TextInputStream::EndOfFile() {
    // May read from the file, since the end shows only when a fill brings nothing.
    return next_ >= buffer_.size() && !fill();
}

void TextInputStream::Close() {
    buffer_.clear();
    next_ = 0;
    if (file_.IsOpen())
        file_.Close();
}

} // namespace framework
