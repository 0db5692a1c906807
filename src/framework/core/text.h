#pragma once

#include <QString>
#include <QStringList>

// Text routines as the program uses them: positions are 1-based character positions, a search that finds
// nothing gives 0, and comparisons ignore letter case.
namespace framework {

int InStr(const QString& source, const QString& find);
int InStr(int start, const QString& source, const QString& find);
QString Mid(const QString& source, int start);
QString Mid(const QString& source, int start, int length);
QString Left(const QString& source, int count);
QString Right(const QString& source, int count);
inline int Len(const QString& source) {
    return static_cast<int>(source.size());
}
// Letter case changes keep the escaped bytes of framework/core/names.h as they are.
QString Lowercase(const QString& source);
QString Uppercase(const QString& source);
// The pieces between the delimiters, empty ones included; the empty text has none.
QStringList Split(const QString& source, const QString& delimiter);
QString Join(const QStringList& items, const QString& delimiter);
bool TextEquals(const QString& a, const QString& b);
// The text with the system's line breaks ("\r", also "\r\n") as Qt's widgets break lines ("\n").
QString ShownLineBreaks(const QString& text);

} // namespace framework
