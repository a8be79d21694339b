#pragma once

// How plate PHOTO prints what it found: a line per plate, or one JSON
// document per picture for other programs.

#include <string>
#include <vector>

#include "PhotoReader.h"

/// What plate PHOTO prints for one picture.
struct PhotoResult {
    std::string strFile;  ///< as given on the command line (UTF-8)
    std::vector<FoundPlate> plates;
    /// The most likely readings of each plate, as many as asked for.
    std::vector<std::vector<PlateAlternative>> alternatives;
    double fMilliseconds = 0.0;  ///< the time the picture's reading took
};

/// Lines of plain output: "CODE : REG" for the best plate (each plate with
/// bAll), prefixed by "FILE: " when bWithFile, each followed by its
/// alternatives as "  REG (0.873)". Strings are code page 1250.
std::string FormatPhotoLines(const PhotoResult& result, bool bAll, bool bWithFile);

/// One line of JSON (UTF-8) holding the picture's file, the time taken, and
/// per plate (the best alone unless bAll) its corners in the picture, the
/// country code, the registration, the confidence and the alternatives.
std::string FormatPhotoJson(const PhotoResult& result, bool bAll);
