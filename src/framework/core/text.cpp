/*
 * Searches, slices, splits and recases QString texts, turning 1-based positions into Qt's 0-based
 * ones. Starts below 1 and counts of 0 or less give 0 or an empty text, not an error. Case changes
 * use Qt's whole-text conversion unless the text holds a lone surrogate; then changeCase goes
 * through it by code point.
 */
#include "framework/core/text.h"

namespace framework {

namespace {

// A high surrogate is alone unless a low one follows, a low one unless a high one precedes it.
bool isLoneSurrogate(const QString& text, qsizetype i) {
    const QChar unit = text[i];
    if (unit.isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    return unit.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
}

bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isLoneSurrogate(text, i))
            return true;
    return false;
}

// Qt's case change of a whole text turns lone surrogates, which carry bytes that are not UTF-8, into
// U+FFFD; such a text is changed one code point at a time, the lone surrogates kept.
template <class Map> QString changeCase(const QString& source, Map mapCodePoint) {
    QString result;
    result.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (isLoneSurrogate(source, i)) {
            result.append(source[i]);
            continue;
        }
        char32_t codePoint = source[i].unicode();
        if (source[i].isHighSurrogate()) {
            // Reading i + 1 stays in bounds: a high surrogate that is not alone has a low one
            // after it.
            codePoint = QChar::surrogateToUcs4(source[i], source[i + 1]);
            ++i;
        }
        const char32_t mapped = mapCodePoint(codePoint);
        if (QChar::requiresSurrogates(mapped)) {
            result.append(QChar(QChar::highSurrogate(mapped)));
            result.append(QChar(QChar::lowSurrogate(mapped)));
        } else {
            result.append(QChar(mapped));
        }
    }
    return result;
}

} // namespace

QString Lowercase(const QString& source) {
    if (!hasLoneSurrogate(source))
        return source.toLower();
    return changeCase(source, [](char32_t c) { return QChar::toLower(c); });
}

QString Uppercase(const QString& source) {
    if (!hasLoneSurrogate(source))
        return source.toUpper();
    // One code point maps to one here, so in such a text "ß" stays as it is, while toUpper makes
    // it "SS".
    return changeCase(source, [](char32_t c) { return QChar::toUpper(c); });
}

int InStr(const QString& source, const QString& find) {
    return InStr(1, source, find);
}

int InStr(int start, const QString& source, const QString& find) {
    if (start < 1 || find.isEmpty())
        return 0;
    // The result counts from the beginning of source, not from start: InStr(3, "abcabc", "B")
    // searches from index 2, finds index 4 and gives 5.
    const auto position = source.indexOf(find, start - 1, Qt::CaseInsensitive);
    return position < 0 ? 0 : static_cast<int>(position) + 1;
}

QString Mid(const QString& source, int start) {
    // The whole length is at least what remains after start, and mid cuts the excess.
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
    // QString::split would give one empty piece for an empty source.
    return source.isEmpty() ? QStringList() : source.split(delimiter);
}

QString Join(const QStringList& items, const QString& delimiter) {
    return items.join(delimiter);
}

bool TextEquals(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ShownLineBreaks(const QString& text) {
    QString shown = text;
    // The pairs go first; otherwise "a\r\nb" would end up with two line breaks.
    return shown.replace("\r\n", "\n").replace('\r', '\n');
}

} // namespace framework
