// The plate cutter on any picture: bytes 0 and 2 give its width and height
// less one, the lowest bit of byte 1 asks for a reader's score (byte 3 is
// ignored), the rest its
// red, green and blue pixels, repeated to fill it. The seeds are the cutter's
// test pictures reduced to 200 columns.

#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "PlateCutter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize < 4) return 0;
    const int nWidth = 1 + pData[0];
    const int nHeight = 1 + pData[2];
    const std::uint8_t* pBytes = pData + 4;
    const std::size_t nBytes = nSize - 4;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(nWidth) * nHeight, 0x00FFFFFF);
    if (nBytes >= 3) {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::size_t k = (3 * i) % (nBytes - nBytes % 3);
            pixels[i] = static_cast<std::uint32_t>(pBytes[k]) << 16 | pBytes[k + 1] << 8 | pBytes[k + 2];
        }
    }
    // A reader that knows a character until it fills the frame's width, as a
    // pair of characters does: it makes the cutter try its splits.
    const CharacterScore narrowIsKnown = [](const CutCharacter& c) {
        int nColumns = 0;
        for (int x = 0; x < kCutWidth; ++x) {
            bool bInk = false;
            for (int y = 0; y < kCutHeight; ++y) bInk = bInk || c[y * kCutWidth + x];
            nColumns += bInk;
        }
        return nColumns < kCutWidth ? 1.0 : 0.0;
    };
    PlateCut cut;
    const CutResult result = CutPlate(pixels.data(), nWidth, nHeight, cut, (pData[1] & 1) ? narrowIsKnown : CharacterScore());
    FUZZ_CHECK(result != CutResult::NoPicture);
    if (result != CutResult::Ok) {
        FUZZ_CHECK(cut.code.empty() && cut.registration.empty());
        return 0;
    }
    FUZZ_CHECK(!cut.code.empty() || !cut.registration.empty());
    for (const auto* pCharacters : {&cut.code, &cut.registration}) {
        for (const CutCharacter& c : *pCharacters) {
            FUZZ_CHECK(std::all_of(c.begin(), c.end(), [](std::uint8_t v) { return v <= 1; }));
            FUZZ_CHECK(std::any_of(c.begin(), c.end(), [](std::uint8_t v) { return v == 1; }));
        }
    }
    return 0;
}
