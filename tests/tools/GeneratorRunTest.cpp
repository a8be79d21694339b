/*
 * Runs the generator through RunGenerator and checks what it writes: the file layout and names,
 * byte equality with the reference set and the committed demo directory, the picture content, that
 * sample content does not depend on other options, and the command-line errors. The GeneratedDemo
 * fixture runs the generator once per suite, once for the demo data and once for the held-out set,
 * into two temporary directories held in static members. Its tests only read those directories; a
 * test that needs other options runs the generator again into its own TempDir. Most checks compare
 * sorted lists of relative paths built from class_index.txt names. Tests that need fonts skip
 * without them, and the byte-for-byte checks skip in the unoptimised build.
 */
#include <algorithm>
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include <QStringEncoder>

#include "DemoData.h"
#include "PlateSyntax.h"
#include "TestFiles.h"
#include "ToolsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The reference set holds a few files of the demo data and of the held-out
// set written with the default seed. After a deliberate change of the
// pictures, refresh it with
//   velmor-gen /tmp/demo && velmor-gen --held-out /tmp/held-out
// and copy the same relative paths from there into reference/demo and
// reference/held-out.
const fs::path kReference = VELMOR_GEN_REFERENCE;

// The bundled demo working directory; its samples, pictures and plates are
// velmor-gen's output with the default seed, and its trained network was
// trained on them.
const fs::path kCommittedDemo = VELMOR_DEMO_DIR;

// File name of one sample; for example, class 3, number 12 gives "3_12.txt".
std::string Name(int nClass, int nIndex) { return std::to_string(nClass) + "_" + std::to_string(nIndex) + ".txt"; }

// Every expected path for nClasses classes of nCount samples each, sorted as strings so it can be
// compared with a sorted listing: "data/1_10.txt" sorts before "data/1_2.txt".
std::vector<std::string> SampleNames(const std::string& strDir, int nClasses, int nCount) {
    std::vector<std::string> names;
    for (int nClass = 0; nClass < nClasses; ++nClass)
        for (int nIndex = 0; nIndex < nCount; ++nIndex) names.push_back(strDir + "/" + Name(nClass, nIndex));
    std::sort(names.begin(), names.end());
    return names;
}

// Matches the prefix with a trailing slash, so "dataMLP2/0_0.txt" is not taken for "data" and
// "testMLP2/..." is not taken for "test". The input order is kept, so a caller that compares the
// result without sorting it depends on the listing already being sorted.
std::vector<std::string> Within(const std::vector<std::string>& files, const std::string& strDir) {
    std::vector<std::string> inside;
    for (const std::string& strFile : files)
        if (strFile.rfind(strDir + "/", 0) == 0) inside.push_back(strFile);
    return inside;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// An unparsable file records a failure with the parser's reason and returns a default CharPicture.
// The caller's comparison then goes on and fails instead of dereferencing an empty optional.
CharPicture PatternAt(const fs::path& path) {
    std::string strWhy;
    const auto picture = ParsePatternText(ReadFile(path.string()), &strWhy);
    EXPECT_TRUE(picture) << path << ": " << strWhy;
    return picture.value_or(CharPicture{});
}

// One run of the whole demo data and one of the held-out set, shared by the
// tests that look at what they wrote.
class GeneratedDemo : public ::testing::Test {
protected:
    // Runs once before the suite's tests. If fonts are missing it creates nothing, and SetUp skips
    // each test before Demo() or HeldOut() can dereference a null TempDir.
    static void SetUpTestSuite() {
        if (!MissingFonts().empty()) return;
        s_pDemo = std::make_unique<TempDir>();
        s_pHeldOut = std::make_unique<TempDir>();
        // With no part named, the demo run writes the whole layout that
        // LaysOutEverySetAsTheProgramNamesIt expects; the second run adds --held-out.
        s_demoRun = RunGenerator({QString::fromStdString(s_pDemo->Path().string())});
        s_heldOutRun = RunGenerator({QStringLiteral("--held-out"), QString::fromStdString(s_pHeldOut->Path().string())});
    }
    // Dropping the TempDirs deletes both generated trees, and only after the last test of the
    // suite.
    static void TearDownTestSuite() {
        s_pDemo.reset();
        s_pHeldOut.reset();
    }
    // The skip has to come first, because without fonts the runs never happened and their results
    // hold nothing. A failed run then stops every test here and shows the generator's error
    // output.
    void SetUp() override {
        SKIP_WITHOUT_FONTS();
        ASSERT_EQ(0, s_demoRun.nExit) << s_demoRun.strErr;
        ASSERT_EQ(0, s_heldOutRun.nExit) << s_heldOutRun.strErr;
    }
    static const fs::path& Demo() { return s_pDemo->Path(); }
    static const fs::path& HeldOut() { return s_pHeldOut->Path(); }

    // These are shared by every test in the suite. A test that wrote into these directories would
    // change what the later tests see.
    static std::unique_ptr<TempDir> s_pDemo;
    static std::unique_ptr<TempDir> s_pHeldOut;
    static GenRun s_demoRun;
    static GenRun s_heldOutRun;
};

std::unique_ptr<TempDir> GeneratedDemo::s_pDemo;
std::unique_ptr<TempDir> GeneratedDemo::s_pHeldOut;
GenRun GeneratedDemo::s_demoRun;
GenRun GeneratedDemo::s_heldOutRun;

// On success both runs must print nothing at all, warnings included.
TEST_F(GeneratedDemo, PrintsNothing) {
    EXPECT_EQ("", s_demoRun.strOut + s_demoRun.strErr);
    EXPECT_EQ("", s_heldOutRun.strOut + s_heldOutRun.strErr);
}

TEST_F(GeneratedDemo, MatchesTheCommittedReferenceByteForByte) {
#ifdef VELMOR_UNOPTIMISED_BUILD
    // Outlines are thresholded at coverage edges, where the unoptimised
    // sanitizer build rounds a few coordinates differently; the reference is
    // the optimised build's output.
    GTEST_SKIP() << "the reference set is made by the optimised build";
#endif
    // The reference holds only some of the files, and each one must match the same relative path
    // in the fresh output. The count makes sure an absent or empty reference directory cannot pass
    // without comparing anything.
    int nCompared = 0;
    for (const auto& [strSet, written] : {std::pair{std::string("demo"), Demo()}, std::pair{std::string("held-out"), HeldOut()}}) {
        for (const std::string& strFile : FilesBelow(kReference / strSet)) {
            const std::string strWant = ReadFile((kReference / strSet / strFile).string());
            EXPECT_EQ(strWant, ReadFile((written / strFile).string()))
                << strSet << "/" << strFile << " differs from the reference; if the change is meant, refresh the reference";
            ++nCompared;
        }
    }
    EXPECT_GE(nCompared, 10) << "the reference set is missing";
}

TEST_F(GeneratedDemo, CommittedDemoDirectoryIsTheRegeneration) {
#ifdef VELMOR_UNOPTIMISED_BUILD
    GTEST_SKIP() << "the demo directory is made by the optimised build";
#endif
    // Everything the generator writes, and nothing more in its directories:
    // a stale or hand-edited sample would train the shipped network on data
    // nobody can make again.
    std::vector<std::string> committed;
    for (const char* szDir : {"data", "test", "dataMLP2", "testMLP2", "pictures", "plates"}) {
        for (const std::string& strFile : FilesBelow(kCommittedDemo / szDir)) committed.push_back(std::string(szDir) + "/" + strFile);
    }
    // The committed list is gathered directory by directory in a fixed, non-alphabetical order, so
    // it is sorted before the comparison. ASSERT stops the test here because with different lists
    // the loop below would read missing files as empty and flood the output.
    ASSERT_EQ(FilesBelow(Demo()), Sorted(committed)) << "regenerate with: velmor-gen demo";
    for (const std::string& strFile : committed)
        EXPECT_EQ(ReadFile((Demo() / strFile).string()), ReadFile((kCommittedDemo / strFile).string())) << strFile;
}

// DemoPlates holds UTF-8 text, but CheckPlateSyntax receives windows-1250 bytes here. Every plate
// must come back unchanged in both its code and its registration.
TEST(DemoPlates, SyntaxCheckLeavesEveryPlateAsItIs) {
    // A plate the check would change can never be read back exactly, however
    // well the network reads its characters.
    QStringEncoder toCp1250("windows-1250");
    for (const DemoPlate& plate : DemoPlates()) {
        const std::string strWantCode = QByteArray(toCp1250(QString::fromUtf8(plate.szCode))).toStdString();
        const std::string strWantReg = QByteArray(toCp1250(QString::fromUtf8(plate.szRegistration))).toStdString();
        std::string strCode = strWantCode, strReg = strWantReg;
        CheckPlateSyntax(strCode, strReg);
        // Joining the two parts with a blank shows both halves in a single failure message.
        EXPECT_EQ(strWantCode + " " + strWantReg, strCode + " " + strReg) << "plate " << plate.szDir;
    }
}

TEST_F(GeneratedDemo, LaysOutEverySetAsTheProgramNamesIt) {
    const std::vector<std::string> files = FilesBelow(Demo());
    // Each set is compared as a whole, so a missing or extra file fails. The training sets use
    // kDefaultSamples per class, the test sets kTestSamples, and the MLP2 sets have
    // kMlp2ClassCount classes.
    EXPECT_EQ(SampleNames("data", kClassCount, kDefaultSamples), Sorted(Within(files, "data")));
    EXPECT_EQ(SampleNames("test", kClassCount, kTestSamples), Sorted(Within(files, "test")));
    EXPECT_EQ(SampleNames("dataMLP2", kMlp2ClassCount, kDefaultSamples), Sorted(Within(files, "dataMLP2")));
    EXPECT_EQ(SampleNames("testMLP2", kMlp2ClassCount, kTestSamples), Sorted(Within(files, "testMLP2")));

    // Pictures have two bitmaps per class, named by ClassLabel rather than by class number, plus
    // three fixed JPEG files.
    std::vector<std::string> pictures;
    for (int nClass = 0; nClass < kClassCount; ++nClass) {
        for (int nIndex = 0; nIndex < 2; ++nIndex)
            pictures.push_back("pictures/" + ClassLabel(nClass).toStdString() + "_" + std::to_string(nIndex) + ".bmp");
    }
    for (const char* szJpeg : {"pictures/8_0.jpg", "pictures/B_0.jpg", "pictures/S-caron_0.jpg"}) pictures.push_back(szJpeg);
    EXPECT_EQ(Sorted(pictures), Within(files, "pictures"));

    std::vector<std::string> plateFiles{"plates/expected.txt"};
    std::string strExpected;
    for (const DemoPlate& plate : DemoPlates()) {
        const std::string strDir = std::string("plates/") + plate.szDir + "/";
        // Code characters are numbered d1, d2 and so on, and registration characters 1, 2 and so
        // on. The loop counts QString characters, not UTF-8 bytes, so an accented letter that
        // takes two bytes still gets one file.
        for (int i = 1; i <= QString::fromUtf8(plate.szCode).size(); ++i) plateFiles.push_back(strDir + "d" + std::to_string(i) + ".bmp");
        for (int i = 1; i <= QString::fromUtf8(plate.szRegistration).size(); ++i) plateFiles.push_back(strDir + std::to_string(i) + ".bmp");
        // expected.txt has one line per plate, "directory : code : registration", in DemoPlates'
        // order.
        strExpected += std::string(plate.szDir) + " : " + plate.szCode + " : " + plate.szRegistration + "\n";
    }
    EXPECT_EQ(Sorted(plateFiles), Within(files, "plates"));
    EXPECT_EQ(strExpected, ReadFile((Demo() / "plates/expected.txt").string()));
    // Makes sure an empty plate table cannot let the plate checks above pass trivially.
    EXPECT_GE(DemoPlates().size(), 10u);

    // The held-out run writes only the two test sets, under the same names as the demo's.
    const std::vector<std::string> heldOut = FilesBelow(HeldOut());
    std::vector<std::string> wantHeldOut = SampleNames("test", kClassCount, kTestSamples);
    const std::vector<std::string> heldOutMlp2 = SampleNames("testMLP2", kMlp2ClassCount, kTestSamples);
    wantHeldOut.insert(wantHeldOut.end(), heldOutMlp2.begin(), heldOutMlp2.end());
    EXPECT_EQ(Sorted(wantHeldOut), heldOut);
}

// Pattern text files and bitmaps are parsed and checked for ink. JPEG files are checked only for
// their size and are not counted. expected.txt and any other file are skipped.
TEST_F(GeneratedDemo, EveryPictureIsPureBlackAndWhiteWithInk) {
    int nChecked = 0;
    for (const fs::path& root : {Demo(), HeldOut()}) {
        for (const std::string& strFile : FilesBelow(root)) {
            SCOPED_TRACE(strFile);
            const fs::path path = root / strFile;
            std::optional<CharPicture> picture;
            std::string strWhy;
            if (path.extension() == ".txt" && path.filename() != "expected.txt") {
                picture = ParsePatternText(ReadFile(path.string()), &strWhy);
            } else if (path.extension() == ".bmp") {
                picture = ReadPictureBmp(path, &strWhy);
            } else if (path.extension() == ".jpg") {
                const QImage jpeg(QString::fromStdString(path.string()));
                EXPECT_EQ(QSize(kPictureWidth, kPictureHeight), jpeg.size());
                continue;
            } else {
                continue;
            }
            ASSERT_TRUE(picture) << strWhy;
            // A character has ink, even small in its picture, but is no block:
            // only a bar of I stretched to the frame fills it.
            const std::string strName = path.filename().string();
            const bool bMayFill = strName.rfind("19_", 0) == 0 || strName.rfind("I_", 0) == 0;
            EXPECT_GE(InkCount(*picture), 20);
            if (!bMayFill) {
                EXPECT_LE(InkCount(*picture), 600);
            }
            ++nChecked;
        }
    }
    // Plate characters are counted as QString characters, one bitmap each. The exact total below
    // catches files that the walk skipped as well as extra ones.
    int nPlateCharacters = 0;
    for (const DemoPlate& plate : DemoPlates())
        nPlateCharacters += QString::fromUtf8(plate.szCode).size() + QString::fromUtf8(plate.szRegistration).size();
    // Training and test sets, held-out test sets, two pictures per class, plates.
    EXPECT_EQ(kClassCount * (kDefaultSamples + 2 * kTestSamples + 2) +
                  kMlp2ClassCount * (kDefaultSamples + 2 * kTestSamples) + nPlateCharacters,
              nChecked);
}

// Rebuilds each sample in memory from the same outlines and the default seed, and compares it with
// the file of that class and number. This covers the data, test and held-out test sets. The MLP2
// sets are checked only by reading them, in SamplesShowTheirClass.
TEST_F(GeneratedDemo, MainNetworkSamplesAreTheGeneratorsPicturesOfTheirClass) {
    // The main network's sets mix layouts that a nearest-picture reader
    // cannot read; the file of each class and number must hold the picture
    // the generator draws for that class and number.
    const DemoGenerator generator(LoadedOutlines(), kDefaultSeed);
    struct Set {
        fs::path dir;
        SampleSet set;
        int nCount;
    };
    for (const Set& set : {Set{Demo() / "data", SampleSet::Data, kDefaultSamples}, Set{Demo() / "test", SampleSet::Test, kTestSamples},
                           Set{HeldOut() / "test", SampleSet::HeldOutTest, kTestSamples}}) {
        for (int nClass = 0; nClass < kClassCount; ++nClass)
            for (int nIndex = 0; nIndex < set.nCount; ++nIndex)
                EXPECT_EQ(generator.Sample(set.set, nClass, nIndex), PatternAt(set.dir / Name(nClass, nIndex)))
                    << (set.dir / Name(nClass, nIndex));
    }
}

TEST_F(GeneratedDemo, SamplesShowTheirClass) {
    // A nearest-picture reader misreads some varied pictures (0 and O most),
    // but reads a class it was never shown almost never: a file under the
    // wrong name or in the wrong place pulls its class's share far down.
    const TemplateReader reader;
    // Passes when at least 30 percent of one class's pictures read as that class; for example, 3
    // of 10.
    auto expectReadRight = [&reader](const std::string& strWhat, int nClass, const std::vector<CharPicture>& pictures) {
        int nRight = 0;
        for (const CharPicture& picture : pictures) nRight += reader.Read(picture) == nClass;
        EXPECT_GE(nRight, 0.3 * pictures.size()) << strWhat << ": " << nRight << " of " << pictures.size() << " read as "
                                                 << ClassLabel(nClass).toStdString();
    };
    struct Set {
        fs::path dir;
        bool bMlp2;
        int nCount;
    };
    for (const Set& set : {Set{Demo() / "dataMLP2", true, kDefaultSamples}, Set{Demo() / "testMLP2", true, kTestSamples},
                           Set{HeldOut() / "testMLP2", true, kTestSamples}}) {
        // bMlp2 chooses the class count. kMlp2Classes maps an MLP2 class index to the main class
        // number that the reader returns.
        const int nClasses = set.bMlp2 ? kMlp2ClassCount : kClassCount;
        for (int nNet = 0; nNet < nClasses; ++nNet) {
            std::vector<CharPicture> pictures;
            for (int nIndex = 0; nIndex < set.nCount; ++nIndex) pictures.push_back(PatternAt(set.dir / Name(nNet, nIndex)));
            expectReadRight((set.dir / Name(nNet, 0)).string(), set.bMlp2 ? kMlp2Classes[nNet] : nNet, pictures);
        }
    }

    // Plates hold few of each character; their share is taken over all.
    int nRight = 0, nCharacters = 0;
    for (const DemoPlate& plate : DemoPlates()) {
        // Code characters are read from d1.bmp up and registration characters from 1.bmp up. i
        // counts from 0, so the file number is i + 1, and nCharacters advances with i.
        for (const auto& [strText, strPrefix] : {std::pair{QString::fromUtf8(plate.szCode), std::string("d")},
                                                 std::pair{QString::fromUtf8(plate.szRegistration), std::string()}}) {
            for (int i = 0; i < strText.size(); ++i, ++nCharacters) {
                const fs::path path = Demo() / "plates" / plate.szDir / (strPrefix + std::to_string(i + 1) + ".bmp");
                std::string strWhy;
                const auto picture = ReadPictureBmp(path, &strWhy);
                ASSERT_TRUE(picture) << path << ": " << strWhy;
                nRight += reader.Read(*picture) == ClassOfCharacter(strText[i]);
            }
        }
    }
    // Taken over all plates together, at least 80 percent of plate characters must read as their
    // own class.
    EXPECT_GE(nRight, 0.8 * nCharacters) << nRight << " of " << nCharacters << " plate characters read right";
}

// The first two test samples of each class are also written as pictures/<label>_<n>.bmp. Each
// bitmap must decode to the same pixels as its pattern text file.
TEST_F(GeneratedDemo, PicturesAreCopiesOfTheFirstTestSamples) {
    for (int nClass = 0; nClass < kClassCount; ++nClass) {
        for (int nIndex = 0; nIndex < 2; ++nIndex) {
            const std::string strPicture = "pictures/" + ClassLabel(nClass).toStdString() + "_" + std::to_string(nIndex) + ".bmp";
            std::string strWhy;
            const auto picture = ReadPictureBmp(Demo() / strPicture, &strWhy);
            ASSERT_TRUE(picture) << strPicture << ": " << strWhy;
            EXPECT_EQ(PatternAt(Demo() / "test" / Name(nClass, nIndex)), *picture) << strPicture;
        }
    }
}

// With --held-out and only the pictures part, the generator writes one directory per class label,
// holding one bitmap per held-out test sample. The listing must hold exactly those files, and each
// one must match the held-out test file of the same class and number.
TEST_F(GeneratedDemo, HeldOutPicturesAreTheHeldOutTestSamplesOneDirectoryPerClass) {
    TempDir dir;
    const GenRun run = RunGenerator({QStringLiteral("--held-out"), QString::fromStdString(dir.Path().string()), QStringLiteral("pictures")});
    ASSERT_EQ(0, run.nExit) << run.strErr;
    std::vector<std::string> want;
    for (int nClass = 0; nClass < kClassCount; ++nClass) {
        for (int nIndex = 0; nIndex < kTestSamples; ++nIndex)
            want.push_back("pictures/" + ClassLabel(nClass).toStdString() + "/" + std::to_string(nIndex) + ".bmp");
    }
    ASSERT_EQ(Sorted(want), FilesBelow(dir.Path()));
    for (int nClass = 0; nClass < kClassCount; ++nClass) {
        for (int nIndex = 0; nIndex < kTestSamples; ++nIndex) {
            const std::string strPicture = "pictures/" + ClassLabel(nClass).toStdString() + "/" + std::to_string(nIndex) + ".bmp";
            std::string strWhy;
            const auto picture = ReadPictureBmp(dir.Path() / strPicture, &strWhy);
            ASSERT_TRUE(picture) << strPicture << ": " << strWhy;
            EXPECT_EQ(PatternAt(HeldOut() / "test" / Name(nClass, nIndex)), *picture) << strPicture;
        }
    }
}

// Both runs use the same file names, but every held-out test file must differ byte-wise from the
// demo file of the same name.
TEST_F(GeneratedDemo, HeldOutSetIsNotTheTrainingFacesTestSet) {
    for (const char* szDir : {"test", "testMLP2"}) {
        for (const std::string& strFile : FilesBelow(HeldOut() / szDir))
            EXPECT_NE(ReadFile((Demo() / szDir / strFile).string()), ReadFile((HeldOut() / szDir / strFile).string())) << strFile;
    }
}

// Writing only data and test with --samples 3 must reproduce, byte for byte, the first three
// training samples and the whole test set of the full default run. A sample's content therefore
// depends only on its class and number, not on the sample count or the parts requested. Here dir /
// strFile uses TempDir's operator/, which already returns a string.
TEST_F(GeneratedDemo, PartsAndSamplesDoNotDependOnWhatElseIsWritten) {
    TempDir dir;
    const GenRun run = RunGenerator({QStringLiteral("--samples"), QStringLiteral("3"),
                                     QString::fromStdString(dir.Path().string()), QStringLiteral("data"), QStringLiteral("test")});
    ASSERT_EQ(0, run.nExit) << run.strErr;
    std::vector<std::string> want = SampleNames("data", kClassCount, 3);
    const std::vector<std::string> test = SampleNames("test", kClassCount, kTestSamples);
    want.insert(want.end(), test.begin(), test.end());
    ASSERT_EQ(Sorted(want), FilesBelow(dir.Path()));
    for (const std::string& strFile : want)
        EXPECT_EQ(ReadFile((Demo() / strFile).string()), ReadFile((dir / strFile))) << strFile;
}

// A run with seed 7 may share fewer than a twentieth of its test files with the default seed. For
// example, with 200 files, 200 / 20 = 10, so at most 9 may be identical.
TEST_F(GeneratedDemo, AnotherSeedGivesOtherPictures) {
    TempDir dir;
    const GenRun run = RunGenerator({QStringLiteral("--seed"), QStringLiteral("7"), QString::fromStdString(dir.Path().string()),
                                     QStringLiteral("test")});
    ASSERT_EQ(0, run.nExit) << run.strErr;
    int nSame = 0;
    const std::vector<std::string> files = FilesBelow(dir.Path());
    ASSERT_EQ(static_cast<std::size_t>(kClassCount * kTestSamples), files.size());
    for (const std::string& strFile : files) nSame += ReadFile((Demo() / strFile).string()) == ReadFile(dir / strFile);
    // A clean picture stretched to the frame or fitted to it has nothing
    // random but its face, which goes by class and number.
    EXPECT_LT(nSame, static_cast<int>(files.size()) / 20);
}

// Cuts 12 generated plates into one sample per character, then checks the report line, the file
// counts of each part and the numbering.
TEST(PlateSamples, AreTheCuttersCharactersOfEveryPlateItCutWhole) {
    SKIP_WITHOUT_FONTS();
    TempDir temp;
    const GenRun run = RunGenerator({QStringLiteral("--count"), QStringLiteral("12"), QString::fromStdString(temp.Path().string()),
                                     QStringLiteral("plate-samples")});
    ASSERT_EQ(0, run.nExit) << run.strErr;
    int nUsed = -1, nCount = -1;
    // stdout must start with "cut <used> of <count> plates"; sscanf returns 2 only when both
    // numbers parse.
    ASSERT_EQ(2, std::sscanf(run.strOut.c_str(), "cut %d of %d plates", &nUsed, &nCount)) << run.strOut;
    EXPECT_EQ(12, nCount);
    // Clean plates at least cut whole; a plate holds 1 to 3 code letters and
    // 4 to 8 other characters.
    EXPECT_GE(nUsed, 4);
    const std::vector<std::string> files = FilesBelow(temp.Path());
    const auto countIn = [&files](const std::string& strDir) {
        return std::count_if(files.begin(), files.end(), [&](const std::string& s) { return s.rfind(strDir, 0) == 0; });
    };
    // The two prefix counts must add up to the whole listing, so no file lies outside the two
    // directories. The bounds follow from the characters per plate: with nUsed 5, there must be 5
    // to 15 code files and 20 to 40 registration files.
    const long nCode = countIn("plate-samples/code/"), nRegistration = countIn("plate-samples/registration/");
    EXPECT_EQ(static_cast<long>(files.size()), nCode + nRegistration);
    EXPECT_GE(nCode, nUsed);
    EXPECT_LE(nCode, 3 * nUsed);
    EXPECT_GE(nRegistration, 4 * nUsed);
    EXPECT_LE(nRegistration, 8 * nUsed);

    // Each class numbers its samples from 0 without a gap, and the samples
    // show their class as well as the generator's own varied pictures do.
    const TemplateReader reader;
    int nRight = 0, nRead = 0;
    for (const char* szPart : {"code", "registration"}) {
        const fs::path dir = temp.Path() / "plate-samples" / szPart;
        for (int nClass = 0; nClass < kClassCount; ++nClass) {
            // The walk stops at the first missing number. A gap therefore leaves the later files
            // uncounted, nRead falls short of the listing, and the check after the loop reports
            // it.
            for (int nIndex = 0; fs::exists(dir / Name(nClass, nIndex)); ++nIndex, ++nRead) {
                const CharPicture picture = PatternAt(dir / Name(nClass, nIndex));
                // Every cut sample must hold at least one ink pixel.
                EXPECT_GT(std::count(picture.begin(), picture.end(), 1), 0) << szPart << "/" << Name(nClass, nIndex);
                nRight += reader.Read(picture) == nClass;
            }
        }
    }
    EXPECT_EQ(static_cast<int>(files.size()), nRead) << "a file outside the numbering";
    // At least half of all cut samples must read as the class they are filed under.
    EXPECT_GE(nRight, 0.5 * nRead) << nRight << " of " << nRead << " read right";
}

// One command line the generator must reject: the arguments after placeholder substitution, the
// expected exit status, and a substring that the error output must contain.
struct CommandCase {
    const char* name;
    std::vector<const char*> args;  // "@DIR" an unused path in a temporary directory, "@FILE" a regular file
    int nExit;
    const char* szError;
};

// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandLineError : public ::testing::TestWithParam<CommandCase> {};

// Each case gets a fresh directory holding a regular file and an empty directory. The output path
// is never created beforehand, so its absence afterwards shows that a rejected command wrote
// nothing.
TEST_P(CommandLineError, ExplainsAndWritesNothing) {
    SKIP_WITHOUT_FONTS();
    const CommandCase& c = GetParam();
    TempDir temp;
    const std::string strDir = temp / "out";
    const std::string strFile = temp / "file";
    WriteFile(strFile, "not a directory");
    fs::create_directory(temp / "empty");
    QStringList args;
    // Each argument is copied into a std::string so that == compares text. "@DIR", "@FILE" and
    // "@EMPTY" become the prepared paths; any other argument passes unchanged.
    for (const std::string strArg : c.args) {
        args << QString::fromStdString(strArg == "@DIR" ? strDir : strArg == "@FILE" ? strFile
                                       : strArg == "@EMPTY" ? temp / "empty" : strArg);
    }
    const GenRun run = RunGenerator(args);
    EXPECT_EQ(c.nExit, run.nExit);
    EXPECT_NE(std::string::npos, run.strErr.find(c.szError)) << run.strErr;
    EXPECT_EQ("", run.strOut);
    EXPECT_FALSE(fs::exists(strDir));
}

// The usage errors expect status 2, and the missing-font and file-as-directory cases expect status
// 1. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineError, ::testing::Values(
    CommandCase{"NoDirectory", {}, 2, "no directory given"},
    CommandCase{"UnknownPart", {"@DIR", "data", "lettuce"}, 2, "unknown part 'lettuce'"},
    CommandCase{"UnknownOption", {"--colour", "@DIR"}, 2, "colour"},
    CommandCase{"SeedNotANumber", {"--seed", "x7", "@DIR"}, 2, "--seed wants"},
    CommandCase{"NegativeSeed", {"--seed", "-1", "@DIR"}, 2, "--seed wants"},
    CommandCase{"NoSamples", {"--samples", "0", "@DIR"}, 2, "--samples wants"},
    CommandCase{"PlateSamplesWithData", {"@DIR", "plate-samples", "data"}, 2, "plate-samples is written alone"},
    CommandCase{"HeldOutWithPlates", {"--held-out", "@DIR", "test", "plates"}, 2, "--held-out writes only test, mlp2, pictures and benchmark"},
    CommandCase{"FontsMissing", {"--font-dir", "@EMPTY", "@DIR"}, 1, "is missing (install fonts-"},
    CommandCase{"DirectoryIsAFile", {"@FILE"}, 1, "cannot create directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The demo's photos are the generator's too: a change of the plate drawing
// shows here first, and the README's tour reads them with the shipped network.
TEST(DemoPhotos, CommittedPhotosAreTheRegeneration) {
    SKIP_WITHOUT_FONTS();
#ifdef VELMOR_UNOPTIMISED_BUILD
    GTEST_SKIP() << "the demo directory is made by the optimised build";
#endif
    TempDir dir;
    const GenRun run = RunGenerator({QString::fromStdString(dir.Path().string()), QStringLiteral("photos")});
    ASSERT_EQ(0, run.nExit) << run.strErr;
    const std::vector<std::string> files = FilesBelow(dir.Path() / "photos");
    // Only the photos part is generated. The listing must be exactly these three names, in this
    // sorted order, before their bytes are compared with the committed photos.
    ASSERT_EQ(files, (std::vector<std::string>{"crop.png", "expected.txt", "scene.jpg"}));
    for (const std::string& strFile : files)
        EXPECT_EQ(ReadFile((dir.Path() / "photos" / strFile).string()), ReadFile((kCommittedDemo / "photos" / strFile).string()))
            << strFile << " differs; regenerate with: velmor-gen demo photos";
}
