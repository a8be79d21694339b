/*
 * Turns a bottom-first 0x00RRGGBB pixel copy into pattern text, top picture row first, and hands
 * the whole text to ReplaceFileContent in one call as scratch output.
 */
#include "PatternFile.h"

#include <charconv>

#include "ReplacingFile.h"

namespace {

// Four bytes suffice because every caller masks a channel to 0..255, so at most three digits are
// written.
void AppendInt(std::string& out, unsigned value) {
    char buf[4];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ptr);
}

}  // namespace

bool WritePatternFile(const std::string& path, const std::uint32_t* pPixels, int nWidth, int nHeight) {
    // A null copy still passes when either side is zero: the result is then empty text or only
    // line ends.
    if (nWidth < 0 || nHeight < 0 || (!pPixels && nWidth > 0 && nHeight > 0)) return false;
    std::string text;
    text.reserve((static_cast<std::size_t>(nWidth) * 2 + 1) * static_cast<std::size_t>(nHeight));
    for (int r = nHeight - 1; r >= 0; --r) {
        const std::uint32_t* pRow = pPixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(nWidth);
        for (int c = 0; c < nWidth; ++c) {
            const unsigned red = (pRow[c] >> 16) & 0xFF, green = (pRow[c] >> 8) & 0xFF, blue = pRow[c] & 0xFF;
            if (red == 0 && green == 0 && blue == 0) {
                text += "1 ";
            } else if (red == 255 && green == 255 && blue == 255) {
                text += "0 ";
            } else {
                AppendInt(text, red);
                text += '.';
                AppendInt(text, green);
                text += '.';
                AppendInt(text, blue);
                text += ' ';
            }
        }
        text += '\n';
    }
    return ReplaceFileContent(path, text, Durability::Scratch);
}
