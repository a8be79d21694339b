// The plate syntax check on whatever the recogniser or a user hands it:
// arbitrary bytes for the country code and the registration (code, a NUL,
// registration).

#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "PlateSyntax.h"

namespace {

constexpr std::string_view kCountryCodes[] = {
    "A",  "AL", "AND", "B",  "BG", "BIH", "CH", "CZ", "D",  "DK", "E",  "EST", "F",   "FIN",
    "FL", "GB", "GR",  "H",  "HR", "I",   "IRL", "IS", "L", "LT", "LV", "M",   "MC",  "MK",
    "N",  "NL", "P",   "PL", "RO", "RSM", "S",  "SK", "SLO", "TR", "V", "YU",  "CD",
};

bool IsKnownCode(const std::string& code) {
    return std::find(std::begin(kCountryCodes), std::end(kCountryCodes), code) != std::end(kCountryCodes);
}

// Characters the check may write into a registration: the look-alike
// swaps, the mark of an impossible character, the Croatian prefix letters
// and the caron letters without their caron.
bool IsCorrection(char ch) { return std::string_view("10IO?ZMC").find(ch) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::vector<std::string> parts = fuzz::SplitParts(fuzz::AsText(pData, nSize), 2);
    std::string code = parts[0], reg = parts[1];
    CheckPlateSyntax(code, reg);

    FUZZ_CHECK(code.size() == parts[0].size() && reg.size() == parts[1].size());
    FUZZ_CHECK(code.empty() || IsKnownCode(code) || code == std::string(code.size(), '?'));
    for (std::size_t i = 0; i < reg.size(); ++i) FUZZ_CHECK(reg[i] == parts[1][i] || IsCorrection(reg[i]));

    // A corrected plate is already correct.
    std::string code2 = code, reg2 = reg;
    CheckPlateSyntax(code2, reg2);
    FUZZ_CHECK(code2 == code && reg2 == reg);

    // One string passed for both is still checked in place, at its length.
    std::string both = parts[0];
    CheckPlateSyntax(both, both);
    FUZZ_CHECK(both.size() == parts[0].size());
    return 0;
}
