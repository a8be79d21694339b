// The item readers under every data file of the system, held against the C
// library's own conversions in the C locale: an item that begins with a
// number reads as that number (a colour token r.g.b of a pattern file as 0),
// and when other bytes follow the number no later item is read.

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "TextItems.h"

namespace {

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string text(fuzz::AsText(pData, nSize));
    const std::vector<std::string> tokens = fuzz::Tokens(text);

    std::istringstream ints(text), floats(text);
    bool bIntsStopped = false, bFloatsStopped = false;
    for (const std::string& token : tokens) {
        int nValue = 12345, nWant = 0;
        bool bStops = false;
        const ItemStatus intStatus = ReadIntItem(ints, nValue);
        if (bIntsStopped) {
            FUZZ_CHECK(intStatus == ItemStatus::End);
        } else if (fuzz::ReferenceInt(token, nWant, bStops)) {
            FUZZ_CHECK(intStatus == ItemStatus::Ok && nValue == nWant);
            bIntsStopped = bStops;
        } else {
            FUZZ_CHECK(intStatus == ItemStatus::Malformed && nValue == 0);
        }

        float fValue = 12345.0f, fWant = 0.0f;
        const ItemStatus floatStatus = ReadFloatItem(floats, fValue);
        if (bFloatsStopped) {
            FUZZ_CHECK(floatStatus == ItemStatus::End);
        } else if (fuzz::ReferenceFloat(token, fWant, bStops)) {
            FUZZ_CHECK(floatStatus == ItemStatus::Ok && SameFloat(fValue, fWant));
            bFloatsStopped = bStops;
        } else {
            FUZZ_CHECK(floatStatus == ItemStatus::Malformed && fValue == 0.0f);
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
