#include "DemoData.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "PlateSyntax.h"
#include "SeededRandom.h"

#include <QStringEncoder>

namespace fs = std::filesystem;

namespace {

// d1.bmp, d2.bmp, ...: the country code's pictures in a plate directory.
// Appended piece by piece: "d" + a temporary trips GCC 12's false -Wrestrict.
std::string CodePictureName(int nPosition) {
    std::string strName = "d";
    strName += std::to_string(nPosition);
    strName += ".bmp";
    return strName;
}

// Registrations the syntax check leaves exactly as they are: it turns Č and Ž
// in the letter part of a Croatian registration into C and Z, so those
// letters appear only in the area code.
constexpr DemoPlate kPlates[] = {
    {"01", "HR", "ZG4071AP"}, {"02", "HR", "ST507PŠ"},   {"03", "HR", "VŽ2019EK"}, {"04", "HR", "OS1102IK"},
    {"05", "HR", "ČK448HA"},  {"06", "HR", "KŽ9051T"},   {"07", "HR", "PŽ236LM"},  {"08", "HR", "ŠI7730AŠ"},
    {"09", "HR", "ŽU1309DO"}, {"10", "SLO", "LJF3821"},  {"11", "BIH", "472K913"}, {"12", "CZ", "ULB3906"},
    {"13", "I", "FR482TS"},   {"14", "D", "MXY2049"},    {"15", "A", "W40817B"},   {"16", "H", "KTR516"},
};

// Plates draw 1 without a foot serif and I as a bare bar, unlike most book
// faces; a share of those pictures are drawn so by hand.
constexpr int kClassOne = 1;
constexpr int kClassI = 19;
constexpr double kPlateStyleShare = 1.0 / 3.0;
constexpr double kMinPlateStroke = 0.13;
constexpr double kMaxPlateStroke = 0.19;

bool HasPlateStyle(int nClass) { return nClass == kClassOne || nClass == kClassI; }

// Zero and O differ mostly in width. Squeezing a wide face's O into the
// picture must squeeze its zero alike, or the two come out the same.
constexpr int kClassZero = 0;
constexpr int kClassO = 25;

int LookAlikeOf(int nClass) {
    if (nClass == kClassZero) return kClassO;
    if (nClass == kClassO) return kClassZero;
    return -1;
}

// Test pictures that also go to pictures/ as JPEG, whose decoded greys the
// program has to cope with.
constexpr int kJpegClasses[] = {8, 11, 29};
constexpr int kPicturesPerClass = 2;

bool IsHeldOutSet(SampleSet set) { return set == SampleSet::HeldOutTest || set == SampleSet::HeldOutTestMlp2; }
bool IsMlp2Set(SampleSet set) {
    return set == SampleSet::DataMlp2 || set == SampleSet::TestMlp2 || set == SampleSet::HeldOutTestMlp2;
}

// The main network's samples: a share of them clean, the rest degraded, and
// a share drawn narrower as plate faces are.
constexpr double kDegradedShare = 0.6;
constexpr double kNarrowShare = 0.4;
constexpr double kMinNarrow = 0.7;

// Shares of the layouts in the main network's samples, in the order of
// kLayouts: a character anywhere in the frame is the hardest to learn. The
// rest keep the classic look of the demo's plates.
constexpr double kLayoutShares[] = {0.1, 0.15, 0.1, 0.5};
constexpr double kClassicShare = 0.15;

Layout TrainingLayout(SeededRandom& random) {
    double fDraw = random.Uniform(0.0, 1.0 - kClassicShare);
    for (std::size_t i = 0; i + 1 < std::size(kLayouts); ++i) {
        if (fDraw < kLayoutShares[i]) return kLayouts[i];
        fDraw -= kLayoutShares[i];
    }
    return kLayouts[std::size(kLayouts) - 1];
}

// Benchmark plates: Croatian area codes whose letters the syntax check keeps.
constexpr const char* kBenchAreas[] = {"ZG", "ST", "RI", "OS", "ZD", "PU", "KA", "SB", "VŽ", "ČK", "ŠI", "DU", "BJ", "KC", "VK", "PŽ"};
constexpr const char* kBenchLetters = "ABCDEFGHIJKLMNOPRSTUVZ";

bool WriteText(const fs::path& path, const std::string& strText, std::string* pError) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << strText;
    out.close();
    if (!out) {
        *pError = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WriteImage(const fs::path& path, const CharPicture& picture, const char* szFormat, std::string* pError) {
    // 32-bit images are written as 24-bit BMP; JPEG at high quality keeps the shape.
    if (!ToImage(picture).save(QString::fromStdString(path.string()), szFormat, 95)) {
        *pError = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::string SampleName(int nClass, int nIndex) {
    return std::to_string(nClass) + "_" + std::to_string(nIndex) + ".txt";
}

// Pattern files of one set: nCount per class, named by the class index of
// the network they are for (MLP2 numbers its ten classes 0..9).
bool WriteSampleSet(const fs::path& dir, const DemoGenerator& generator, SampleSet set, std::span<const int> classes,
                    int nCount, std::string* pError) {
    if (!MakeDirectory(dir, pError)) return false;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        for (int nNetClass = 0; nNetClass < static_cast<int>(classes.size()); ++nNetClass) {
            const CharPicture picture = generator.Sample(set, classes[nNetClass], nIndex);
            if (!WriteText(dir / SampleName(nNetClass, nIndex), ToPatternText(picture), pError)) return false;
        }
    }
    return true;
}

bool WritePictures(const fs::path& dir, const DemoGenerator& generator, std::string* pError) {
    if (!MakeDirectory(dir, pError)) return false;
    for (int nClass = 0; nClass < kClassCount; ++nClass) {
        const std::string strLabel = ClassLabel(nClass).toStdString();
        for (int nIndex = 0; nIndex < kPicturesPerClass; ++nIndex) {
            const CharPicture picture = generator.Sample(SampleSet::Test, nClass, nIndex);
            const std::string strStem = strLabel + "_" + std::to_string(nIndex);
            if (!WriteImage(dir / (strStem + ".bmp"), picture, "BMP", pError)) return false;
            if (nIndex == 0 && std::find(std::begin(kJpegClasses), std::end(kJpegClasses), nClass) != std::end(kJpegClasses) &&
                !WriteImage(dir / (strStem + ".jpg"), picture, "JPG", pError))
                return false;
        }
    }
    return true;
}

// Held-out test samples as pictures, one directory per class, so that the
// program's own sample classification counts how many of each it reads right.
bool WriteHeldOutPictures(const fs::path& dir, const DemoGenerator& generator, std::string* pError) {
    for (int nClass = 0; nClass < kClassCount; ++nClass) {
        const fs::path classDir = dir / ClassLabel(nClass).toStdString();
        if (!MakeDirectory(classDir, pError)) return false;
        for (int nIndex = 0; nIndex < kTestSamples; ++nIndex) {
            const CharPicture picture = generator.Sample(SampleSet::HeldOutTest, nClass, nIndex);
            if (!WriteImage(classDir / (std::to_string(nIndex) + ".bmp"), picture, "BMP", pError)) return false;
        }
    }
    return true;
}

bool WritePlates(const fs::path& dir, const DemoGenerator& generator, std::string* pError) {
    if (!MakeDirectory(dir, pError)) return false;
    std::string strExpected;
    for (int nPlate = 0; nPlate < static_cast<int>(DemoPlates().size()); ++nPlate) {
        const DemoPlate& plate = DemoPlates()[nPlate];
        const fs::path plateDir = dir / plate.szDir;
        if (!MakeDirectory(plateDir, pError)) return false;
        // The program tells country-code pictures by a lower-case d in the name.
        const QString strCode = QString::fromUtf8(plate.szCode);
        const QString strRegistration = QString::fromUtf8(plate.szRegistration);
        int nPosition = 0;
        for (int i = 0; i < strCode.size(); ++i, ++nPosition) {
            const CharPicture picture = generator.PlateCharacter(nPlate, nPosition, ClassOfCharacter(strCode[i]));
            if (!WriteImage(plateDir / CodePictureName(i + 1), picture, "BMP", pError)) return false;
        }
        for (int i = 0; i < strRegistration.size(); ++i, ++nPosition) {
            const CharPicture picture = generator.PlateCharacter(nPlate, nPosition, ClassOfCharacter(strRegistration[i]));
            if (!WriteImage(plateDir / (std::to_string(i + 1) + ".bmp"), picture, "BMP", pError)) return false;
        }
        strExpected += std::string(plate.szDir) + " : " + plate.szCode + " : " + plate.szRegistration + "\n";
    }
    return WriteText(dir / "expected.txt", strExpected, pError);
}

bool WriteBenchmark(const fs::path& dir, const DemoRequest& request, const DemoGenerator& generator,
                    std::string* pError) {
    std::vector<int> allClasses(kClassCount);
    for (int nClass = 0; nClass < kClassCount; ++nClass) allClasses[nClass] = nClass;
    for (Layout layout : kLayouts) {
        for (bool bDegraded : {false, true}) {
            const std::string strSet = BenchSetName(layout, bDegraded);
            const fs::path charDir = dir / "characters" / strSet;
            if (!MakeDirectory(charDir, pError)) return false;
            for (int nIndex = 0; nIndex < request.nBenchSamples; ++nIndex) {
                for (int nClass = 0; nClass < kClassCount; ++nClass) {
                    const CharPicture picture = generator.BenchSample(layout, bDegraded, nClass, nIndex);
                    if (!WriteText(charDir / SampleName(nClass, nIndex), ToPatternText(picture), pError)) return false;
                }
            }
            const fs::path plateSetDir = dir / "plates" / strSet;
            if (!MakeDirectory(plateSetDir, pError)) return false;
            std::string strExpected;
            for (int nPlate = 0; nPlate < request.nBenchPlates; ++nPlate) {
                const BenchPlate plate = generator.BenchPlateText(layout, bDegraded, nPlate);
                char szName[16];
                std::snprintf(szName, sizeof szName, "%03d", nPlate + 1);
                const fs::path plateDir = plateSetDir / szName;
                if (!MakeDirectory(plateDir, pError)) return false;
                const QString strCode = QString::fromStdString(plate.strCode);
                const QString strReg = QString::fromStdString(plate.strRegistration);
                int nPosition = 0;
                for (int i = 0; i < strCode.size(); ++i, ++nPosition) {
                    const CharPicture picture =
                        generator.BenchPlateCharacter(layout, bDegraded, nPlate, nPosition, ClassOfCharacter(strCode[i]));
                    if (!WriteImage(plateDir / CodePictureName(i + 1), picture, "BMP", pError)) return false;
                }
                for (int i = 0; i < strReg.size(); ++i, ++nPosition) {
                    const CharPicture picture =
                        generator.BenchPlateCharacter(layout, bDegraded, nPlate, nPosition, ClassOfCharacter(strReg[i]));
                    if (!WriteImage(plateDir / (std::to_string(i + 1) + ".bmp"), picture, "BMP", pError)) return false;
                }
                strExpected += std::string(szName) + " : " + plate.strCode + " : " + plate.strRegistration + "\n";
            }
            if (!WriteText(plateSetDir / "expected.txt", strExpected, pError)) return false;
        }
    }
    return true;
}

}  // namespace

bool MakeDirectory(const fs::path& dir, std::string* pError) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        *pError = "cannot create directory " + dir.string() + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

std::span<const DemoPlate> DemoPlates() { return kPlates; }

std::string BenchSetName(Layout layout, bool bDegraded) {
    return std::string(LayoutName(layout)) + (bDegraded ? "-degraded" : "-clean");
}

DemoGenerator::DemoGenerator(const FaceOutlines& outlines, std::uint64_t nSeed)
    : m_outlines(outlines), m_nSeed(nSeed), m_training(TrainingFaces()), m_heldOut(HeldOutFaces()) {
    for (int nFace = 0; nFace < static_cast<int>(Faces().size()); ++nFace)
        if (Faces()[nFace].bClassic) m_classic.push_back(nFace);
}

CharPicture DemoGenerator::Sample(SampleSet set, int nClass, int nIndex) const {
    SeededRandom random(m_nSeed, {static_cast<std::uint32_t>(set), static_cast<std::uint32_t>(nClass),
                                  static_cast<std::uint32_t>(nIndex)});
    const bool bHeldOut = IsHeldOutSet(set);
    if (!IsMlp2Set(set)) return MixedSample(bHeldOut, nClass, nIndex, random);
    const std::vector<int>& pool = bHeldOut ? m_heldOut : m_classic;
    // Turning through the faces gives every class every face equally often.
    const int nFace = pool[(nIndex + nClass) % pool.size()];
    // Held-out sets measure unseen faces, so they get no hand-drawn letters.
    const bool bPlateStyle = !bHeldOut && HasPlateStyle(nClass) && random.Chance(kPlateStyleShare);
    const double fStroke = random.Uniform(kMinPlateStroke, kMaxPlateStroke);
    const Variation variation = RandomVariation(random);
    return Render(nFace, nClass, bPlateStyle, fStroke, variation, random);
}

CharPicture DemoGenerator::PlateCharacter(int nPlate, int nPosition, int nClass) const {
    // The characters of one plate share face, style, stroke and size; only
    // their placement, threshold and noise differ a little.
    SeededRandom plateRandom(m_nSeed, {static_cast<std::uint32_t>(SampleSet::Plate), static_cast<std::uint32_t>(nPlate)});
    const bool bPlateStyle = plateRandom.Chance(kPlateStyleShare);
    const double fStroke = plateRandom.Uniform(kMinPlateStroke, kMaxPlateStroke);
    Variation variation = RandomVariation(plateRandom);

    SeededRandom random(m_nSeed, {static_cast<std::uint32_t>(SampleSet::Plate), static_cast<std::uint32_t>(nPlate),
                                  static_cast<std::uint32_t>(nPosition)});
    auto nudge = [&random](double& fValue, double fBy, double fLow, double fHigh) {
        fValue = std::clamp(fValue + random.Uniform(-fBy, fBy), fLow, fHigh);
    };
    nudge(variation.fShiftX, 0.5, kVariationLow.fShiftX, kVariationHigh.fShiftX);
    nudge(variation.fShiftY, 0.5, kVariationLow.fShiftY, kVariationHigh.fShiftY);
    nudge(variation.fRotation, 1.0, kVariationLow.fRotation, kVariationHigh.fRotation);
    variation.nThreshold =
        std::clamp(variation.nThreshold + random.UniformInt(-8, 8), kVariationLow.nThreshold, kVariationHigh.nThreshold);
    const int nFace = m_classic[nPlate % m_classic.size()];
    return Render(nFace, nClass, bPlateStyle, fStroke, variation, random);
}

CharPicture DemoGenerator::MixedSample(bool bHeldOut, int nClass, int nIndex, SeededRandom& random) const {
    const std::vector<int>& pool = FacePool(bHeldOut);
    const int nFace = pool[(nIndex + nClass) % pool.size()];
    if (random.Chance(kClassicShare)) {
        const bool bPlateStyle = !bHeldOut && HasPlateStyle(nClass) && random.Chance(kPlateStyleShare);
        const double fStroke = random.Uniform(kMinPlateStroke, kMaxPlateStroke);
        const Variation variation = RandomVariation(random);
        return Render(nFace, nClass, bPlateStyle, fStroke, variation, random);
    }
    const Layout layout = TrainingLayout(random);
    Look look = random.Chance(kDegradedShare) ? DegradedLook(layout, random) : CleanLook(layout, random);
    if (random.Chance(kNarrowShare)) look.fAspect = random.Uniform(kMinNarrow, 1.0);
    const bool bPlateStyle = !bHeldOut && HasPlateStyle(nClass) && random.Chance(kPlateStyleShare);
    const double fStroke = random.Uniform(kMinPlateStroke, kMaxPlateStroke);
    if (bPlateStyle)
        return RenderLook(nClass == kClassOne ? PlateOneOutline(fStroke) : PlateIOutline(fStroke), look, random);
    return RenderLook(m_outlines.Outline(nFace, nClass), look, random);
}

CharPicture DemoGenerator::BenchSample(Layout layout, bool bDegraded, int nClass, int nIndex) const {
    SeededRandom random(m_nSeed, {static_cast<std::uint32_t>(SampleSet::BenchCharacter), static_cast<std::uint32_t>(layout),
                                  static_cast<std::uint32_t>(bDegraded), static_cast<std::uint32_t>(nClass),
                                  static_cast<std::uint32_t>(nIndex)});
    const int nFace = m_heldOut[(nIndex + nClass) % m_heldOut.size()];
    const Look look = bDegraded ? DegradedLook(layout, random) : CleanLook(layout, random);
    return RenderLook(m_outlines.Outline(nFace, nClass), look, random);
}

BenchPlate DemoGenerator::BenchPlateText(Layout layout, bool bDegraded, int nPlate) const {
    SeededRandom random(m_nSeed, {static_cast<std::uint32_t>(SampleSet::BenchPlate), static_cast<std::uint32_t>(layout),
                                  static_cast<std::uint32_t>(bDegraded), static_cast<std::uint32_t>(nPlate), 0xFFFFu});
    QStringEncoder toCp1250("windows-1250");
    const QString strLetters = QString::fromLatin1(kBenchLetters) + QString::fromUtf8("Š");
    for (;;) {
        QString strReg = QString::fromUtf8(kBenchAreas[random.UniformInt(0, static_cast<int>(std::size(kBenchAreas)) - 1)]);
        const int nDigits = random.UniformInt(3, 4);
        for (int i = 0; i < nDigits; ++i) strReg += QChar('0' + random.UniformInt(0, 9));
        const int nLetters = random.UniformInt(1, 2);
        for (int i = 0; i < nLetters; ++i) strReg += strLetters.at(random.UniformInt(0, static_cast<int>(strLetters.size()) - 1));
        // Only registrations that the syntax check keeps can be read back exactly.
        std::string strCode = "HR";
        std::string strCp1250 = QByteArray(toCp1250(strReg)).toStdString();
        const std::string strWant = strCp1250;
        CheckPlateSyntax(strCode, strCp1250);
        if (strCode == "HR" && strCp1250 == strWant) return {"HR", strReg.toStdString()};
    }
}

CharPicture DemoGenerator::BenchPlateCharacter(Layout layout, bool bDegraded, int nPlate, int nPosition, int nClass) const {
    // One face and one look per plate; each character has its own place,
    // breaks and noise.
    const std::uint32_t plateKey[] = {static_cast<std::uint32_t>(SampleSet::BenchPlate), static_cast<std::uint32_t>(layout),
                                      static_cast<std::uint32_t>(bDegraded), static_cast<std::uint32_t>(nPlate)};
    SeededRandom plateRandom(m_nSeed, {plateKey[0], plateKey[1], plateKey[2], plateKey[3]});
    const Look plateLook = bDegraded ? DegradedLook(layout, plateRandom) : CleanLook(layout, plateRandom);
    SeededRandom random(m_nSeed, {plateKey[0], plateKey[1], plateKey[2], plateKey[3], static_cast<std::uint32_t>(nPosition) + 1});
    Look look = bDegraded ? DegradedLook(layout, random) : CleanLook(layout, random);
    const double fSize = look.fSize;
    look = Look{plateLook.layout, plateLook.fSize, look.fShiftX, look.fShiftY, plateLook.fAspect, plateLook.fRotation,
                plateLook.fShear, plateLook.fStroke, plateLook.fBlur, plateLook.nThreshold, look.fNoise, look.nBreaks};
    if (layout == Layout::OffCentre) look.fSize = fSize;
    const int nFace = m_heldOut[nPlate % m_heldOut.size()];
    return RenderLook(m_outlines.Outline(nFace, nClass), look, random);
}

CharPicture DemoGenerator::Render(int nFace, int nClass, bool bPlateStyle, double fStroke, const Variation& variation,
                                  SeededRandom& random) const {
    if (bPlateStyle && nClass == kClassOne) return RenderOutline(PlateOneOutline(fStroke), variation, random);
    if (bPlateStyle && nClass == kClassI) return RenderOutline(PlateIOutline(fStroke), variation, random);
    const int nLookAlike = LookAlikeOf(nClass);
    const double fSqueezeAspect = nLookAlike < 0 ? 0.0 : InkAspect(m_outlines.Outline(nFace, nLookAlike));
    return RenderOutline(m_outlines.Outline(nFace, nClass), variation, random, fSqueezeAspect);
}

bool WriteDemoData(const fs::path& dir, const DemoRequest& request, const DemoGenerator& generator,
                   std::string* pError) {
    if (!MakeDirectory(dir, pError)) return false;
    std::vector<int> allClasses(kClassCount);
    for (int nClass = 0; nClass < kClassCount; ++nClass) allClasses[nClass] = nClass;

    if (request.bHeldOut) {
        return (!request.bBenchmark || WriteBenchmark(dir, request, generator, pError)) &&
               (!request.bTest ||
                WriteSampleSet(dir / "test", generator, SampleSet::HeldOutTest, allClasses, kTestSamples, pError)) &&
               (!request.bMlp2 || WriteSampleSet(dir / "testMLP2", generator, SampleSet::HeldOutTestMlp2, kMlp2Classes,
                                                 kTestSamples, pError)) &&
               (!request.bPictures || WriteHeldOutPictures(dir / "pictures", generator, pError));
    }
    return (!request.bData ||
            WriteSampleSet(dir / "data", generator, SampleSet::Data, allClasses, request.nSamples, pError)) &&
           (!request.bTest ||
            WriteSampleSet(dir / "test", generator, SampleSet::Test, allClasses, kTestSamples, pError)) &&
           (!request.bMlp2 ||
            (WriteSampleSet(dir / "dataMLP2", generator, SampleSet::DataMlp2, kMlp2Classes, request.nSamples, pError) &&
             WriteSampleSet(dir / "testMLP2", generator, SampleSet::TestMlp2, kMlp2Classes, kTestSamples, pError))) &&
           (!request.bPictures || WritePictures(dir / "pictures", generator, pError)) &&
           (!request.bPlates || WritePlates(dir / "plates", generator, pError));
}
