#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace framework {

// File names and file contents are bytes; texts are QString. Bytes that are not valid UTF-8 are kept: each
// such byte b becomes the lone surrogate U+DC00 + b, which EncodeName turns back into b, so any byte string
// survives DecodeName followed by EncodeName unchanged.
QString DecodeName(const QByteArray& bytes);
QByteArray EncodeName(const QString& text);
// Appends EncodeName(text) to the bytes, so that a buffer of lines grows without a text of its own per line.
void AppendEncodedName(QByteArray& bytes, QStringView text);

} // namespace framework
