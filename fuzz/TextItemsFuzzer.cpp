// The item readers under every data file of the system, held against the C
// library's own conversions in the C locale: an item reads as a number
// exactly when the whole item is one, and then with the C library's value.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "TextItems.h"

namespace {

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// "%d" items: an optional sign, then decimal digits only, within int.
bool ReferenceInt(const std::string& token, int& nValue) {
    std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
    if (i == token.size()) return false;
    for (std::size_t k = i; k < token.size(); ++k)
        if (!IsDigit(token[k])) return false;
    errno = 0;
    const long long n = std::strtoll(token.c_str(), nullptr, 10);
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
    nValue = static_cast<int>(n);
    return true;
}

// "%f" items: what strtof takes as a whole, save the hexadecimal notation,
// which is not a decimal number.
bool ReferenceFloat(const std::string& token, float& fValue) {
    if (token.find_first_of("xX") != std::string::npos) return false;
    if (token.find('\0') != std::string::npos) return false;
    const char* p = token.c_str();
    char* pEnd = nullptr;
    fValue = strtof_l(p, &pEnd, CLocale());
    return pEnd == p + token.size() && pEnd != p;
}

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string text(fuzz::AsText(pData, nSize));
    const std::vector<std::string> tokens = fuzz::Tokens(text);

    std::istringstream ints(text), floats(text);
    for (const std::string& token : tokens) {
        int nValue = 12345, nWant = 0;
        const ItemStatus intStatus = ReadIntItem(ints, nValue);
        if (ReferenceInt(token, nWant)) {
            FUZZ_CHECK(intStatus == ItemStatus::Ok && nValue == nWant);
        } else {
            FUZZ_CHECK(intStatus == ItemStatus::Malformed && nValue == 0);
        }

        float fValue = 12345.0f, fWant = 0.0f;
        const ItemStatus floatStatus = ReadFloatItem(floats, fValue);
        if (ReferenceFloat(token, fWant)) {
            FUZZ_CHECK(floatStatus == ItemStatus::Ok && SameFloat(fValue, fWant));
        } else if (token.find_first_of("xX") == std::string::npos) {
            FUZZ_CHECK(floatStatus == ItemStatus::Malformed && fValue == 0.0f);
        } else {
            FUZZ_CHECK(floatStatus != ItemStatus::End);
        }
    }
    int nRest = 0;
    float fRest = 0.0f;
    FUZZ_CHECK(ReadIntItem(ints, nRest) == ItemStatus::End);
    FUZZ_CHECK(ReadFloatItem(floats, fRest) == ItemStatus::End);

    // What the writers print must read back: six decimals, a point, no exponent.
    if (nSize >= sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, pData, sizeof value);
        const std::string fixed = FormatFixed(value);
        FUZZ_CHECK(!fixed.empty() && fixed.find_first_of(" eE") == std::string::npos);
        std::istringstream back(fixed);
        float fBack = 0.0f;
        FUZZ_CHECK(ReadFloatItem(back, fBack) == ItemStatus::Ok);
        const float fWant = static_cast<float>(value);
        if (std::isnan(value))
            FUZZ_CHECK(std::isnan(fBack));
        else if (std::isinf(fWant))
            FUZZ_CHECK(fBack == fWant);
        else
            FUZZ_CHECK(std::fabs(static_cast<double>(fBack) - value) <= 5e-7 + std::fabs(value) * 1e-7);
    }
    return 0;
}
