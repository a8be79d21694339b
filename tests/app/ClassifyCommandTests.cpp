#include <cerrno>
#include <map>

#include "AppFixture.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "RowNetworks.h"

namespace {

namespace fs = std::filesystem;

// The two sample classifications differ in network, buttons and class table.
struct NetCase {
    const char* szName;
    int nCommand;
    int nRecognize;       ///< the recognition button of the command's own network
    int nOtherRecognize;  ///< the other network's
    const char* szClasses;
    /// After a confirmed run that loads no picture while an opened one stays shown.
    bool bRecognizeEnabledAfter;
    std::map<char, int> counts;   ///< of the sample directory of CountsLoadedPicturesPerClass
    const char* szReportEnd;      ///< the last lines of that report, spelt out
};
void PrintTo(const NetCase& c, std::ostream* os) { *os << c.szName; }

// Both networks hold their trained glyph weights; sample directories live
// outside the working directory.
class ClassifyCommand : public AppTest, public ::testing::WithParamInterface<NetCase> {
protected:
    void SetUp() override {
        WriteDescriptions(kMlpDescription, kMlp2Description);
        WriteMlpWeights(m_dir, "trained_");
        WriteMlp2Weights(m_dir, "trained_");
        WriteFile(m_dir / "cntrl.txt", "");
        fs::create_directory(m_dir.Path() / "klasifikacija");
        Start();
        Click(IDC_TRAINED_WEIGHTS);
        Click(IDC_INIT_NETWORK);
        Click(IDC_TRAINED_FACTORS);
        Click(IDC_INIT_MLP2);
        ASSERT_TRUE(m_prompts.Messages().empty());
        ASSERT_TRUE(Enabled(GetParam().nCommand));
    }

    bool Enabled(int nId) { return Window().IsControlEnabled(nId); }

    /// A sample directory with glyph pictures and a notes.txt to choose.
    std::string MakeSamples(const std::string& strName, const std::vector<std::pair<std::string, char>>& pictures) {
        const fs::path dir = m_samples.Path() / strName;
        fs::create_directories(dir);
        for (const auto& [strFile, ch] : pictures) WriteGlyph((dir / strFile).string(), ch);
        WriteFile((dir / "notes.txt").string(), "not a picture");
        return dir.string();
    }

    /// Opens a picture, which enables the recognition buttons of both networks.
    void OpenPicture(const std::string& strPath) {
        m_prompts.AnswerFileDialog(strPath);
        Click(IDC_OPEN_PICTURE);
        ASSERT_TRUE(Enabled(IDC_RECOGNIZE_CHAR));
        ASSERT_TRUE(Enabled(IDC_RECOGNIZE_CHAR_MLP2));
    }

    void Classify(std::optional<std::string> chosen) {
        m_prompts.AnswerFileDialog(std::move(chosen));
        Click(GetParam().nCommand);
    }

    /// The report bytes: one line per class of the table, in its order.
    std::string ExpectedReport(const std::map<char, int>& counts) {
        std::string s;
        for (const char* p = GetParam().szClasses; *p; ++p) {
            auto it = counts.find(*p);
            s += std::string(1, *p) + "    :    " + std::to_string(it == counts.end() ? 0 : it->second) + "\n";
        }
        return s;
    }

    TempDir m_samples;
};

TEST_P(ClassifyCommand, CountsLoadedPicturesPerClass) {
    const NetCase& c = GetParam();
    const std::string strDir = MakeSamples("uzorci", {{"1.bmp", '8'}, {"2.bmp", '8'}, {"3.bmp", '8'},
                                                      {"4.bmp", 'B'}, {"5.bmp", 'B'}, {"6.bmp", 'R'},
                                                      {"7.bmp", '0'}, {"8.bmp", '\xC8'}, {"9.bmp", '\x8A'},
                                                      {"10.bmp", '\x8E'}, {"11.jpg", '8'}});
    WriteFile(strDir + "/bad.bmp", "text, not a picture");
    fs::create_symlink(strDir + "/missing", strDir + "/gone.bmp");
    fs::create_directory(strDir + "/sub.bmp");
    OpenPicture(strDir + "/1.bmp");

    Classify(strDir + "/notes.txt");

    const std::vector<std::string> messages = {msg::kUnsupportedPicture, msg::FileOpenError(ENOENT),
                                               msg::kUnsupportedPicture};
    EXPECT_EQ(m_prompts.Messages(), messages);
    const std::string strReport = ReadFile(m_dir / "klasifikacija/uzorci.txt");
    EXPECT_EQ(strReport, ExpectedReport(c.counts));
    EXPECT_TRUE(strReport.ends_with(c.szReportEnd)) << strReport;
    // Other pictures came on screen than the one in pixels_val.txt.
    EXPECT_FALSE(Enabled(c.nRecognize));
    EXPECT_FALSE(Enabled(c.nOtherRecognize));
    EXPECT_TRUE(Enabled(c.nCommand));
    // The last entry is the directory sub.bmp: its path stays, and no picture
    // is shown since gone.bmp failed after the last one that loaded.
    EXPECT_EQ(Dlg().PicturePath(), strDir + "/sub.bmp");
    EXPECT_TRUE(Dlg().Picture().isNull());
    EXPECT_FALSE(Window().WaitCursorShown());
    const FileDialogRequest& request = m_prompts.FileRequests().back();
    EXPECT_EQ(request.strTitle, msg::kDirectoryDialogTitle);
    EXPECT_EQ(request.filters.size(), 4u);
}

TEST_P(ClassifyCommand, DirectoryWithoutPicturesReplacesTheReportWithZeros) {
    const NetCase& c = GetParam();
    const std::string strDir = MakeSamples("prazno", {});
    const std::string strPictures = MakeSamples("slike", {{"1.bmp", '8'}});
    OpenPicture(strPictures + "/1.bmp");
    WriteFile(m_dir / "klasifikacija/prazno.txt", "an earlier report\n");
    Classify(strDir + "/notes.txt");
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(ReadFile(m_dir / "klasifikacija/prazno.txt"), ExpectedReport({}));
    EXPECT_TRUE(Dlg().LastClassification().bReportWritten);
    // MLP2's recognition opens up after a confirmed run, the opened picture
    // being still on screen and in pixels_val.txt.
    EXPECT_EQ(Enabled(c.nRecognize), c.bRecognizeEnabledAfter);
    EXPECT_TRUE(Enabled(c.nOtherRecognize));
}

TEST_P(ClassifyCommand, MissingReportDirectoryLosesTheCounts) {
    const NetCase& c = GetParam();
    fs::remove(m_dir.Path() / "klasifikacija");
    const std::string strDir = MakeSamples("uzorci", {{"1.bmp", '8'}});
    Classify(strDir + "/1.bmp");
    EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{"Nije uspjelo otvaranje datoteke!"});
    EXPECT_FALSE(Dlg().LastClassification().bReportWritten);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "klasifikacija"));
    EXPECT_FALSE(Dlg().Picture().isNull());  // the walk itself ran
    EXPECT_EQ(Dlg().PicturePath(), "");
    EXPECT_FALSE(Enabled(c.nRecognize));
    EXPECT_FALSE(Window().WaitCursorShown());
}

// A run in which no picture could be classified, because a working file
// cannot be written (a directory in its place, a read-only file), keeps the
// earlier report: its counts would all be zero for no reason.
TEST_P(ClassifyCommand, PicturesWithoutAWorkingFileAreNotCountedNorReported) {
    const NetCase& c = GetParam();
    const std::string strDir = MakeSamples("uzorci", {{"1.bmp", '8'}, {"2.bmp", 'B'}});
    std::vector<std::string> blocked = {"pixel_values.txt"};
    if (c.nRecognize == IDC_RECOGNIZE_CHAR_MLP2) blocked.push_back("projekcija.txt");
    for (const std::string& strName : blocked) {
        for (bool bDirectory : {true, false}) {
            const fs::path path = m_dir.Path() / strName;
            fs::remove_all(path);
            if (bDirectory) {
                fs::create_directory(path);
            } else {
                WriteFile(path.string(), "earlier pattern\n");
                fs::permissions(path, fs::perms::owner_read);
            }
            WriteFile(m_dir / "klasifikacija/uzorci.txt", "earlier report\n");
            m_prompts.ClearMessages();
            Classify(strDir + "/1.bmp");
            EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>(2, msg::kFileNotOpened)) << strName;
            EXPECT_EQ(ReadFile(m_dir / "klasifikacija/uzorci.txt"), "earlier report\n") << strName;
            EXPECT_EQ(Dlg().LastClassification().nClassified, 0);
            EXPECT_EQ(Dlg().LastClassification().strWorkingFileNotWritten, path.string());
            EXPECT_FALSE(Dlg().LastClassification().bReportWritten);
            if (!bDirectory) {
                EXPECT_EQ(ReadFile(path.string()), "earlier pattern\n") << strName;
            }
            EXPECT_FALSE(Enabled(c.nRecognize));
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(path);
        }
    }
    if (c.nRecognize == IDC_RECOGNIZE_CHAR) {
        // An entry whose pattern file could not be written keeps its path.
        fs::create_directory(m_dir.Path() / "pixel_values.txt");
        Classify(strDir + "/1.bmp");
        EXPECT_EQ(Dlg().PicturePath(), strDir + "/2.bmp");
    }
}

TEST_P(ClassifyCommand, CancelledDialogDisablesRecognitionAndWritesNothing) {
    const NetCase& c = GetParam();
    const std::string strDir = MakeSamples("uzorci", {{"1.bmp", '8'}});
    OpenPicture(strDir + "/1.bmp");
    Classify(std::nullopt);
    EXPECT_TRUE(m_prompts.Messages().empty());
    // No picture is shown any more, so neither network recognises one.
    EXPECT_FALSE(Enabled(c.nRecognize));
    EXPECT_FALSE(Enabled(c.nOtherRecognize));
    EXPECT_TRUE(Dlg().Picture().isNull());
    EXPECT_EQ(Dlg().PicturePath(), "");
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "klasifikacija"));
}

INSTANTIATE_TEST_SUITE_P(
    ClassifyBothNetworks, ClassifyCommand,
    ::testing::Values(
        NetCase{"Mlp", IDC_CLASSIFY_SAMPLES, IDC_RECOGNIZE_CHAR, IDC_RECOGNIZE_CHAR_MLP2, kMlpClasses, false,
                {{'8', 3}, {'B', 2}, {'R', 1}, {'0', 1}, {'\xC8', 1}, {'\x8A', 1}, {'\x8E', 1}},
                "S    :    0\n\x8A    :    1\nT    :    0\nU    :    0\nV    :    0\nW    :    0\n"
                "X    :    0\nY    :    0\nZ    :    0\n\x8E    :    1\n"},
        // MLP2 has no node for the carons: all its nodes tie and the last, R, wins.
        NetCase{"Mlp2", IDC_CLASSIFY_MLP2, IDC_RECOGNIZE_CHAR_MLP2, IDC_RECOGNIZE_CHAR, kMlp2Classes, true,
                {{'8', 3}, {'B', 2}, {'R', 4}, {'0', 1}},
                "8    :    3\nB    :    2\nD    :    0\nG    :    0\nI    :    0\nO    :    0\nR    :    4\n"}),
    [](const auto& info) { return std::string(info.param.szName); });

}  // namespace
