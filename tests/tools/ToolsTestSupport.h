#pragma once

#include <bitset>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QStringList>

#include "Glyphs.h"

/// Empty when every font file of the generator is installed, else which
/// files are missing and the packages that ship them.
std::string MissingFonts();

/// Skips the current test when fonts are missing.
#define SKIP_WITHOUT_FONTS()                                             \
    do {                                                                 \
        const std::string strMissingFonts = MissingFonts();              \
        if (!strMissingFonts.empty()) GTEST_SKIP() << strMissingFonts;   \
    } while (false)

/// The outlines of every face, loaded once per test program.
const FaceOutlines& LoadedOutlines();

/// A run of the built velmor-gen.
struct GenRun {
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};
GenRun RunGenerator(const QStringList& args);

/// A pattern file read strictly: 32 lines of 20 tokens "0 " or "1 ", each
/// line ending in "\n". Nothing, with the reason in *pWhy, otherwise.
std::optional<CharPicture> ParsePatternText(const std::string& strText, std::string* pWhy);

/// A BMP file read strictly: 24 bits per pixel, 20 x 32, pure black and
/// white only. Nothing, with the reason in *pWhy, otherwise.
std::optional<CharPicture> ReadPictureBmp(const std::filesystem::path& path, std::string* pWhy);

/// Number of black pixels.
int InkCount(const CharPicture& picture);

/// Number of pixels in which two pictures differ.
int Distance(const CharPicture& a, const CharPicture& b);

/// A nearest-neighbour reader of characters: every class in every face drawn
/// at a few sizes and weights, matched by the fewest differing pixels. It
/// reads varied pictures well enough to tell a mislabelled set from a right one.
class TemplateReader {
public:
    TemplateReader();
    int Read(const CharPicture& picture) const;

private:
    std::vector<std::pair<std::bitset<kPictureWidth * kPictureHeight>, int>> m_templates;
};

/// Every regular file below dir, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& dir);
