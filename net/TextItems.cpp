#include "TextItems.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <streambuf>

namespace {

using Traits = std::char_traits<char>;

// Whether the last item read from a stream ended directly against further
// bytes, with no blank between. Formatted input reads on from there ("5-3"
// is 5 and -3) and stops for good when those bytes cannot start a number;
// the stream itself is the only place that knows, since a file's items are
// read by one node after another.
int AdjoiningSlot() {
    static const int nSlot = std::ios_base::xalloc();
    return nSlot;
}

bool IsBlank(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }
bool IsHexDigit(int ch) { return IsDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }
int Lower(int ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }

// The bytes of one number, taken as the C library's scanf takes them: every
// byte that can still extend the number, with one byte of look-ahead. The
// number is then what the start of those bytes converts to ("1e" is 1).
struct Gatherer {
    std::streambuf& buf;
    std::string text;

    int Peek() const { return buf.sgetc(); }
    void Take() { text.push_back(Traits::to_char_type(buf.sbumpc())); }
    bool TakeLetter(char ch) {
        if (Lower(Peek()) != ch) return false;
        Take();
        return true;
    }
    bool TakeWord(const char* szWord) {
        for (; *szWord; ++szWord)
            if (!TakeLetter(*szWord)) return false;
        return true;
    }
    void TakeSign() {
        if (Peek() == '+' || Peek() == '-') Take();
    }
};

bool GatherInt(Gatherer& g) {
    g.TakeSign();
    bool bDigit = false;
    while (IsDigit(g.Peek())) {
        g.Take();
        bDigit = true;
    }
    return bDigit;
}

enum class FloatForm { None, Decimal, Hex, Special };

FloatForm GatherFloat(Gatherer& g) {
    g.TakeSign();
    if (Lower(g.Peek()) == 'n') return g.TakeWord("nan") ? FloatForm::Special : FloatForm::None;
    if (Lower(g.Peek()) == 'i') {
        if (!g.TakeWord("inf")) return FloatForm::None;
        // Once past "inf" an "i" commits to "infinity": "infinite" matches nothing.
        if (Lower(g.Peek()) == 'i' && !g.TakeWord("inity")) return FloatForm::None;
        return FloatForm::Special;
    }
    bool bHex = false, bDigit = false, bDot = false, bExponent = false;
    if (g.Peek() == '0') {
        g.Take();
        if (Lower(g.Peek()) == 'x') {
            g.Take();
            bHex = true;
        } else {
            bDigit = true;
        }
    }
    const char chExponent = bHex ? 'p' : 'e';
    for (;;) {
        const int ch = g.Peek();
        if (IsDigit(ch) || (bHex && !bExponent && IsHexDigit(ch))) {
            g.Take();
            bDigit = true;
        } else if (bExponent && Lower(g.text.back()) == chExponent && (ch == '+' || ch == '-')) {
            g.Take();
        } else if (bDigit && !bExponent && Lower(ch) == chExponent) {
            g.Take();
            bExponent = bDot = true;
        } else if (!bDot && ch == '.') {
            g.Take();
            bDot = true;
        } else {
            break;
        }
    }
    // A bare "0x" is no number, yet "0x." reads as the 0 before the x.
    if (bHex) return Lower(g.text.back()) == 'x' ? FloatForm::None : FloatForm::Hex;
    return bDigit ? FloatForm::Decimal : FloatForm::None;
}

// from_chars accepts no leading '+'; the readers of "%d" and "%f" do.
const char* SkipPlus(const std::string& text) { return text.data() + (!text.empty() && text[0] == '+'); }

// For a well-formed number that even double cannot hold: true when it is too
// large (it then reads as infinity), false when too small (it reads as zero).
// Hexadecimal digits count four binary places each against a binary exponent.
bool IsBeyondLargest(const char* p, const char* last, bool bHex) {
    if (p != last && (*p == '-' || *p == '+')) ++p;
    const char chExponent = bHex ? 'p' : 'e';
    long long nOrder = 0;  // position of the first significant digit
    bool bSignificant = false;
    bool bFraction = false;
    for (; p != last && Lower(*p) != chExponent; ++p) {
        if (*p == '.') {
            bFraction = true;
        } else if (!bSignificant && *p == '0') {
            if (bFraction) --nOrder;
        } else {
            bSignificant = true;
            if (!bFraction) ++nOrder;
        }
    }
    long long nExponent = 0;
    if (p != last) {
        ++p;
        const bool bNegative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+')) ++p;
        for (; p != last && IsDigit(*p); ++p) nExponent = std::min(nExponent * 10 + (*p - '0'), 1000000LL);
        if (bNegative) nExponent = -nExponent;
    }
    return (bHex ? nOrder * 4 : nOrder) + nExponent > 0;
}

// The number at the start of [first, last) in single precision, saturating
// beyond the range of float as scanf's "%f" does.
float ConvertFloat(const char* first, const char* last, bool bNegative, std::chars_format format) {
    float fValue = 0.0f;
    auto [ptr, ec] = std::from_chars(first, last, fValue, format);
    if (ec == std::errc::result_out_of_range) {
        double d = 0.0;
        if (std::from_chars(first, ptr, d, format).ec == std::errc()) {
            fValue = static_cast<float>(d);
        } else {
            const float fMagnitude = IsBeyondLargest(first, ptr, format == std::chars_format::hex)
                                         ? std::numeric_limits<float>::infinity()
                                         : 0.0f;
            fValue = bNegative ? -fMagnitude : fMagnitude;
        }
    } else if (ec != std::errc()) {
        fValue = 0.0f;  // "0x." and the like: the 0 before the x
    }
    return bNegative && fValue == 0.0f ? -0.0f : fValue;
}

float FloatOfText(const std::string& text, FloatForm form) {
    const char* first = SkipPlus(text);
    const char* last = text.data() + text.size();
    if (form != FloatForm::Hex) {
        float fValue = 0.0f;
        const std::errc ec = std::from_chars(first, last, fValue, std::chars_format::general).ec;
        if (ec == std::errc()) return fValue;
        return ConvertFloat(first, last, *first == '-', std::chars_format::general);
    }
    const bool bNegative = *first == '-';
    const float fMagnitude = ConvertFloat(first + bNegative + 2, last, false, std::chars_format::hex);
    return bNegative ? -fMagnitude : fMagnitude;
}

// Skips the blanks after an item and notes whether the item ended directly
// against further bytes.
void FinishItem(std::istream& in, std::streambuf& buf) {
    bool bBlank = false;
    while (IsBlank(buf.sgetc())) {
        buf.sbumpc();
        bBlank = true;
    }
    if (!bBlank && !Traits::eq_int_type(buf.sgetc(), Traits::eof())) in.iword(AdjoiningSlot()) = 1;
}

// Where to begin the next item: nullptr when the stream has ended or stopped.
std::streambuf* StartItem(std::istream& in, bool& bAdjoining) {
    std::streambuf* pBuf = in.rdbuf();
    if (in.fail() || !pBuf) return nullptr;
    long& nAdjoining = in.iword(AdjoiningSlot());
    bAdjoining = nAdjoining != 0;
    nAdjoining = 0;
    while (IsBlank(pBuf->sgetc())) pBuf->sbumpc();
    if (Traits::eq_int_type(pBuf->sgetc(), Traits::eof())) {
        in.setstate(std::ios::eofbit);
        return nullptr;
    }
    return pBuf;
}

// Formatted input stops where the bytes after a number cannot start another
// one (an editor's Ctrl-Z, a ";comment"): no later item is read.
ItemStatus Stop(std::istream& in) {
    in.setstate(std::ios::failbit);
    return ItemStatus::End;
}

// An item that begins with no number at all is passed over as a whole
// blank-separated word, so the items after it stay in their places.
ItemStatus PassOverWord(std::istream& in, std::streambuf& buf) {
    while (!IsBlank(buf.sgetc()) && !Traits::eq_int_type(buf.sgetc(), Traits::eof())) buf.sbumpc();
    FinishItem(in, buf);
    return ItemStatus::Malformed;
}

// After the digits of a word that began with a number: true when the whole
// word is the pattern writer's "%d.%d.%d" token for a pixel neither black nor
// white. What follows the first digits is taken either way, since a point
// cannot start an integer and reading stops there unless it is a colour.
bool TakeRestOfColour(Gatherer& g) {
    std::string rest;
    while (!IsBlank(g.Peek()) && !Traits::eq_int_type(g.Peek(), Traits::eof()))
        rest.push_back(Traits::to_char_type(g.buf.sbumpc()));
    int nGroups = 0;
    size_t nDigits = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '.') {
            if ((i > 0 && nDigits == 0) || ++nGroups > 2) return false;
            nDigits = 0;
        } else if (IsDigit(rest[i])) {
            ++nDigits;
        } else {
            return false;
        }
    }
    return nGroups == 2 && nDigits > 0;
}

template <typename ReadItem>
bool ReadItems(std::istream& in, float* pValues, int nCount, ReadItem readItem) {
    for (int i = 0; i < nCount; ++i) {
        if (!readItem(in, pValues[i])) {
            std::fill(pValues + i, pValues + nCount, 0.0f);
            return false;
        }
    }
    return true;
}

}  // namespace

ItemStatus ReadIntItem(std::istream& in, int& nValue) {
    bool bAdjoining = false;
    std::streambuf* pBuf = StartItem(in, bAdjoining);
    if (!pBuf) return ItemStatus::End;
    Gatherer g{*pBuf, {}};
    if (!GatherInt(g)) {
        if (bAdjoining) return Stop(in);
        nValue = 0;
        return PassOverWord(in, *pBuf);
    }
    const char* first = SkipPlus(g.text);
    const char* last = g.text.data() + g.text.size();
    int nRead = 0;
    const bool bInRange = std::from_chars(first, last, nRead).ec == std::errc();
    if (!bAdjoining && g.Peek() == '.' && IsDigit(g.text[0])) {
        if (TakeRestOfColour(g)) {
            nValue = 0;
            FinishItem(in, *pBuf);
            return ItemStatus::Malformed;
        }
        nValue = bInRange ? nRead : 0;
        Stop(in);
        return bInRange ? ItemStatus::Ok : ItemStatus::Malformed;
    }
    nValue = bInRange ? nRead : 0;
    FinishItem(in, *pBuf);
    return bInRange ? ItemStatus::Ok : ItemStatus::Malformed;
}

ItemStatus ReadFloatItem(std::istream& in, float& fValue) {
    bool bAdjoining = false;
    std::streambuf* pBuf = StartItem(in, bAdjoining);
    if (!pBuf) return ItemStatus::End;
    Gatherer g{*pBuf, {}};
    const FloatForm form = GatherFloat(g);
    if (form == FloatForm::None) {
        if (bAdjoining) return Stop(in);
        fValue = 0.0f;
        return PassOverWord(in, *pBuf);
    }
    fValue = FloatOfText(g.text, form);
    FinishItem(in, *pBuf);
    return ItemStatus::Ok;
}

bool ReadPatternItems(std::istream& in, float* pValues, int nCount) {
    return ReadItems(in, pValues, nCount, [](std::istream& s, float& fValue) {
        int nValue = 0;
        if (ReadIntItem(s, nValue) == ItemStatus::End) return false;
        fValue = static_cast<float>(nValue);
        return true;
    });
}

bool ReadFloatItems(std::istream& in, float* pValues, int nCount) {
    return ReadItems(in, pValues, nCount,
                     [](std::istream& s, float& fValue) { return ReadFloatItem(s, fValue) != ItemStatus::End; });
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
