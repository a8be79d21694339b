/*
 * Turns cut characters into black-and-white pictures, writes them as the BMP files of a plate
 * directory, and draws the plate overview. Every file goes through WritePictureFile, which encodes
 * the picture in memory and hands the bytes to ReplaceFileContent. WritePlateDirectory builds on
 * that, and PlateCutOverview reuses CutCharacterImage for the row of characters under the picture.
 */
#include "PlatePicture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QBuffer>
#include <QPainter>
#include <QPolygonF>

#include "ReplacingFile.h"

QImage CutCharacterImage(const CutCharacter& character) {
    QImage image(kCutWidth, kCutHeight, QImage::Format_RGB32);
    for (int y = 0; y < kCutHeight; ++y) {
        auto* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Row-major mask: entry y * kCutWidth + x is pixel (x, y); nonzero is black, zero is
        // white.
        for (int x = 0; x < kCutWidth; ++x) pRow[x] = character[y * kCutWidth + x] ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image;
}

bool WritePictureFile(const QImage& picture, const std::string& strPath, const char* szFormat) {
    // Encoded in memory first: a picture writer does not tell a short write
    // to a full disk, the file written beside and renamed in does.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, szFormat)) return false;
    return ReplaceFileContent(strPath, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool WritePlateDirectory(const PlateCut& cut, const std::string& strDir, std::string* pFailed) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(strDir, ec);
    // The test is is_directory rather than the result of create_directories, so an existing
    // directory passes and a file in its place fails.
    if (!fs::is_directory(strDir, ec)) {
        *pFailed = strDir;
        return false;
    }
    // The plate commands tell the country code by a lower-case d in the name.
    auto write = [&](const std::vector<CutCharacter>& characters, const std::string& strPrefix) {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const std::string strPath = (fs::path(strDir) / (strPrefix + std::to_string(i + 1) + ".bmp")).string();
            if (!WritePictureFile(CutCharacterImage(characters[i]), strPath, "BMP")) {
                *pFailed = strPath;
                return false;
            }
        }
        return true;
    };
    // Code characters come first; if one fails, no registration file is written, but files already
    // written stay.
    return write(cut.code, "d") && write(cut.registration, "");
}

QImage PlateCutOverview(const QImage& picture, const PlateCut& cut, int nMaxWidth, int nMaxHeight) {
    constexpr int kGap = 4;
    const int nCount = static_cast<int>(cut.code.size() + cut.registration.size());
    // Example: 2 code and 5 registration characters with kCutWidth 20 give 7 * 24 + 12 = 180
    // pixels; the extra 12 separates the code from the registration.
    const int nRowWidth = nCount * (kCutWidth + kGap) + (cut.code.empty() ? 0 : 3 * kGap);
    // Height left for the picture after the character row and two gaps, e.g. 240 - 32 - 8 = 200;
    // the floor of 1 keeps it positive.
    const int nPictureHeight = std::max(1, nMaxHeight - kCutHeight - 2 * kGap);
    const QImage shown = picture.scaled(nMaxWidth, nPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    // Maps the plate corners, given in original picture pixels, onto the scaled picture; an empty
    // picture falls back to 1.
    const double fScale = picture.width() > 0 ? static_cast<double>(shown.width()) / picture.width() : 1.0;
    // The wider of the picture and the character row sets the width, so no character is clipped.
    QImage overview(std::max(shown.width(), nRowWidth), shown.height() + kCutHeight + 2 * kGap, QImage::Format_RGB32);
    overview.fill(QColor(240, 240, 240));
    QPainter painter(&overview);
    painter.drawImage(0, 0, shown);
    QPolygonF outline;
    // corners holds four x, y pairs, one per corner.
    for (int i = 0; i < 4; ++i) outline << QPointF(cut.corners[2 * i] * fScale, cut.corners[2 * i + 1] * fScale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 170, 0), 2));
    painter.drawPolygon(outline);
    int x = 0;
    const int y = shown.height() + kGap;
    for (const CutCharacter& c : cut.code) {
        painter.drawImage(x, y, CutCharacterImage(c));
        x += kCutWidth + kGap;
    }
    if (!cut.code.empty()) x += 3 * kGap;
    for (const CutCharacter& c : cut.registration) {
        painter.drawImage(x, y, CutCharacterImage(c));
        x += kCutWidth + kGap;
    }
    return overview;
}
