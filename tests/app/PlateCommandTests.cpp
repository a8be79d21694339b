#include <cerrno>

#include <QStringDecoder>

#include "AppFixture.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "RowNetworks.h"

namespace {

namespace fs = std::filesystem;

using Pictures = std::vector<std::pair<std::string, char>>;

const char* kReportHeader = "Rezultati raspoznavanja tablica\n\nnaziv direktorija : oznaka drzave : registracija\n";

// A plate of the main example: country code HR, registration ZG123AB.
const Pictures kZagrebPlate = {{"d1.bmp", 'H'}, {"d2.bmp", 'R'}, {"1.bmp", 'Z'}, {"2.bmp", 'G'}, {"3.bmp", '1'},
                               {"4.bmp", '2'},  {"5.bmp", '3'},  {"6.bmp", 'A'}, {"7.bmp", 'B'}};

// Plate directories live outside the working directory, as the user's do.
class PlateTest : public AppTest {
protected:
    /// Starts on the 640-32-38 glyph network and loads its trained weights,
    /// which enables 1034.
    void StartInitialised() {
        WriteDescriptions(kMlpDescription, kMlp2Description);
        WriteMlpWeights(m_dir, "trained_");
        Start();
        Click(IDC_TRAINED_WEIGHTS);
        Click(IDC_INIT_NETWORK);
        ASSERT_TRUE(Window().IsControlEnabled(IDC_RECOGNIZE_PLATE));
        ASSERT_TRUE(m_prompts.Messages().empty());
    }

    /// A directory under the plates folder holding the glyph pictures and a
    /// notes.txt (a file to choose that is no picture); returns its path.
    std::string MakePlate(const std::string& strRelative, const Pictures& pictures) {
        const fs::path dir = m_plates.Path() / strRelative;
        fs::create_directories(dir);
        for (const auto& [strName, ch] : pictures) WriteGlyph((dir / strName).string(), ch);
        WriteFile((dir / "notes.txt").string(), "not a picture");
        return dir.string();
    }

    void RecognizePlate(const std::string& strChosen) {
        m_prompts.AnswerFileDialog(strChosen);
        Click(IDC_RECOGNIZE_PLATE);
    }
    void RecognizePlates(const std::string& strChosen) {
        m_prompts.AnswerFileDialog(strChosen);
        Click(IDC_RECOGNIZE_PLATES);
    }
    void OpenPicture(const std::string& strPath) {
        m_prompts.AnswerFileDialog(strPath);
        Click(IDC_OPEN_PICTURE);
    }

    /// Text of a static control, and the text that code page 1250 bytes should show as.
    QString Shown(int nId) {
        return Window().findChild<QWidget*>(QStringLiteral("control%1").arg(nId))->property("text").toString();
    }
    static QString FromCp1250(const std::string& strBytes) {
        QStringDecoder decode("windows-1250");
        return decode(QByteArray::fromStdString(strBytes));
    }
    /// The plate as the commands hold it and as 1032 and 1033 show it.
    void ExpectPlate(const std::string& strCode, const std::string& strReg) {
        EXPECT_EQ(Dlg().CountryCode(), strCode);
        EXPECT_EQ(Dlg().Registration(), strReg);
        EXPECT_EQ(Shown(IDC_COUNTRY_CODE), FromCp1250(strCode));
        EXPECT_EQ(Shown(IDC_REGISTRATION), FromCp1250(strReg));
    }
    std::string Report() { return ReadFile(m_dir / "klasif_tablica.txt"); }

    TempDir m_plates;
};

// One plate through 1034: which picture goes where, and the syntax check.
struct PlateCase {
    const char* szName;
    Pictures pictures;
    bool bSyntaxCheck;
    std::string strCode;
    std::string strReg;
};
void PrintTo(const PlateCase& c, std::ostream* os) { *os << c.szName; }

class PlateDirectory : public PlateTest, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(PlateDirectory, ShowsCountryCodeAndRegistration) {
    const PlateCase& c = GetParam();
    StartInitialised();
    // The directory's own name holds a d, which must not count.
    const std::string strPlate = MakePlate("d plate", c.pictures);
    if (c.bSyntaxCheck) Click(IDC_SYNTAX_CHECK);
    ASSERT_EQ(Window().IsChecked(IDC_SYNTAX_CHECK), c.bSyntaxCheck);
    RecognizePlate(strPlate + "/notes.txt");
    EXPECT_TRUE(m_prompts.Messages().empty());
    ExpectPlate(c.strCode, c.strReg);
    EXPECT_FALSE(Window().WaitCursorShown());
}

INSTANTIATE_TEST_SUITE_P(
    Plates, PlateDirectory,
    ::testing::Values(
        PlateCase{"LowerCaseDMarksTheCountryCode", kZagrebPlate, false, "HR", "ZG123AB"},
        PlateCase{"UpperCaseDBelongsToTheRegistration",
                  {{"D1.bmp", 'H'}, {"d2.bmp", 'R'}, {"1.bmp", 'Z'}, {"2.bmp", 'G'}, {"3.bmp", '1'}},
                  false, "R", "ZG1H"},
        PlateCase{"DAnywhereInTheNameCounts", {{"pod.bmp", 'H'}, {"x1.bmp", 'Z'}, {"x2.BMP", 'G'}}, false, "H", "ZG"},
        PlateCase{"NoPictureGivesNotAvailable", {}, false, "n / a", ""},
        PlateCase{"CaronsStayCodePage1250Bytes", {{"1.bmp", '\xC8'}, {"2.bmp", '\x8A'}, {"3.bmp", '\x8E'}},
                  false, "n / a", "\xC8\x8A\x8E"},
        PlateCase{"UncheckedBoxKeepsLookAlikes",
                  {{"d1.bmp", 'H'}, {"d2.bmp", '3'}, {"1.bmp", '0'}, {"2.bmp", 'G'}, {"3.bmp", '1'}},
                  false, "H3", "0G1"},
        PlateCase{"CheckedBoxCorrectsLookAlikes",
                  {{"d1.bmp", 'H'}, {"d2.bmp", '3'}, {"1.bmp", '0'}, {"2.bmp", 'G'}, {"3.bmp", '1'}},
                  true, "HR", "OG1"},
        // The empty code passes through the check, so an area code still
        // brings the Croatian number rules; only then is it shown as n / a.
        PlateCase{"EmptyCodeStillGetsNumberRules",
                  {{"1.bmp", 'Z'}, {"2.bmp", 'G'}, {"3.bmp", '1'}, {"4.bmp", '2'}, {"5.bmp", 'O'}, {"6.bmp", '4'}},
                  true, "n / a", "ZG1204"},
        PlateCase{"UnknownCodeBecomesQuestionMarks", {{"d1.bmp", 'X'}, {"d2.bmp", 'Z'}, {"1.bmp", '1'}},
                  true, "??", "1"}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(PlateTest, AnyFileOfThePlateDirectoryStartsAFreshPlate) {
    StartInitialised();
    const std::string strPlate = MakePlate("plate", kZagrebPlate);
    for (const char* szChosen : {"d1.bmp", "notes.txt", "7.bmp"}) {
        RecognizePlate(strPlate + "/" + szChosen);
        ExpectPlate("HR", "ZG123AB");
    }
    ASSERT_EQ(m_prompts.FileRequests().size(), 3u);
    EXPECT_EQ(m_prompts.FileRequests()[0].strInitialDir, m_dir.Path().string());  // the first dialog of the run
    EXPECT_EQ(m_prompts.FileRequests()[1].strInitialDir, "");
    const FileDialogRequest& request = m_prompts.FileRequests().back();
    EXPECT_EQ(request.strTitle, msg::kDirectoryDialogTitle);
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"Bitmap picture (*.bmp)", "*.bmp"}, {"JPEG picture (*.jpg)", "*.jpg"},
        {"Text files (*.txt)", "*.txt"}, {"All files", "*.*"}};
    EXPECT_EQ(request.filters, filters);
    EXPECT_TRUE(m_prompts.Messages().empty());
}

TEST_F(PlateTest, OnlyBmpFilesOfThePlateDirectoryAreRead) {
    StartInitialised();
    const std::string strPlate = MakePlate("plate", {{"d1.bmp", 'H'}, {"1.bmp", 'Z'}, {"3.BMP", '1'}});
    WriteGlyph(strPlate + "/2.jpg", 'G');       // a picture, but not by its name
    WriteGlyph(strPlate + "/2.bmp.txt", 'G');
    MakePlate("plate/4.bmp", {{"5.bmp", 'G'}});  // a directory, and nothing inside it is read
    RecognizePlate(strPlate + "/1.bmp");
    EXPECT_TRUE(m_prompts.Messages().empty());
    ExpectPlate("H", "Z1");
}

TEST_F(PlateTest, RunShowsTheLastPictureAndLeavesRecognitionDisabled) {
    StartInitialised();
    const std::string strPlate = MakePlate("plate", kZagrebPlate);
    OpenPicture(strPlate + "/d1.bmp");
    ASSERT_TRUE(Window().IsControlEnabled(IDC_RECOGNIZE_CHAR));
    RecognizePlate(strPlate + "/d1.bmp");
    EXPECT_FALSE(Window().IsControlEnabled(IDC_RECOGNIZE_CHAR));
    EXPECT_EQ(Dlg().PicturePath(), "");
    EXPECT_TRUE(Shown(IDC_PICTURE_PATH).isEmpty());
    // The last picture in listing order is d2.bmp, the R.
    const QImage wantLast(QString::fromStdString(strPlate + "/d2.bmp"));
    EXPECT_EQ(Dlg().Picture().convertToFormat(QImage::Format_RGB32), wantLast.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PlateTest, CancelledDialogKeepsThePlateAndDropsThePicture) {
    StartInitialised();
    const std::string strPlate = MakePlate("plate", kZagrebPlate);
    RecognizePlate(strPlate + "/d1.bmp");
    OpenPicture(strPlate + "/1.bmp");
    ASSERT_TRUE(Window().IsControlEnabled(IDC_RECOGNIZE_CHAR));
    m_prompts.AnswerFileDialog(std::nullopt);
    Click(IDC_RECOGNIZE_PLATE);
    EXPECT_TRUE(m_prompts.Messages().empty());
    ExpectPlate("HR", "ZG123AB");
    EXPECT_TRUE(Dlg().Picture().isNull());
    EXPECT_EQ(Dlg().PicturePath(), "");
    EXPECT_TRUE(Shown(IDC_PICTURE_PATH).isEmpty());
    EXPECT_FALSE(Window().IsControlEnabled(IDC_RECOGNIZE_CHAR));
    EXPECT_FALSE(Window().WaitCursorShown());
}

TEST_F(PlateTest, SingleCommandReportsEachPictureThatDoesNotLoad) {
    StartInitialised();
    const std::string strPlate = MakePlate("plate", {{"d1.bmp", 'H'}, {"1.bmp", 'Z'}, {"4.bmp", 'G'}});
    WriteFile(strPlate + "/2.bmp", "text, not a picture");
    fs::create_symlink(strPlate + "/gone", strPlate + "/3.bmp");  // listed, but does not open
    RecognizePlate(strPlate + "/notes.txt");
    const std::vector<std::string> expected = {msg::kUnsupportedPicture, msg::FileOpenError(ENOENT),
                                               msg::kUnsupportedPicture};
    EXPECT_EQ(m_prompts.Messages(), expected);
    ExpectPlate("H", "ZG");
    EXPECT_FALSE(Dlg().Picture().isNull());  // 4.bmp loaded after the failures
    EXPECT_EQ(Dlg().PicturePath(), "");
}

// The pixel vector holds 640 pixels in reading order whatever the picture's
// width; a picture of more pixels is refused rather than cut, so its character is "?".
struct SizeCase {
    const char* szName;
    int nWidth, nHeight;
    int nFirstBlack;  ///< index in reading order of the first of 20 black pixels
    const char* szWant;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.szName; }

class PlatePictureSize : public PlateTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PlatePictureSize, DecidesTheCharacter) {
    const SizeCase& c = GetParam();
    StartInitialised();
    const std::string strPlate = MakePlate("plate", {});
    std::vector<std::uint32_t> pixels(static_cast<size_t>(c.nWidth * c.nHeight), 0x00FFFFFF);
    for (int i = 0; i < 20; ++i) pixels[static_cast<size_t>(c.nFirstBlack + i)] = 0;
    WriteBmp24(strPlate + "/1.bmp", c.nWidth, c.nHeight, pixels);
    RecognizePlate(strPlate + "/1.bmp");
    EXPECT_TRUE(m_prompts.Messages().empty());
    ExpectPlate("n / a", c.szWant);
}

INSTANTIATE_TEST_SUITE_P(
    PlateSizes, PlatePictureSize,
    ::testing::Values(SizeCase{"ShortPictureLeavesLaterRowsWhite", 20, 16, 60, "3"},
                      SizeCase{"OneRowOf640", 640, 1, 60, "3"},
                      SizeCase{"WiderThan20Refused", 21, 32, 63, "?"},
                      SizeCase{"OneRowOf641Refused", 641, 1, 60, "?"},
                      SizeCase{"TallerThan32Refused", 20, 33, 60, "?"}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(PlateTest, BatchWritesOneReportLinePerSubdirectory) {
    StartInitialised();
    MakePlate("root/2", {{"d1.bmp", 'H'}, {"d2.bmp", 'R'}, {"1.bmp", 'Z'}, {"2.bmp", 'G'}, {"3.bmp", '1'}});
    MakePlate("root/10", {{"1.bmp", '\xC8'}, {"2.bmp", '\x8A'}, {"3.bmp", '\x8E'}});
    MakePlate("root/empty", {});
    MakePlate("root/empty/inner", {{"1.bmp", 'A'}});  // nested plates are not entered
    MakePlate("root/\xC4\x8C" "akovec", {{"d.bmp", 'H'}, {"1.bmp", 'Z'}});
    const std::string strRoot = MakePlate("root", {{"x.bmp", 'X'}});  // a picture beside the plates is ignored

    const std::string strPicture = m_plates / "root/2/d1.bmp";
    OpenPicture(strPicture);
    RecognizePlates(strRoot + "/notes.txt");

    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(Report(), std::string(kReportHeader) +
                            "2 : HR : ZG1\n"
                            "10 :  : \xC8\x8A\x8E\n"
                            "empty :  : \n"
                            "\xC8" "akovec : H : Z\n");
    EXPECT_FALSE(fs::exists(strRoot + "/klasif_tablica.txt"));
    ExpectPlate("", "");
    EXPECT_EQ(Dlg().PicturePath(), strPicture);  // the batch never takes over static 1003
    EXPECT_FALSE(Window().IsControlEnabled(IDC_RECOGNIZE_CHAR));
    EXPECT_FALSE(Window().WaitCursorShown());
    const FileDialogRequest& request = m_prompts.FileRequests().back();
    EXPECT_EQ(request.strTitle, msg::kSubdirectoriesDialogTitle);
    const std::vector<std::pair<std::string, std::string>> filters = {{"All files", "*.*"}};
    EXPECT_EQ(request.filters, filters);
}

TEST_F(PlateTest, BatchReadsTheSyntaxBoxOnEveryRun) {
    StartInitialised();
    MakePlate("root/a", {{"d1.bmp", 'H'}, {"d2.bmp", '3'}, {"1.bmp", '0'}, {"2.bmp", 'G'}, {"3.bmp", 'I'}});
    MakePlate("root/b", {{"1.bmp", 'O'}, {"2.bmp", 'S'}, {"3.bmp", 'I'}});
    const std::string strChosen = m_plates / "root/notes.txt";
    RecognizePlates(strChosen);
    EXPECT_EQ(Report(), std::string(kReportHeader) + "a : H3 : 0GI\nb :  : OSI\n");
    Click(IDC_SYNTAX_CHECK);
    RecognizePlates(strChosen);
    // An empty code stays empty in the report: "n / a" is only for the window.
    EXPECT_EQ(Report(), std::string(kReportHeader) + "a : HR : OG1\nb :  : OS1\n");
    Click(IDC_SYNTAX_CHECK);
    RecognizePlates(strChosen);
    EXPECT_EQ(Report(), std::string(kReportHeader) + "a : H3 : 0GI\nb :  : OSI\n");
    EXPECT_TRUE(m_prompts.Messages().empty());
}

TEST_F(PlateTest, BatchOverDirectoryWithoutSubdirectoriesWritesHeaderAlone) {
    StartInitialised();
    const std::string strRoot = MakePlate("root", {{"1.bmp", 'A'}});
    WriteFile(m_dir / "klasif_tablica.txt", "an earlier report\n");
    RecognizePlates(strRoot + "/1.bmp");
    EXPECT_EQ(Report(), kReportHeader);
    EXPECT_TRUE(m_prompts.Messages().empty());
}

// The batch goes on past pictures that do not load, and names them at its
// end: a plate read without one of its characters is no plate.
TEST_F(PlateTest, BatchSkipsPicturesThatDoNotLoadAndNamesThem) {
    StartInitialised();
    const std::string strPlate = MakePlate("root/a", {{"d1.bmp", 'H'}, {"1.bmp", 'Z'}, {"4.bmp", 'G'}});
    WriteFile(strPlate + "/2.bmp", "text, not a picture");
    fs::create_symlink(strPlate + "/gone", strPlate + "/3.bmp");
    WriteBmp24(strPlate + "/5.bmp", 21, 32, std::vector<std::uint32_t>(21 * 32, 0x00FFFFFF));
    RecognizePlates(m_plates / "root/notes.txt");
    EXPECT_EQ(m_prompts.Messages(),
              (std::vector<std::string>{msg::FileOpenError(ENOENT), std::string(msg::kPicturesPassedOver) + "\n" +
                                                                        strPlate + "/2.bmp\n" + strPlate + "/3.bmp"}));
    EXPECT_EQ(Report(), std::string(kReportHeader) + "a : H : ZG?\n");
    EXPECT_EQ(Dlg().LastPlateBatch().passedOver, (std::vector<std::string>{strPlate + "/2.bmp", strPlate + "/3.bmp"}));
    EXPECT_EQ(Dlg().LastPlateBatch().strReport, Report());
}

TEST_F(PlateTest, BatchWithoutAReportFileDoesNotRun) {
    StartInitialised();
    const std::string strPlate = MakePlate("root/a", {{"1.bmp", 'Z'}});
    fs::create_symlink(strPlate + "/gone", strPlate + "/2.bmp");  // would say so if it were read
    fs::create_directory(m_dir.Path() / "klasif_tablica.txt");
    RecognizePlates(m_plates / "root/notes.txt");
    EXPECT_EQ(m_prompts.Messages(),
              std::vector<std::string>{std::string(msg::kFileNotWritten) + (m_dir / "klasif_tablica.txt")});
    EXPECT_TRUE(Dlg().Picture().isNull());
    EXPECT_TRUE(fs::is_directory(m_dir.Path() / "klasif_tablica.txt"));
    EXPECT_FALSE(Window().WaitCursorShown());
}

// A network that would read past the 640 entries is refused; were it fed,
// its outputs would tie and the last class would win.
TEST_F(PlateTest, InputLayerLargerThanThePixelVectorGivesQuestionMarks) {
    WriteDescriptions("#3\n641\n1\n38\n");
    std::string strHidden, strOutput;
    for (int k = 0; k < 641; ++k) strHidden += "0.000000 ";
    for (int j = 0; j < 38; ++j) strOutput += "0.000000 \n";
    WriteFile(m_dir / "trained_w12f.mlp", strHidden + "\n");
    WriteFile(m_dir / "trained_w23f.mlp", strOutput);
    Start();
    Click(IDC_TRAINED_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    ASSERT_TRUE(Window().IsControlEnabled(IDC_RECOGNIZE_PLATE));
    const std::string strPlate = MakePlate("plate", {{"d1.bmp", 'H'}, {"1.bmp", 'Z'}});
    RecognizePlate(strPlate + "/1.bmp");
    EXPECT_TRUE(m_prompts.Messages().empty());
    ExpectPlate("?", "?");
}

// 1036 is usable from start-up, before the network holds weights; it then
// says so instead of writing a report of junk, and the old report stays.
struct UnreadyCase {
    const char* szName;
    const char* szDescription;
    const char* szWeights;  ///< the trained weight files, or null for none
};
void PrintTo(const UnreadyCase& c, std::ostream* os) { *os << c.szName; }

class PlatesWithoutWeights : public PlateTest, public ::testing::WithParamInterface<UnreadyCase> {};

TEST_P(PlatesWithoutWeights, SayWhyAndKeepTheOldReport) {
    const UnreadyCase& c = GetParam();
    WriteDescriptions(c.szDescription);
    Start();
    if (c.szWeights) {
        WriteFile(m_dir / "trained_w12f.mlp", c.szWeights);
        WriteFile(m_dir / "trained_w23f.mlp", c.szWeights);
        Click(IDC_TRAINED_WEIGHTS);
        Click(IDC_INIT_NETWORK);
    }
    m_prompts.ClearMessages();
    WriteFile(m_dir / "klasif_tablica.txt", "an earlier report\n");
    MakePlate("root/a", {{"d1.bmp", 'H'}, {"1.bmp", 'Z'}, {"2.bmp", 'G'}});
    RecognizePlates(m_plates / "root/notes.txt");
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kNoWeightsForPlates});
    EXPECT_TRUE(m_prompts.FileRequests().empty());
    EXPECT_EQ(Report(), "an earlier report\n");
    EXPECT_FALSE(Window().WaitCursorShown());
}

INSTANTIATE_TEST_SUITE_P(
    PlateNetworks, PlatesWithoutWeights,
    ::testing::Values(UnreadyCase{"NoLayers", "#0\n", nullptr},
                      UnreadyCase{"NoWeightsLoaded", kMlpDescription, nullptr},
                      UnreadyCase{"TrainedSetFailedToLoad", kMlpDescription, "0.5 not-a-weight"}),
    [](const auto& info) { return std::string(info.param.szName); });

}  // namespace
