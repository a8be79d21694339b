/*
 * Turns a recognition result into the message text. FormatOutputValue picks fixed notation with
 * four decimals from magnitude 0.1 up and scientific notation below, trims trailing zeros with
 * TrimZeros, and pads the exponent to three digits. RecognitionText joins the character or error
 * text, the index and, only when there is a character, that formatted output.
 */
#include "RecognitionText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Messages.h"

namespace {

// Drops trailing zeros after the point but keeps the point itself.
void TrimZeros(std::string& s) {
    // Without a point the string is left alone, so digits such as "100" are never trimmed.
    size_t nPoint = s.find('.');
    if (nPoint == std::string::npos) return;
    size_t nEnd = s.find_last_not_of('0');
    // The point bounds the cut: "1.0000" has its last non-zero at the point, so it becomes "1.",
    // and "0.9870" becomes "0.987".
    s.erase(std::max(nEnd, nPoint) + 1);
}

}  // namespace

std::string FormatOutputValue(float fValue) {
    const double value = fValue;
    char buf[64];
    // NaN and infinity get to_chars' plain spelling; if the conversion fails the result is empty.
    if (std::isnan(value) || std::isinf(value)) {
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, ec == std::errc() ? ptr : buf);
    }
    if (std::fabs(value) >= 0.1) {
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
        std::string s(buf, ptr);
        TrimZeros(s);
        return s;
    }
    // Example: 0.05 gives "5.000e-02", the mantissa trims to "5.", and the exponent -2 pads to
    // "002", so the result is "5.e-002"; zero comes out as "0.e+000".
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 3);
    std::string s(buf, ptr);
    size_t nE = s.find('e');
    std::string mantissa = s.substr(0, nE);
    TrimZeros(mantissa);
    int nExponent = std::atoi(s.c_str() + nE + 1);
    std::string digits = std::to_string(std::abs(nExponent));
    digits.insert(0, 3 - std::min<size_t>(3, digits.size()), '0');
    return mantissa + "e" + (nExponent < 0 ? "-" : "+") + digits;
}

std::string RecognitionText(int nIndex, const std::string& strChar, float fOutput) {
    std::string text = strChar.empty() ? msg::kRecognitionError + std::to_string(nIndex)
                                       : msg::kRecognizedAs + strChar;
    text += "   " + std::to_string(nIndex);
    if (!strChar.empty()) text += " (" + FormatOutputValue(fOutput) + ")";
    return text;
}
