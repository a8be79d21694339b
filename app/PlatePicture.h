#pragma once

// The Qt side of plate pictures: the cut characters as pictures, written as
// a plate directory and drawn under the picture.

#include <string>

#include <QImage>

#include "PlateCutter.h"

/// A cut character as a 20 x 32 picture of pure black and pure white.
QImage CutCharacterImage(const CutCharacter& character);

/// Writes picture in szFormat ("BMP", "PNG") to strPath, replacing the file
/// only when all of it was written; false otherwise.
bool WritePictureFile(const QImage& picture, const std::string& strPath, const char* szFormat);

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
