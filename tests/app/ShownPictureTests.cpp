// Recognition reads pixels_val.txt, which only opening a picture writes. Every
// other command that puts a picture on screen, or takes it away, must not
// leave recognition answering for the picture opened before.

#include "AppFixture.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "RowNetworks.h"

namespace {

namespace fs = std::filesystem;

struct ShownCase {
    const char* szName;
    int nCommand;        ///< the button clicked; 0 for the plate picture of the context menu
    const char* szChosen;  ///< answer of its file dialog, under the samples folder
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.szName; }

// Both networks hold their trained glyph weights, so an opened picture can be
// recognised by either.
class ShownPictureTest : public AppTest {
protected:
    void SetUp() override {
        WriteDescriptions(kMlpDescription, kMlp2Description);
        WriteMlpWeights(m_dir, "trained_");
        WriteMlp2Weights(m_dir, "trained_");
        WriteFile(m_dir / "cntrl.txt", "");
        for (const char* szDir : {"konverzija", "klasifikacija"}) fs::create_directory(m_dir.Path() / szDir);
        // One picture of an 8 in a sample (or plate) directory, which is also
        // the only plate under "plates".
        fs::create_directories(m_samples.Path() / "plates/eight");
        WriteGlyph((m_samples.Path() / "plates/eight/1.bmp").string(), '8');
        WriteFile((m_samples.Path() / "plates/eight/notes.txt").string(), "not a picture");
        WriteFile((m_samples.Path() / "plates/notes.txt").string(), "not a picture");
        WriteGlyph((m_samples.Path() / "B.bmp").string(), 'B');
        Start();
        Click(IDC_TRAINED_WEIGHTS);
        Click(IDC_INIT_NETWORK);
        Click(IDC_TRAINED_FACTORS);
        Click(IDC_INIT_MLP2);
        ASSERT_TRUE(m_prompts.Messages().empty());
    }

    bool Enabled(int nId) { return Window().IsControlEnabled(nId); }
    std::string Sample(const std::string& strName) { return (m_samples.Path() / strName).string(); }

    void Open(const std::string& strPath) {
        m_prompts.AnswerFileDialog(strPath);
        Click(IDC_OPEN_PICTURE);
    }

    /// The character that a recognition button answers.
    char Recognised(int nId) {
        m_prompts.ClearMessages();
        Click(nId);
        const std::string strAnswer = m_prompts.Messages().empty() ? "" : m_prompts.Messages().back();
        const std::string strPrefix = msg::kRecognizedAs;
        return strAnswer.starts_with(strPrefix) ? strAnswer[strPrefix.size()] : '\0';
    }

    TempDir m_samples;
};

class ShownPicture : public ShownPictureTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownPicture, OnlyAnOpenedPictureIsRecognised) {
    const ShownCase& c = GetParam();
    Open(Sample("B.bmp"));
    ASSERT_EQ(Recognised(IDC_RECOGNIZE_CHAR), 'B');
    ASSERT_EQ(Recognised(IDC_RECOGNIZE_CHAR_MLP2), 'B');
    const QImage opened = Dlg().Picture();

    m_prompts.AnswerFileDialog(Sample(c.szChosen));
    if (c.nCommand != 0)
        Click(c.nCommand);
    else
        Dlg().OnReadPlatePicture();

    EXPECT_NE(Dlg().Picture(), opened);
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR_MLP2));

    // Opening the picture now shown gives recognition back, for that picture.
    Open(Sample("plates/eight/1.bmp"));
    EXPECT_EQ(Recognised(IDC_RECOGNIZE_CHAR), '8');
    EXPECT_EQ(Recognised(IDC_RECOGNIZE_CHAR_MLP2), '8');
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ShownPicture,
    ::testing::Values(ShownCase{"Conversion", IDC_CONVERT, "plates/eight/notes.txt"},
                      ShownCase{"SampleClassification", IDC_CLASSIFY_SAMPLES, "plates/eight/notes.txt"},
                      ShownCase{"Mlp2SampleClassification", IDC_CLASSIFY_MLP2, "plates/eight/notes.txt"},
                      ShownCase{"OnePlate", IDC_RECOGNIZE_PLATE, "plates/eight/notes.txt"},
                      ShownCase{"EveryPlate", IDC_RECOGNIZE_PLATES, "plates/notes.txt"},
                      // A plate picture that does not load leaves no picture on screen.
                      ShownCase{"PlatePictureNotLoaded", 0, "plates/notes.txt"}),
    [](const auto& info) { return std::string(info.param.szName); });

// A pattern file that cannot be written keeps the picture before, which is no
// longer the one shown.
TEST_F(ShownPictureTest, UnwritablePatternFileWithdrawsRecognition) {
    Open(Sample("B.bmp"));
    ASSERT_TRUE(Enabled(IDC_RECOGNIZE_CHAR));
    fs::remove(m_dir.Path() / "pixels_val.txt");
    fs::create_directory(m_dir.Path() / "pixels_val.txt");  // unwritable whatever the rights of the user
    m_prompts.ClearMessages();
    Open(Sample("plates/eight/1.bmp"));
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kPixelsValNotWritten});
    EXPECT_FALSE(Dlg().Picture().isNull());
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR));
    EXPECT_FALSE(Enabled(IDC_RECOGNIZE_CHAR_MLP2));
}

}  // namespace
