/*
 * Maps the main network's 38 class indexes to their characters and back, and holds the fixed table
 * of font faces split into training and held-out ones. One class string drives ClassCharacter,
 * ClassOfCharacter and ClassLabel, so class order is the order of its characters: digits 0 to 9,
 * then letters from class 10, with each caron letter right after its base. Faces() exposes the
 * table as it stands. HeldOutFaces and TrainingFaces filter it by bHeldOut and keep table order,
 * so their results index straight into Faces().
 */
#include "Faces.h"

namespace {

const QString& ClassCharacters() {
    // Built once on first use. Decoding as UTF-8 makes each of Č, Š and Ž a single QChar, so a
    // position in the string is a class index. The 10 digits plus 28 letters give 38, matching
    // kClassCount.
    static const QString chars = QString::fromUtf8("0123456789ABCČDEFGHIJKLMNOPRSŠTUVWXYZŽ");
    return chars;
}

// Bold and condensed sans faces look most like plate lettering. Each held-out
// face belongs to a family that training never sees. The first ten also draw
// the demo's plates and MLP2 samples, whose shipped networks were trained on them.
constexpr Face kFaces[] = {
    {"DejaVu Sans Bold", "fonts-dejavu-core", "truetype/dejavu/DejaVuSans-Bold.ttf", false, false, true},
    {"DejaVu Sans Condensed Bold", "fonts-dejavu-extra", "truetype/dejavu/DejaVuSansCondensed-Bold.ttf", false, false, true},
    {"DejaVu Sans Mono Bold", "fonts-dejavu-core", "truetype/dejavu/DejaVuSansMono-Bold.ttf", false, true, true},
    {"Lato Black", "fonts-lato", "truetype/lato/Lato-Black.ttf", false, false, true},
    {"Hack Bold", "fonts-hack", "truetype/hack/Hack-Bold.ttf", false, true, true},
    {"Carlito Bold", "fonts-crosextra-carlito", "truetype/crosextra/Carlito-Bold.ttf", false, false, true},
    {"Cantarell Extra Bold", "fonts-cantarell", "opentype/cantarell/Cantarell-ExtraBold.otf", false, false, true},
    {"League Spartan Bold", "fonts-league-spartan", "opentype/league-spartan/LeagueSpartan-Bold.otf", false, false, true},
    {"B612 Bold", "fonts-b612", "opentype/b612/B612-Bold.otf", false, false, true},
    {"B612 Mono Bold", "fonts-b612", "opentype/b612/B612Mono-Bold.otf", false, false, true},
    {"Liberation Sans Bold", "fonts-liberation2", "truetype/liberation2/LiberationSans-Bold.ttf", false, false, false},
    {"Liberation Sans Narrow Bold", "fonts-liberation", "truetype/liberation/LiberationSansNarrow-Bold.ttf", false, false, false},
    {"Noto Sans Bold", "fonts-noto-core", "truetype/noto/NotoSans-Bold.ttf", false, false, false},
    {"Noto Sans Condensed Bold", "fonts-noto-extra", "truetype/noto/NotoSans-CondensedBold.ttf", false, false, false},
    {"Noto Sans Extra Condensed Extra Bold", "fonts-noto-extra", "truetype/noto/NotoSans-ExtraCondensedExtraBold.ttf", false, false, false},
    {"Nimbus Sans Bold", "fonts-urw-base35", "opentype/urw-base35/NimbusSans-Bold.otf", false, false, false},
    {"Nimbus Sans Narrow Bold", "fonts-urw-base35", "opentype/urw-base35/NimbusSansNarrow-Bold.otf", false, false, false},
    {"URW Gothic Demi", "fonts-urw-base35", "opentype/urw-base35/URWGothic-Demi.otf", false, false, false},
    {"Open Sans Bold", "fonts-open-sans", "truetype/open-sans/OpenSans-Bold.ttf", false, false, false},
    {"Open Sans Condensed Bold", "fonts-open-sans", "truetype/open-sans/OpenSans-CondBold.ttf", false, false, false},
    {"Roboto Bold", "fonts-roboto-unhinted", "truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf", false, false, false},
    {"Roboto Black", "fonts-roboto-unhinted", "truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf", false, false, false},
    {"Roboto Condensed Bold", "fonts-roboto-unhinted", "truetype/roboto/unhinted/RobotoCondensed-Bold.ttf", false, false, false},
    {"PT Sans Bold", "fonts-paratype", "truetype/paratype/PTS75F.ttf", false, false, false},
    {"PT Sans Narrow Bold", "fonts-paratype", "truetype/paratype/PTN77F.ttf", false, false, false},
    {"FreeSans Bold", "fonts-freefont-ttf", "truetype/freefont/FreeSansBold.ttf", false, false, false},
    {"Inter Bold", "fonts-inter", "opentype/inter/Inter-Bold.otf", true, false, false},
    {"Oxygen Sans Bold", "fonts-oxygen", "truetype/oxygen/Oxygen-Sans-Bold.ttf", true, false, false},
    {"Manrope Extra Bold", "fonts-manrope", "truetype/manrope/Manrope-ExtraBold.ttf", true, false, false},
};

}  // namespace

QChar ClassCharacter(int nClass) {
    // Out-of-range classes, such as -1 or 38, return a null QChar instead of reaching at().
    return nClass >= 0 && nClass < kClassCount ? ClassCharacters().at(nClass) : QChar();
}

int ClassOfCharacter(QChar ch) {
    // A null character short-circuits to -1. Characters outside the string, such as 'Q', also give
    // -1 through indexOf. For example, 'Č' gives 13.
    return ch.isNull() ? -1 : static_cast<int>(ClassCharacters().indexOf(ch));
}

// Characters with a caron are spelled out because a raw Č in a file name depends on the file
// system's encoding.
QString ClassLabel(int nClass) {
    const QChar ch = ClassCharacter(nClass);
    if (ch == QChar(0x010C)) return QStringLiteral("C-caron");
    if (ch == QChar(0x0160)) return QStringLiteral("S-caron");
    if (ch == QChar(0x017D)) return QStringLiteral("Z-caron");
    return QString(ch);
}

// Views the static table, so the span stays valid for the whole program.
std::span<const Face> Faces() { return kFaces; }

namespace {

std::vector<int> FacesHeldOut(bool bHeldOut) {
    std::vector<int> faces;
    // Keeps every face whose flag matches, in table order. The table's 29 rows give training
    // indexes 0 to 25 and held-out indexes 26 to 28.
    for (int nFace = 0; nFace < static_cast<int>(std::size(kFaces)); ++nFace)
        if (kFaces[nFace].bHeldOut == bHeldOut) faces.push_back(nFace);
    return faces;
}

}  // namespace

// Both lists come from the same scan, so together they cover every face exactly once.
std::vector<int> HeldOutFaces() { return FacesHeldOut(true); }

std::vector<int> TrainingFaces() { return FacesHeldOut(false); }
