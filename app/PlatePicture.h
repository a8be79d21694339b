#pragma once

#include <string>

#include <QImage>

#include "PlateCutter.h"
#include "mlp.h"

/// Loads a picture file (BMP or JPEG) and cuts the plate in it. NoPicture
/// when the file cannot be read or is no picture the loader accepts. The
/// score, when given, lets the cutter split characters run together.
CutResult CutPlatePicture(const std::string& strPath, PlateCut& cut, const CharacterScore& score = {});

/// Cuts the plate of a loaded picture (its 32-bit image).
CutResult CutPlateImage(const QImage& picture, PlateCut& cut, const CharacterScore& score = {});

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

/// A cut character as a 20 x 32 picture of pure black and pure white.
QImage CutCharacterImage(const CutCharacter& character);

/// Writes a cut plate as a plate directory that the plate commands read:
/// the country code as d1.bmp, d2.bmp, ..., the registration as 1.bmp,
/// 2.bmp, ..., creating the directory when it is missing. False at the
/// first file or directory that cannot be written, its path in *pFailed.
bool WritePlateDirectory(const PlateCut& cut, const std::string& strDir, std::string* pFailed);

/// Room the window gives the picture of a read plate, left of the plate fields.
inline constexpr int kOverviewWidth = 440;
inline constexpr int kOverviewHeight = 240;

/// The picture with the plate's outline drawn on it and the cut characters
/// in a row beneath (country code first), scaled to fit nMaxWidth x nMaxHeight.
QImage PlateCutOverview(const QImage& picture, const PlateCut& cut, int nMaxWidth, int nMaxHeight);
