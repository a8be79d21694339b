/*
 * Tests of the picture commands. Opening a picture writes its pattern to pixels_val.txt, paints it
 * and shows its path. Other tests cover recognising it with the MLP, converting a directory of BMP
 * pictures into pattern files, waiting on the working-directory lock, and formatting output
 * values. The fixture writes a 640-2-38 description and a 20 x 32 sample BMP before Start.
 * Initialise writes weights in which output node 13 always wins, as both the initial and the
 * trained set. m_prompts answers each file dialog with a queued path, or with nullopt for a
 * cancel, and records the messages and dialog requests.
 */
#include <cerrno>

#include <QPainter>

#include "AppFixture.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "RecognitionText.h"
#include "TextItems.h"
#include "WorkDirLock.h"

namespace {

// Label and pattern pairs; both the open dialog and the convert dialog are expected to offer
// exactly these four, in this order.
const std::vector<std::pair<std::string, std::string>> kPictureFilters = {{"Bitmap picture (*.bmp)", "*.bmp"},
                                                                           {"JPEG picture (*.jpg)", "*.jpg"},
                                                                           {"Text files (*.txt)", "*.txt"},
                                                                           {"All files", "*.*"}};

// A 20 x 32 picture whose top row is black, with one grey and one (0,0,1) pixel.
std::vector<std::uint32_t> SamplePixels() {
    // Row-major, index row x 20 + column, 640 = 20 x 32 pixels, all white to start.
    std::vector<std::uint32_t> pixels(640, 0x00FFFFFF);
    for (int c = 0; c < 20; ++c) pixels[static_cast<size_t>(c)] = 0;
    // Row 5, column 3 is grey; row 31, column 19 (the last pixel) is (0,0,1), which is close to
    // black but not black.
    pixels[20 * 5 + 3] = 0x00C8C8C8;
    pixels[20 * 31 + 19] = 0x00000001;
    return pixels;
}

// The expected pattern text: "1 " for pure black, "0 " for pure white, and "r.g.b " in decimal for
// any other colour. Each row ends its line with a trailing space.
std::string SamplePattern() {
    std::string s;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 20; ++c) {
            if (r == 0) s += "1 ";
            else if (r == 5 && c == 3) s += "200.200.200 ";
            else if (r == 31 && c == 19) s += "0.0.1 ";
            else s += "0 ";
        }
        s += "\n";
    }
    return s;
}

// Weights of a 640-2-38 network whose output node 13 wins for any picture:
// only node 13 has large positive weights from both hidden nodes.
void WriteWinnerWeights(const TempDir& dir, const std::string& strPrefix) {
    // Zero first-layer weights give each hidden node a net input of 0 whatever the picture, so
    // both hidden outputs are logistic(0) = 0.5.
    std::string first, second;
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 640; ++k) first += "0.000000 ";
        first += "\n";
    }
    // Node 13 gets a net input of 3 x 0.5 + 3 x 0.5 = 3; every other node gets -3.
    for (int j = 0; j < 38; ++j) second += j == 13 ? "3.000000 3.000000 \n" : "-3.000000 -3.000000 \n";
    WriteFile(dir / (strPrefix + "w12f.mlp"), first);
    WriteFile(dir / (strPrefix + "w23f.mlp"), second);
}

class PictureCommands : public AppTest {
protected:
    void SetUp() override {
        WriteDescriptions("#3\n640\n2\n38\n");
        WriteFile(m_dir / "cntrl.txt", "");
        std::filesystem::create_directory(m_dir.Path() / "pictures");
        WriteBmp24(m_dir / "pictures/sample.bmp", 20, 32, SamplePixels());
        Start();
    }
    // Both sets are written so that either check box can be passed in.
    void Initialise(int nCheckBox) {
        WriteWinnerWeights(m_dir, "");
        WriteWinnerWeights(m_dir, "trained_");
        Click(nCheckBox);
        Click(IDC_INIT_NETWORK);
        ASSERT_TRUE(m_prompts.Messages().empty());
    }
    void Open(std::optional<std::string> path) {
        m_prompts.AnswerFileDialog(std::move(path));
        Click(IDC_OPEN_PICTURE);
    }
    bool Enabled(int nId) { return Window().IsControlEnabled(nId); }
    // The shown picture path, read through the text property of the widget whose object name is
    // control1003.
    std::string PathText() {
        return Window().findChild<QWidget*>("control1003")->property("text").toString().toStdString();
    }
};

TEST_F(PictureCommands, OpenShowsThePictureAndWritesItsPattern) {
    Open(m_dir / "pictures/sample.bmp");
    ASSERT_EQ(m_prompts.FileRequests().size(), 1u);
    const FileDialogRequest& request = m_prompts.FileRequests().front();
    EXPECT_EQ(request.strTitle, "Open picture file");
    EXPECT_EQ(request.filters, kPictureFilters);
    // The first dialog is expected to start in the working directory.
    EXPECT_EQ(request.strInitialDir, m_dir.Path().string());
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(ReadFile(m_dir / "pixels_val.txt"), SamplePattern());
    EXPECT_EQ(PathText(), m_dir / "pictures/sample.bmp");
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));  // no weights yet

    // The picture is painted unscaled with its upper-left corner at (50, 50).
    QImage shot = Window().grab().toImage();
    // Screen (50,50) is picture pixel (0,0) and (69,50) is (19,0), both black. (50,51) is the
    // white second row, and (53,55) is the grey pixel at (3,5). The masks drop the alpha byte.
    EXPECT_EQ(shot.pixel(50, 50) & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixel(69, 50) & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixel(50, 51) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(53, 55) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_NE(shot.pixel(70, 50) & 0xFFFFFF, 0u);  // right of the picture: background
}

TEST_F(PictureCommands, OnlyTheFirstDialogStartsInTheWorkingDirectory) {
    Open(std::nullopt);
    Open(std::nullopt);
    m_prompts.AnswerFileDialog(std::nullopt);
    Click(IDC_CONVERT);
    ASSERT_EQ(m_prompts.FileRequests().size(), 3u);
    EXPECT_EQ(m_prompts.FileRequests()[0].strInitialDir, m_dir.Path().string());
    // After the first dialog, the initial directory is empty, including for the convert dialog.
    EXPECT_EQ(m_prompts.FileRequests()[1].strInitialDir, "");
    EXPECT_EQ(m_prompts.FileRequests()[2].strInitialDir, "");
}

TEST_F(PictureCommands, RecognitionFollowsTheTrainedWeights) {
    Initialise(IDC_TRAINED_WEIGHTS);
    Open(m_dir / "pictures/sample.bmp");
    EXPECT_TRUE(Enabled(IDC_RECOGNIZE_CHAR));
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR_MLP2));  // MLP2 holds no weights

    Click(IDC_RECOGNIZE_CHAR);
    // Read after the click, so fOutput is the value the recognition just computed for node 13.
    const float fOutput = Dlg().Mlp().Node(2, 13).m_fOutput;
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    // The message carries the class character of node 13, its index and its output value formatted
    // by FormatOutputValue.
    EXPECT_EQ(m_prompts.Messages()[0], "Uzorak je raspoznat kao znak:  \xC8   13 (" + FormatOutputValue(fOutput) + ")");
    EXPECT_EQ(FormatOutputValue(fOutput), "0.9526");  // logistic(3 x 0.5 + 3 x 0.5)
}

// With the initial set, recognition stays off even though a picture is open.
TEST_F(PictureCommands, InitialWeightsLeaveRecognitionOff) {
    Initialise(IDC_RANDOM_WEIGHTS);
    Open(m_dir / "pictures/sample.bmp");
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));
}

TEST_F(PictureCommands, RecognitionWithoutPatternFileReportsMinusTwo) {
    Initialise(IDC_TRAINED_WEIGHTS);
    Open(m_dir / "pictures/sample.bmp");
    // Removing the pattern after a successful open makes the recognition itself fail, which it
    // reports with -2 twice.
    std::filesystem::remove(m_dir.Path() / "pixels_val.txt");
    Click(IDC_RECOGNIZE_CHAR);
    EXPECT_EQ(m_prompts.Messages(),
              std::vector<std::string>{"Doslo je do greske prilikom raspoznavanja uzorka! -2   -2"});
}

TEST_F(PictureCommands, CancelledDialogClearsPictureAndRecognition) {
    Initialise(IDC_TRAINED_WEIGHTS);
    Open(m_dir / "pictures/sample.bmp");
    const std::string strPattern = ReadFile(m_dir / "pixels_val.txt");
    // Cancelling clears the picture, the path and recognition, but leaves the last pattern file as
    // it was.
    Open(std::nullopt);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));
    EXPECT_TRUE(Dlg().Picture().isNull());
    EXPECT_EQ(PathText(), "");
    EXPECT_EQ(ReadFile(m_dir / "pixels_val.txt"), strPattern);
}

struct BadPictureCase {
    const char* szName;
    const char* szFile;     ///< created in pictures/ with the content below, unless null
    const char* szContent;  ///< "/" makes the file a directory
    std::vector<std::string> messages;
};

void PrintTo(const BadPictureCase& c, std::ostream* os) { *os << c.szName; }

class BadPicture : public PictureCommands, public ::testing::WithParamInterface<BadPictureCase> {};

// Each bad open follows a good one. The picture and path must be cleared, recognition turned off
// and the earlier pattern file kept.
TEST_P(BadPicture, IsReportedAndNothingIsShown) {
    const BadPictureCase& c = GetParam();
    Initialise(IDC_TRAINED_WEIGHTS);
    Open(m_dir / "pictures/sample.bmp");
    const std::string strPattern = ReadFile(m_dir / "pixels_val.txt");
    // With no content nothing is created, so the Missing case opens a path that does not exist.
    if (c.szContent && std::string(c.szContent) == "/")
        std::filesystem::create_directory(m_dir.Path() / "pictures" / c.szFile);
    else if (c.szContent)
        WriteFile(m_dir / (std::string("pictures/") + c.szFile), c.szContent);
    Open(m_dir / (std::string("pictures/") + c.szFile));
    std::vector<std::string> want = c.messages;
    // A file that does not open: the reason alone, no line naming the file.
    for (std::string& strMessage : want)
        if (strMessage == "@missing") strMessage = "File open error: No such file or directory!";
    EXPECT_EQ(m_prompts.Messages(), want);
    EXPECT_TRUE(Dlg().Picture().isNull());
    EXPECT_EQ(PathText(), "");
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));
    EXPECT_EQ(ReadFile(m_dir / "pixels_val.txt"), strPattern);
}

// Missing and Directory report an open error before the unsupported-picture message; text and
// empty files report only the latter.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, BadPicture,
    ::testing::Values(BadPictureCase{"Missing", "nothing.bmp", nullptr, {"@missing", msg::kUnsupportedPicture}},
                      BadPictureCase{"Directory", "folder.bmp", "/",
                                     {"File open error: Is a directory!", msg::kUnsupportedPicture}},
                      BadPictureCase{"Text", "notes.txt", "not a picture\n", {msg::kUnsupportedPicture}},
                      BadPictureCase{"Empty", "empty.bmp", "", {msg::kUnsupportedPicture}}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(PictureCommands, UnwritablePatternFileIsReported) {
    // A directory in its place cannot be written, whatever the rights of the user.
    std::filesystem::create_directory(m_dir.Path() / "pixels_val.txt");
    // The picture still loads and shows, but with its pattern unwritten recognition stays off.
    Initialise(IDC_TRAINED_WEIGHTS);
    Open(m_dir / "pictures/sample.bmp");
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kPixelsValNotWritten});
    EXPECT_FALSE(Dlg().Picture().isNull());
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));
}

// While another process holds the working directory, a command on the
// working files says so and does nothing; once it is free the command runs.
TEST_F(PictureCommands, CommandsOnTheWorkingFilesWaitForNoOtherProcess) {
    Initialise(IDC_TRAINED_WEIGHTS);
    Open(m_dir / "pictures/sample.bmp");
    ASSERT_TRUE(m_prompts.Messages().empty());
    ASSERT_TRUE(Enabled(IDC_RECOGNIZE_CHAR));
    const std::string strPattern = ReadFile(m_dir / "pixels_val.txt");
    WriteBmp24(m_dir / "pictures/black.bmp", 20, 32, PixelsFromMask(std::string(640, '1')));
    {
        WorkDirLock other;  // a lock of its own, as another process has
        // Held means this object now holds the lock, so the commands below find it taken.
        ASSERT_EQ(other.TryAcquire(m_dir.Path().string()), WorkDirLock::Result::Held);
        const size_t nRequests = m_prompts.FileRequests().size();
        Open(m_dir / "pictures/black.bmp");
        Click(IDC_RECOGNIZE_CHAR);
        // Both the open and the recognition report the busy directory, one message each.
        EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>(2, msg::kWorkDirBusy));
        EXPECT_EQ(m_prompts.FileRequests().size(), nRequests);  // no dialog was shown
        EXPECT_EQ(ReadFile(m_dir / "pixels_val.txt"), strPattern);
        // The earlier path is still shown, so the refused open changed nothing.
        EXPECT_EQ(PathText(), m_dir / "pictures/sample.bmp");
    }
    m_prompts.ClearMessages();
    // The lock was released when other left its scope, so this open runs.
    Open(m_dir / "pictures/black.bmp");
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_NE(ReadFile(m_dir / "pixels_val.txt"), strPattern);
    // The lock file stays in the directory as a regular file after release.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.Path() / "velmor_lock"));
    // The command released it again.
    WorkDirLock after;
    EXPECT_EQ(after.TryAcquire(m_dir.Path().string()), WorkDirLock::Result::Held);
}

// Inputs for conversion: a.bmp, b.c.BMP (upper-case extension and two dots), notes.txt and a
// subdirectory named x.bmp, with konverzija as the output directory.
class Conversion : public PictureCommands {
protected:
    void SetUp() override {
        PictureCommands::SetUp();
        std::filesystem::create_directory(m_dir.Path() / "konverzija");
        std::filesystem::create_directory(m_dir.Path() / "in");
        std::filesystem::create_directory(m_dir.Path() / "in/x.bmp");
        WriteBmp24(m_dir / "in/a.bmp", 20, 32, SamplePixels());
        WriteBmp24(m_dir / "in/b.c.BMP", 20, 32, PixelsFromMask(std::string(640, '1')));
        WriteFile(m_dir / "in/notes.txt", "notes\n");
    }
};

TEST_F(Conversion, ConvertsEveryBmpPictureOfTheDirectory) {
    // Picking any file of the directory converts the directory's pictures, not only the chosen
    // one.
    m_prompts.AnswerFileDialog(m_dir / "in/notes.txt");
    Click(IDC_CONVERT);
    EXPECT_EQ(m_prompts.FileRequests().front().strTitle, "Select a file - all files in directory will be processed");
    EXPECT_EQ(m_prompts.FileRequests().front().filters, kPictureFilters);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(ReadFile(m_dir / "konverzija/a.txt"), SamplePattern());
    std::string allBlack;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 20; ++c) allBlack += "1 ";
        allBlack += "\n";
    }
    // b.c.BMP becomes b.c.txt: the upper-case extension matched and only the last extension was
    // replaced.
    EXPECT_EQ(ReadFile(m_dir / "konverzija/b.c.txt"), allBlack);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "konverzija/notes.txt"));
    // Neither the text file nor the x.bmp subdirectory yields output, and no message is expected
    // for them.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "konverzija/x.txt"));
    // The subdirectory x.bmp comes last in name order, so its path stays shown.
    EXPECT_EQ(PathText(), m_dir / "in/x.bmp");
    EXPECT_FALSE(Dlg().Picture().isNull());
}

TEST_F(Conversion, WithoutOutputDirectoryEveryPictureIsReported) {
    std::filesystem::remove(m_dir.Path() / "konverzija");
    // With x.bmp removed, the two pictures each report that the output file did not open, and no
    // path stays shown.
    std::filesystem::remove(m_dir.Path() / "in/x.bmp");
    m_prompts.AnswerFileDialog(m_dir / "in/a.bmp");
    Click(IDC_CONVERT);
    EXPECT_EQ(m_prompts.Messages(), (std::vector<std::string>{msg::kFileNotOpened, msg::kFileNotOpened}));
    EXPECT_EQ(PathText(), "");
}

TEST_F(Conversion, UnloadablePictureIsReportedAndTheWalkGoesOn) {
    // The fake picture gives one message and no output, while both real pictures are still
    // converted.
    WriteFile(m_dir / "in/fake.bmp", "text pretending to be a picture");
    m_prompts.AnswerFileDialog(m_dir / "in/a.bmp");
    Click(IDC_CONVERT);
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kUnsupportedPicture});
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "konverzija/a.txt"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "konverzija/b.c.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "konverzija/fake.txt"));
}

struct NumberStyleCase {
    float fValue;
    const char* szText;
};

class NumberStyle : public ::testing::TestWithParam<NumberStyleCase> {};

// The cases cover four significant digits with trailing zeros dropped, for example 0.5 becoming
// "0.5". Values below 0.1 switch to exponent form with a three-digit exponent, as in 0.05 becoming
// "5.e-002". A value that rounds to a whole number keeps a bare point, as in 0.99996 becoming
// "1.".
TEST_P(NumberStyle, ShowsFourSignificantDigits) {
    EXPECT_EQ(FormatOutputValue(GetParam().fValue), GetParam().szText);
}

// The values are floats: float(0.98765) is 0.98764997..., which shows as 0.9876.
INSTANTIATE_TEST_SUITE_P(Values, NumberStyle,
                         ::testing::Values(NumberStyleCase{0.98765f, "0.9876"}, NumberStyleCase{0.98766f, "0.9877"},
                                           NumberStyleCase{0.5f, "0.5"}, NumberStyleCase{0.99996f, "1."},
                                           NumberStyleCase{1.0f, "1."}, NumberStyleCase{0.1f, "0.1"},
                                           NumberStyleCase{0.05f, "5.e-002"},
                                           NumberStyleCase{0.012345f, "1.235e-002"}, NumberStyleCase{0.0123449f, "1.234e-002"},
                                           NumberStyleCase{0.0001f, "1.e-004"}));

}  // namespace
