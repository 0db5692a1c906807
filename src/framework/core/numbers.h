#pragma once

#include <QString>

namespace framework {

// Formats a number by a digit mask: "0" is a digit always shown, "#" a digit shown only when significant,
// "." the decimal point; the last decimal is rounded, halves away from zero ("00", "#.00", "#.##").
QString Format(double value, const QString& mask);

// The default conversion of a number to text: whole numbers below 10^15 as plain digits, other numbers with
// up to 15 significant digits.
QString Str(double value);
QString Str(long long value);

// Reads a leading decimal number ("." whatever the locale); 0 when the text has none.
double Val(const QString& text);

// The whole part of a quotient as the program takes it: through its text form, cut towards zero, as
// ToInteger does.
long long WholeNumber(double value);

// A number as a 64-bit integer: cut towards zero and held within the integer's range; NaN gives 0.
long long ToInteger(double value);

} // namespace framework
