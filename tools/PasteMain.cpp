// velmor-paste: puts a picture of a plate over the plate of a photo of a
// whole car, to try the photo reader on plates of one set in the scenes of
// another:
//   velmor-paste PHOTO X Y W H PLATE OUT
// The plate is scaled, keeping its proportions, to cover the box X Y W H
// (the photo's own plate) and centred on it; OUT is written in the format
// its suffix names. Prints the pasted plate's box, x y w h, in photo pixels.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <QString>

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: velmor-paste PHOTO X Y W H PLATE OUT\n");
        return 2;
    }
    QImage photo(QString::fromLocal8Bit(argv[1]));
    const QImage plate(QString::fromLocal8Bit(argv[6]));
    const int nX = std::atoi(argv[2]), nY = std::atoi(argv[3]), nW = std::atoi(argv[4]), nH = std::atoi(argv[5]);
    if (photo.isNull() || plate.isNull() || nW <= 0 || nH <= 0) {
        std::fprintf(stderr, "velmor-paste: cannot read %s or %s, or the box is empty\n", argv[1], argv[6]);
        return 1;
    }
    photo = photo.convertToFormat(QImage::Format_RGB32);
    // Covers the photo's own plate whole, however the proportions differ.
    const double fScale = std::max(double(nW) / plate.width(), double(nH) / plate.height());
    const int nPasteW = std::max(1, int(std::lround(plate.width() * fScale)));
    const int nPasteH = std::max(1, int(std::lround(plate.height() * fScale)));
    const int nLeft = nX + nW / 2 - nPasteW / 2, nTop = nY + nH / 2 - nPasteH / 2;
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(nLeft, nTop, nPasteW, nPasteH), plate);
    painter.end();
    if (!photo.save(QString::fromLocal8Bit(argv[7]))) {
        std::fprintf(stderr, "velmor-paste: cannot write %s\n", argv[7]);
        return 1;
    }
    std::printf("%d %d %d %d\n", nLeft, nTop, nPasteW, nPasteH);
    return 0;
}
