/*
 * Converts between argv bytes and QStrings without loss. DecodeArgument copies each valid UTF-8
 * sequence as its code point and maps every other byte b to U+DC00 + b. NativeBytes reverses this:
 * it re-encodes ordinary characters and surrogate pairs as UTF-8 and turns U+DC80..U+DCFF back
 * into the single bytes they stand for.
 */
#include "NativeArguments.h"

namespace {

// Only bytes 0x80..0xFF are ever escaped, since any byte below 0x80 always decodes as a one-byte
// sequence.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at p (at most n bytes), 0 when there is none.
int Utf8SequenceAt(const unsigned char* p, size_t n, char32_t& cp) {
    const unsigned char c = p[0];
    int nLength;
    char32_t nMin;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        nLength = 2, nMin = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        nLength = 3, nMin = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        nLength = 4, nMin = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the argument is rejected. Its lead byte is then escaped
    // alone, and each of the continuation bytes after it is escaped on a later step.
    if (n < static_cast<size_t>(nLength)) return 0;
    for (int i = 1; i < nLength; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if (cp < nMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return nLength;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

QString DecodeArgument(const std::string& bytes) {
    QString out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int nLength = Utf8SequenceAt(p + i, bytes.size() - i, cp);
        if (nLength == 0) {
            out += QChar(static_cast<char16_t>(kEscapeBase + p[i]));
            ++i;
        } else {
            out += QString::fromUcs4(&cp, 1);
            i += static_cast<size_t>(nLength);
        }
    }
    return out;
}

}  // namespace

QStringList DecodeArguments(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << DecodeArgument(argv[i]);
    return args;
}

std::string NativeBytes(const QString& s) {
    std::string out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            AppendUtf8(out, QChar::surrogateToUcs4(ch, s[i + 1]));
            ++i;
        } else if (ch.unicode() >= kEscapeBase + 0x80 && ch.unicode() <= kEscapeBase + 0xFF) {
            out += static_cast<char>(ch.unicode() - kEscapeBase);
        } else {
            AppendUtf8(out, ch.unicode());
        }
    }
    return out;
}
