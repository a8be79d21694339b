#include "TextItems.h"

#include <charconv>
#include <limits>

namespace {

// Reads the next run of non-blank characters; false at the end of the stream.
bool ReadToken(std::istream& in, std::string& token) {
    token.clear();
    if (!(in >> token)) return false;
    return true;
}

// from_chars accepts no leading '+'; the readers of "%d" and "%f" do.
const char* SkipPlus(const std::string& token) {
    const char* p = token.data();
    if (*p == '+' && token.size() > 1 && p[1] != '-' && p[1] != '+') ++p;
    return p;
}

}  // namespace

ItemStatus ReadIntItem(std::istream& in, int& nValue) {
    std::string token;
    if (!ReadToken(in, token)) return ItemStatus::End;
    const char* first = SkipPlus(token);
    const char* last = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(first, last, nValue);
    if (ec != std::errc() || ptr != last) {
        nValue = 0;
        return ItemStatus::Malformed;
    }
    return ItemStatus::Ok;
}

ItemStatus ReadFloatItem(std::istream& in, float& fValue) {
    std::string token;
    if (!ReadToken(in, token)) return ItemStatus::End;
    const char* first = SkipPlus(token);
    const char* last = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(first, last, fValue, std::chars_format::general);
    if (ec == std::errc::result_out_of_range && ptr == last) {
        // scanf's "%f" saturates to infinity or flushes to zero; do the same.
        double d = 0.0;
        std::from_chars(first, last, d, std::chars_format::general);
        fValue = static_cast<float>(d);
        return ItemStatus::Ok;
    }
    if (ec != std::errc() || ptr != last) {
        fValue = 0.0f;
        return ItemStatus::Malformed;
    }
    return ItemStatus::Ok;
}

void AppendFixed(std::string& out, double value) {
    char buf[400];  // the longest double in fixed notation has 309 integer digits
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc()) return;
    out.append(buf, ptr);
}

std::string FormatFixed(double value) {
    std::string s;
    AppendFixed(s, value);
    return s;
}
