/*
 * Offers string helpers that count positions from 1 and return 0 for "not found", on top of Qt's
 * 0-based calls. Counts of zero or less are caught first, because Qt takes a negative count to
 * mean the whole rest of the string.
 */
#include "framework/text.h"

namespace framework {

int InStr(const QString& source, const QString& find) {
    return InStr(1, source, find);
}

int InStr(int start, const QString& source, const QString& find) {
    if (start < 1 || find.isEmpty())
        return 0;
    // Searching "abcabc" for "B" from 3 starts at index 2, finds index 4 and returns 5.
    const auto position = source.indexOf(find, start - 1, Qt::CaseInsensitive);
    return position < 0 ? 0 : static_cast<int>(position) + 1;
}

QString Mid(const QString& source, int start) {
    return Mid(source, start, Len(source));
}

QString Mid(const QString& source, int start, int length) {
    if (start < 1 || length <= 0)
        return {};
    return source.mid(start - 1, length);
}

QString Left(const QString& source, int count) {
    return count <= 0 ? QString() : source.left(count);
}

QString Right(const QString& source, int count) {
    return count <= 0 ? QString() : source.right(count);
}

QStringList Split(const QString& source, const QString& delimiter) {
    return source.split(delimiter);
}

QString Join(const QStringList& items, const QString& delimiter) {
    return items.join(delimiter);
}

bool TextEquals(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ShownLineBreaks(const QString& text) {
    QString shown = text;
    // Pairs are replaced first; otherwise each "\r\n" would become two line breaks.
    return shown.replace("\r\n", "\n").replace('\r', '\n');
}

} // namespace framework
