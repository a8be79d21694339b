/*
 * Converts text between code page 1250 bytes and UTF-8. Bytes below 0x80 pass through unchanged in
 * both directions. The upper half goes through one 128-entry table: decoding reads it by index,
 * and encoding searches it linearly. The encoder reads its input through a UTF-8 decoder that
 * turns malformed, overlong, surrogate and out-of-range sequences into U+FFFD.
 */
#include "Cp1250.h"

#include <array>
#include <cstdint>

namespace {

// Unicode of the bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Picks one to four bytes by the code point's range. For example, U+00E9 is below 0x800, so it
// gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[i], advancing i; U+FFFD for a bad one.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t b0 = byte(i++);
    if (b0 < 0x80) return b0;
    // Lead bytes 0xC2 to 0xDF take one continuation byte, 0xE0 to 0xEF take two, and 0xF0 to 0xF4
    // take three. Stray continuation bytes and 0xC0 or 0xC1 give U+FFFD.
    int nMore = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
    if (nMore < 0) return 0xFFFD;
    // 0x3F >> nMore keeps the lead byte's payload bits: 5 bits for one continuation byte, 4 for
    // two and 3 for three.
    char32_t c = b0 & (0x3F >> nMore);
    for (int k = 0; k < nMore; ++k) {
        // A missing or non-continuation byte is not consumed, so the next call decodes it afresh.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // kMinimum rejects overlong forms; for example, 0xE0 0x80 0x80 decodes to 0, which is below
    // 0x800. Values past U+10FFFF and UTF-16 surrogates are rejected as well.
    if (c < kMinimum[nMore] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0xFFFD;
    return c;
}

}  // namespace

std::string Cp1250ToUtf8(const std::string& strCp1250) {
    std::string out;
    out.reserve(strCp1250.size());
    // Each input byte yields at least one output byte, so the reserve covers the all-ASCII case
    // exactly.
    for (unsigned char b : strCp1250) AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kHighHalf[b - 0x80]});
    return out;
}

std::string Utf8ToCp1250(const std::string& strUtf8) {
    std::string out;
    out.reserve(strUtf8.size());
    for (size_t i = 0; i < strUtf8.size();) {
        char32_t c = NextCodePoint(strUtf8, i);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A character with no table entry, and U+FFFD from malformed input, both become '?'. The c
        // != 0xFFFD test stops table holes from matching the replacement character.
        char chosen = '?';
        for (size_t k = 0; k < kHighHalf.size(); ++k) {
            if (kHighHalf[k] == c && c != 0xFFFD) {
                chosen = static_cast<char>(0x80 + k);
                break;
            }
        }
        out.push_back(chosen);
    }
    return out;
}
