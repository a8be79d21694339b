#pragma once

// Reading a plate with the network: the cutter's characters classified, the
// band's letters read as a listed country code, and the syntax check.

#include <cstdint>
#include <string>

#include "PlateCutter.h"
#include "mlp.h"

/// The network's reading of a cut character, fed through pPatternBuf
/// (nBufLen entries) as the plate commands feed a picture; "?" when it has none.
std::string ClassifyCutCharacter(CMlp& mlp, const CutCharacter& character, int* pPatternBuf, int nBufLen);

/// How surely the network reads a cut character, for the cutter's splitting:
/// the winning output, 0 when the network answers "?". The score classifies
/// through pPatternBuf as ClassifyCutCharacter does.
CharacterScore CutCharacterScore(CMlp& mlp, int* pPatternBuf, int nBufLen);

/// Reads the band's letters as a listed country code: for the cutter's own
/// division of them and each of its even divisions (cut.codeDivisions), the
/// listed code as long as the division whose letters the network's outputs
/// favour most; the division whose code is favoured most becomes cut.code.
/// A code the network reads letter by letter as a listed one wins for its
/// division. Empty, and cut unchanged, when the band has no letters or no
/// listed code is as long as any division. Reads through pPatternBuf as
/// ClassifyCutCharacter does.
std::string ReadCountryCode(CMlp& mlp, PlateCut& cut, int* pPatternBuf, int nBufLen);

/// A cut plate's country code and registration as the network reads them,
/// the code's letters counted by ReadCountryCode. With the syntax check the
/// code is the listed one, the registration's look-alikes follow their
/// groups, and CheckPlateSyntax corrects both. An empty code stays empty.
struct PlateReading {
    std::string strCode;
    std::string strRegistration;
};
PlateReading ReadCutPlate(CMlp& mlp, PlateCut& cut, bool bSyntaxCheck, int* pPatternBuf, int nBufLen);

/// Reads the plate in a picture given as CutPlate takes it (rows bottom
/// first, 0x00RRGGBB): cut with the network's score splitting characters
/// run together, then read as ReadCutPlate reads it. The result is
/// CutPlate's; cut and reading are filled only when it is Ok.
CutResult ReadPlateFromPixels(CMlp& mlp, const std::uint32_t* pPixels, int nWidth, int nHeight, bool bSyntaxCheck,
                              int* pPatternBuf, int nBufLen, PlateCut& cut, PlateReading& reading,
                              Grounds grounds = Grounds::DarkToo);
