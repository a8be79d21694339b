// The item readers under every data file of the system, held against the C
// library's own sscanf in the C locale: numbers are taken as formatted input
// takes them, bytes after a number that cannot start another stop the
// reading, and a word that begins with no number (or a colour token r.g.b
// under "%d") reads as 0.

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
    for (const bool bFloats : {false, true}) {
        std::istringstream in(text);
        for (const fuzz::ExpectedItem& want : fuzz::ExpectedItems(text, bFloats)) {
            int nValue = 12345;
            float fValue = 12345.0f;
            const ItemStatus status = bFloats ? ReadFloatItem(in, fValue) : ReadIntItem(in, nValue);
            FUZZ_CHECK(status == (want.bNumber ? ItemStatus::Ok : ItemStatus::Malformed));
            FUZZ_CHECK(bFloats ? SameFloat(fValue, want.fValue) : nValue == want.nValue);
        }
        int nRest = 0;
        float fRest = 0.0f;
        FUZZ_CHECK((bFloats ? ReadFloatItem(in, fRest) : ReadIntItem(in, nRest)) == ItemStatus::End);
    }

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
