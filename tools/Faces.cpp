#include "Faces.h"

namespace {

const QString& ClassCharacters() {
    static const QString chars = QString::fromUtf8("0123456789ABCČDEFGHIJKLMNOPRSŠTUVWXYZŽ");
    return chars;
}

// Bold and condensed sans faces look most like plate lettering. Each held-out
// face belongs to a family that training never sees.
constexpr Face kFaces[] = {
    {"DejaVu Sans Bold", "fonts-dejavu-core", "truetype/dejavu/DejaVuSans-Bold.ttf", false, false},
    {"DejaVu Sans Condensed Bold", "fonts-dejavu-extra", "truetype/dejavu/DejaVuSansCondensed-Bold.ttf", false, false},
    {"DejaVu Sans Mono Bold", "fonts-dejavu-core", "truetype/dejavu/DejaVuSansMono-Bold.ttf", false, true},
    {"Lato Black", "fonts-lato", "truetype/lato/Lato-Black.ttf", false, false},
    {"Hack Bold", "fonts-hack", "truetype/hack/Hack-Bold.ttf", false, true},
    {"Carlito Bold", "fonts-crosextra-carlito", "truetype/crosextra/Carlito-Bold.ttf", false, false},
    {"Cantarell Extra Bold", "fonts-cantarell", "opentype/cantarell/Cantarell-ExtraBold.otf", false, false},
    {"League Spartan Bold", "fonts-league-spartan", "opentype/league-spartan/LeagueSpartan-Bold.otf", false, false},
    {"B612 Bold", "fonts-b612", "opentype/b612/B612-Bold.otf", false, false},
    {"B612 Mono Bold", "fonts-b612", "opentype/b612/B612Mono-Bold.otf", false, false},
    {"Inter Bold", "fonts-inter", "opentype/inter/Inter-Bold.otf", true, false},
    {"Oxygen Sans Bold", "fonts-oxygen", "truetype/oxygen/Oxygen-Sans-Bold.ttf", true, false},
    {"Manrope Extra Bold", "fonts-manrope", "truetype/manrope/Manrope-ExtraBold.ttf", true, false},
};

}  // namespace

QChar ClassCharacter(int nClass) {
    return nClass >= 0 && nClass < kClassCount ? ClassCharacters().at(nClass) : QChar();
}

int ClassOfCharacter(QChar ch) {
    return ch.isNull() ? -1 : static_cast<int>(ClassCharacters().indexOf(ch));
}

QString ClassLabel(int nClass) {
    const QChar ch = ClassCharacter(nClass);
    if (ch == QChar(0x010C)) return QStringLiteral("C-caron");
    if (ch == QChar(0x0160)) return QStringLiteral("S-caron");
    if (ch == QChar(0x017D)) return QStringLiteral("Z-caron");
    return QString(ch);
}

std::span<const Face> Faces() { return kFaces; }
