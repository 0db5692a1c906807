#include "framework/core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <QLocale>
#include <string>
#include <string_view>

namespace framework {

namespace {

// The value of a decimal number text in the C locale's form. A plain ASCII text is converted directly (both
// ways round correctly), which saves the locale machinery on the scan's per-file path.
double cLocaleNumber(const QString& text) {
    QByteArray ascii = text.toLatin1();
    if (ascii.startsWith('+'))
        ascii.remove(0, 1);
    const bool plain = std::all_of(ascii.begin(), ascii.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
    });
    if (!plain || ascii.size() != text.size() || ascii.isEmpty())
        return QLocale::c().toDouble(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.constBegin(), ascii.constEnd(), value);
    if (error != std::errc() || end != ascii.constEnd())
        return QLocale::c().toDouble(text);
    return value;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype digitsFrom(const QString& text, qsizetype at) {
    qsizetype end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end;
}

// Where the leading decimal number of the text lies, after blanks: a sign, digits with an optional point (or
// a point and digits), and an exponent when digits follow its "e". Empty when there is none.
std::pair<qsizetype, qsizetype> leadingNumber(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && QStringView(u" \t\n\v\f\r").contains(text[start]))
        ++start;
    qsizetype at = start;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
        ++at;
    const qsizetype wholeEnd = digitsFrom(text, at);
    qsizetype end = wholeEnd;
    if (end < text.size() && text[end] == QLatin1Char('.'))
        end = digitsFrom(text, end + 1);
    if (wholeEnd == at && end <= at + 1)
        return {start, 0}; // no digit before or after the point
    if (end < text.size() && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        qsizetype exponent = end + 1;
        if (exponent < text.size() &&
            (text[exponent] == QLatin1Char('+') || text[exponent] == QLatin1Char('-')))
            ++exponent;
        const qsizetype exponentEnd = digitsFrom(text, exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    return {start, end - start};
}

// Whether rounding the number to 15 significant digits meets a tie: its 16th and 17th digits read "50". The
// standard conversion breaks ties to even, Qt's text away from zero.
bool fifteenDigitTie(double value) {
    char text[40];
    const auto written =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::scientific, 16);
    char significant[17];
    size_t count = 0;
    for (const char* c = text; c != written.ptr && *c != 'e' && count < std::size(significant); ++c)
        if (*c >= '0' && *c <= '9')
            significant[count++] = *c;
    return count == std::size(significant) && significant[15] == '5' && significant[16] == '0';
}

// The value of the number's text with 15 significant digits, as Str writes it, read back. It is made in a
// buffer of its own, since the scan's size texts ask for it several times a file; Qt's text decides where it
// and the standard conversion could differ.
double fifteenDigits(double value) {
    if (!std::isfinite(value) || fifteenDigitTie(value))
        return cLocaleNumber(QString::number(value, 'g', 15));
    char text[32];
    const auto written =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 15);
    double read = 0.0;
    std::from_chars(std::begin(text), written.ptr, read);
    return read;
}

double roundHalfAwayFromZero(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Work on the shortest decimal text of the scaled value, so 1.005 * 100 rounds as the 100.5 it stands
    // for.
    return std::round(fifteenDigits(value * scale)) / scale;
}

} // namespace

// The parts of the mask and of the digits are views into them: the scan formats a size text for every daily
// file, and the text is made once.
QString Format(double value, const QString& mask) {
    const qsizetype point = mask.indexOf(u'.');
    const QStringView integerMask = point < 0 ? QStringView(mask) : QStringView(mask).left(point);
    const QStringView fractionMask = point < 0 ? QStringView() : QStringView(mask).mid(point + 1);
    const int decimals = static_cast<int>(fractionMask.size());

    const double rounded = roundHalfAwayFromZero(std::fabs(value), decimals);
    const QString digits = QString::number(rounded, 'f', decimals);
    const qsizetype digitPoint = digits.indexOf(u'.');
    QStringView integerPart = digitPoint < 0 ? QStringView(digits) : QStringView(digits).left(digitPoint);
    QStringView fractionPart = digitPoint < 0 ? QStringView() : QStringView(digits).mid(digitPoint + 1);

    const qsizetype minimumIntegerDigits = integerMask.count(u'0');
    if (integerPart == u"0" && minimumIntegerDigits == 0)
        integerPart = {};
    const qsizetype minimumFractionDigits = fractionMask.lastIndexOf(u'0') + 1;
    while (fractionPart.size() > minimumFractionDigits && fractionPart.endsWith(u'0'))
        fractionPart.chop(1);

    QString text;
    text.reserve(std::max(integerPart.size(), minimumIntegerDigits) + fractionPart.size() + 2);
    for (qsizetype pad = integerPart.size(); pad < minimumIntegerDigits; ++pad)
        text += u'0';
    text += integerPart;
    if (!fractionPart.isEmpty() || minimumFractionDigits > 0) {
        text += u'.';
        text += fractionPart;
    }
    if (text.isEmpty())
        text = QStringLiteral("0");
    const bool negative =
        value < 0 && std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return negative ? u'-' + text : text;
}

QString Str(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

QString Str(long long value) {
    return QString::number(value);
}

// Read by hand rather than with a regular expression: the scan converts numbers for every file.
double Val(const QString& text) {
    const auto [start, length] = leadingNumber(text);
    if (length == 0)
        return 0.0;
    const double value = cLocaleNumber(text.mid(start, length));
    return std::isfinite(value) ? value : 0.0;
}

long long WholeNumber(double value) {
    if (!std::isfinite(value))
        return ToInteger(Val(Str(value)));
    // Below 10^13 the text keeps at least two decimals, so a fraction short of .99 cannot round up into the
    // whole part: the text's whole part is the number's.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e13 && magnitude - std::floor(magnitude) < 0.99)
        return static_cast<long long>(value);
    return ToInteger(fifteenDigits(value));
}

long long ToInteger(double value) {
    // 2^63 is a double exactly; every double below it and not below -2^63 converts without overflow.
    constexpr double bound = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    if (value >= bound)
        return std::numeric_limits<long long>::max();
    if (value < -bound)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

} // namespace framework
