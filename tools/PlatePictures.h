#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <QImage>
#include <QString>

#include "Glyphs.h"

class SeededRandom;

/// How hard a rendered plate picture is to read.
enum class PlateDifficulty {
    Clean,  ///< the plate fills a straight, sharp BMP
    Photo,  ///< inside a photo-like scene, tilted, in perspective, blurred, unevenly lit, JPEG
    Hard,   ///< small, tilted, noisy, low in contrast, strongly compressed JPEG
};

/// One plate to draw. The layout is the registration as printed: characters,
/// " " for a gap, "-" for a hyphen and "*" for the Croatian shield; the
/// registration is the layout without them.
struct PlateText {
    QString strCode;
    QString strLayout;
    QString Registration() const;
};

/// A plate of a random country: mostly Croatian, some of the neighbours',
/// each left unchanged by the plate syntax check.
PlateText RandomPlateText(SeededRandom& random);

/// The flat plate, 520 x 110 mm at fPixelsPerMm, in face nFace (an index
/// into Faces()): the blue band with its stars and country code at the left,
/// white or yellow ground, black border, screws and dirt by chance.
QImage RenderFlatPlate(const FaceOutlines& outlines, int nFace, const PlateText& text, double fPixelsPerMm,
                       SeededRandom& random);

/// The picture of a plate as a camera would give it at a difficulty.
QImage PhotographPlate(const QImage& flatPlate, PlateDifficulty difficulty, SeededRandom& random);

/// How the pictures of a difficulty are stored: a file format for QImage,
/// the file name's extension and the range of JPEG qualities (-1 for BMP).
struct PictureEncoding {
    const char* szFormat;
    const char* szExtension;
    int nLowQuality, nHighQuality;
};
PictureEncoding EncodingOf(PlateDifficulty difficulty);

/// Writes nCount plate pictures of each difficulty, drawn in the held-out
/// faces only, into dir/clean (BMP), dir/photo and dir/hard (JPEG), each
/// with expected.txt ("name : CODE : REG" per line, UTF-8). False, with the
/// reason in *pError, at the first file that cannot be written.
bool WritePlatePictures(const std::filesystem::path& dir, const FaceOutlines& outlines, std::uint64_t nSeed,
                        int nCount, std::string* pError);

/// Training samples cut from whole plates: nCount plate pictures drawn in
/// the training faces, the difficulties in turn, each stored and decoded as
/// its difficulty's pictures are, then cut as the program cuts them. Where
/// the cutter finds as many characters as the plate has, every character is
/// written as <class>_<k>.txt, k counting from 0 in each class, to dir/code
/// (the band's letters) or dir/registration (the other characters). The
/// number of plates used goes to *pUsed. False, with the reason in *pError,
/// at the first file that cannot be written.
bool WritePlateSamples(const std::filesystem::path& dir, const FaceOutlines& outlines, std::uint64_t nSeed,
                       int nCount, int* pUsed, std::string* pError);

/// The demo's sample photos, for trying the plate reader at once: a straight
/// crop of a plate (crop.png) and a plate on a car in a photo-like scene
/// (scene.jpg), drawn in training faces, with expected.txt as
/// WritePlatePictures writes it. The same seed gives the same bytes. False,
/// with the reason in *pError, at the first file that cannot be written.
bool WriteDemoPhotos(const std::filesystem::path& dir, const FaceOutlines& outlines, std::uint64_t nSeed,
                     std::string* pError);
