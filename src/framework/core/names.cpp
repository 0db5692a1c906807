#include "framework/core/names.h"

#include <cstdint>
#include <cstring>

namespace framework {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[0..available), with its code point, or 0 when the lead
// byte does not start one (overlong forms and encoded surrogates are not valid).
int validSequence(const unsigned char* bytes, qsizetype available, char32_t& codePoint) {
    const unsigned char lead = bytes[0];
    int length = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    else
        return 0;
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    codePoint = lead & (0x7F >> length);
    if (available < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(bytes[k]))
            return 0;
        codePoint = (codePoint << 6) | (bytes[k] & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < kMinimum[length] || codePoint > 0x10FFFF || surrogate)
        return 0;
    return length;
}

// Writes the code point's UTF-8 form at out and returns the end of what it wrote.
char* putUtf8(char* out, char32_t codePoint) {
    if (codePoint < 0x80) {
        *out++ = char(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = char(0xC0 | (codePoint >> 6));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = char(0xE0 | (codePoint >> 12));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = char(0xF0 | (codePoint >> 18));
        *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    }
    return out;
}

constexpr qsizetype kAsciiRun = 8;

// Whether the kAsciiRun units at units are all ASCII, asked of them at once.
bool asciiRun(const char16_t* units) {
    uint64_t words[2];
    static_assert(sizeof words == kAsciiRun * sizeof(char16_t));
    std::memcpy(words, units, sizeof words);
    return ((words[0] | words[1]) & 0xFF80FF80FF80FF80ULL) == 0;
}

} // namespace

QString DecodeName(const QByteArray& bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    // Every byte gives at most one UTF-16 unit (a four-byte sequence gives two), so the text never outgrows
    // the byte count.
    QString text(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype written = 0;
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            out[written++] = lead;
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const int length = validSequence(in + i, size - i, codePoint);
        if (length == 0) {
            out[written++] = char16_t(kEscapeBase + lead);
            ++i;
        } else if (codePoint < 0x10000) {
            out[written++] = char16_t(codePoint);
            i += length;
        } else {
            out[written++] = char16_t(0xD800 + ((codePoint - 0x10000) >> 10));
            out[written++] = char16_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            i += length;
        }
    }
    text.resize(written);
    return text;
}

QByteArray EncodeName(const QString& text) {
    QByteArray out;
    AppendEncodedName(out, text);
    return out;
}

// A UTF-16 unit gives at most three bytes (a pair of them gives four), so the bytes are written in place
// into room made for that many and then cut to what was written.
void AppendEncodedName(QByteArray& bytes, QStringView text) {
    const auto* in = text.utf16();
    const qsizetype size = text.size();
    const qsizetype start = bytes.size();
    bytes.resize(start + size * 3);
    char* const begin = bytes.data() + start;
    char* out = begin;
    for (qsizetype i = 0; i < size; ++i) {
        // Names are mostly ASCII: such a run is copied eight units at a time.
        while (i + kAsciiRun <= size && asciiRun(in + i)) {
            for (qsizetype k = 0; k < kAsciiRun; ++k)
                out[k] = char(in[i + k]);
            out += kAsciiRun;
            i += kAsciiRun;
        }
        if (i == size)
            break;
        const char16_t unit = in[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < size && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            out = putUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00));
            ++i;
        } else if (low && unit >= kFirstEscape && unit <= kLastEscape) {
            *out++ = char(unit - kEscapeBase);
        } else if (high || low) {
            out = putUtf8(out, 0xFFFD); // a lone surrogate that no byte stands for has no UTF-8 form
        } else {
            out = putUtf8(out, unit);
        }
    }
    bytes.resize(start + (out - begin));
}

} // namespace framework
