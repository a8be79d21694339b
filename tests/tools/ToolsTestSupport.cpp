#include "ToolsTestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include "SeededRandom.h"

std::string MissingFonts() {
    std::string strMissing;
    for (const Face& face : Faces()) {
        const std::string strPath = std::string(kDefaultFontDir) + "/" + face.szFile;
        if (!QFileInfo(QString::fromStdString(strPath)).isFile())
            strMissing += strPath + " (" + face.szPackage + ") is not installed; scripts/dev.sh installs it. ";
    }
    return strMissing;
}

const FaceOutlines& LoadedOutlines() {
    static const FaceOutlines outlines = [] {
        FaceOutlines loaded;
        std::string strError;
        if (!loaded.Load(QString::fromLatin1(kDefaultFontDir), &strError)) ADD_FAILURE() << strError;
        return loaded;
    }();
    return outlines;
}

GenRun RunGenerator(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(VELMOR_GEN_PROGRAM), args);
    GenRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.nExit = process.exitCode();
    run.strOut = process.readAllStandardOutput().toStdString();
    run.strErr = process.readAllStandardError().toStdString();
    return run;
}

std::optional<CharPicture> ParsePatternText(const std::string& strText, std::string* pWhy) {
    CharPicture picture{};
    std::size_t nAt = 0;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x, nAt += 2) {
            if (nAt + 2 > strText.size()) {
                *pWhy = "text ends in row " + std::to_string(y);
                return std::nullopt;
            }
            if (strText.compare(nAt, 2, "1 ") == 0) {
                picture[y * kPictureWidth + x] = 1;
            } else if (strText.compare(nAt, 2, "0 ") != 0) {
                *pWhy = "row " + std::to_string(y) + " column " + std::to_string(x) + " is not \"0 \" or \"1 \"";
                return std::nullopt;
            }
        }
        if (nAt >= strText.size() || strText[nAt++] != '\n') {
            *pWhy = "row " + std::to_string(y) + " does not end after 20 tokens with \\n";
            return std::nullopt;
        }
    }
    if (nAt != strText.size()) {
        *pWhy = "text goes on after 32 rows";
        return std::nullopt;
    }
    return picture;
}

std::optional<CharPicture> ReadPictureBmp(const std::filesystem::path& path, std::string* pWhy) {
    std::ifstream in(path, std::ios::binary);
    std::string strHeader(30, '\0');
    in.read(strHeader.data(), 30);
    if (!in || strHeader.compare(0, 2, "BM") != 0 || static_cast<unsigned char>(strHeader[28]) != 24 || strHeader[29] != 0) {
        *pWhy = "not a 24-bit BMP";
        return std::nullopt;
    }
    const QImage image(QString::fromStdString(path.string()));
    if (image.width() != kPictureWidth || image.height() != kPictureHeight) {
        *pWhy = "size " + std::to_string(image.width()) + " x " + std::to_string(image.height());
        return std::nullopt;
    }
    CharPicture picture{};
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const QRgb rgb = image.pixel(x, y) & 0xFFFFFF;
            if (rgb != 0 && rgb != 0xFFFFFF) {
                *pWhy = "grey pixel at " + std::to_string(x) + ", " + std::to_string(y);
                return std::nullopt;
            }
            picture[y * kPictureWidth + x] = rgb == 0 ? 1 : 0;
        }
    }
    return picture;
}

int InkCount(const CharPicture& picture) { return static_cast<int>(std::count(picture.begin(), picture.end(), 1)); }

int Distance(const CharPicture& a, const CharPicture& b) {
    int nDiffer = 0;
    for (std::size_t i = 0; i < a.size(); ++i) nDiffer += a[i] != b[i];
    return nDiffer;
}

namespace {

std::bitset<kPictureWidth * kPictureHeight> Bits(const CharPicture& picture) {
    std::bitset<kPictureWidth * kPictureHeight> bits;
    for (std::size_t i = 0; i < picture.size(); ++i) bits[i] = picture[i] != 0;
    return bits;
}

}  // namespace

TemplateReader::TemplateReader() {
    SeededRandom unused(0, {});
    auto add = [&](const QPainterPath& outline, int nClass) {
        for (double fHeight : {26.5, 29.5}) {
            for (double fAspect : {0.9, 1.1}) {
                for (double fPen : {-0.3, 0.9}) {
                    Variation variation;
                    variation.fInkHeight = fHeight;
                    variation.fAspect = fAspect;
                    variation.fPen = fPen;
                    m_templates.emplace_back(Bits(RenderOutline(outline, variation, unused)), nClass);
                }
            }
        }
    };
    for (int nFace = 0; nFace < static_cast<int>(Faces().size()); ++nFace) {
        for (int nClass = 0; nClass < kClassCount; ++nClass) add(LoadedOutlines().Outline(nFace, nClass), nClass);
    }
    add(PlateOneOutline(0.16), 1);
    add(PlateIOutline(0.16), 19);
}

int TemplateReader::Read(const CharPicture& picture) const {
    const auto bits = Bits(picture);
    int nBest = -1;
    std::size_t nBestDistance = bits.size() + 1;
    for (const auto& [templ, nClass] : m_templates) {
        const std::size_t nDistance = (bits ^ templ).count();
        if (nDistance < nBestDistance) nBestDistance = nDistance, nBest = nClass;
    }
    return nBest;
}

std::vector<std::string> FilesBelow(const std::filesystem::path& dir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(dir).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}
