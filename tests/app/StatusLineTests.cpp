// The status line at the foot of the main window and the tips of its
// controls: after each command the window says what happened and where the
// files went, without a message box of its own.

#include <filesystem>

#include <QLabel>

#include "AppFixture.h"
#include "DialogTemplate.h"
#include "RowNetworks.h"
#include "StatusTexts.h"
#include "ToolTips.h"

namespace {

namespace fs = std::filesystem;

// A number and the exact text Count must produce for it.
struct CountCase {
    int n;
    const char* szWant;
};

// The first form follows a last digit of 1, the second a last digit of 2 to 4, the third
// everything else. The teens are the exception: 112 ends in 12, so it gets "slika" and not
// "slike".
TEST(StatusCount, TakesTheCroatianNounFormOfItsNumber) {
    for (const CountCase& c : {CountCase{0, "0 slika"}, CountCase{1, "1 slika"}, CountCase{2, "2 slike"},
                               CountCase{4, "4 slike"}, CountCase{5, "5 slika"}, CountCase{11, "11 slika"},
                               CountCase{12, "12 slika"}, CountCase{14, "14 slika"}, CountCase{21, "21 slika"},
                               CountCase{22, "22 slike"}, CountCase{111, "111 slika"}, CountCase{112, "112 slika"},
                               CountCase{123, "123 slike"}})
        EXPECT_EQ(status::Count(c.n, "slika", "slike", "slika"), c.szWant) << c.n;
    // The same rule with other nouns: 21 ends in 1, 3 falls in 2 to 4.
    EXPECT_EQ(status::Count(21, "tablica", "tablice", "tablica"), "21 tablica");
    EXPECT_EQ(status::Count(3, "tablica", "tablice", "tablica"), "3 tablice");
}

struct ProgressCase {
    int nEpoch, nLimit;
    double fElapsed;
    const char* szWant;
};

// Time left is elapsed / epoch * (limit - epoch). For 5 of 300 after 10 s: 2 s * 295 = 590 s,
// shown as 9 min 50 s. For 100 of 5000: 4900 s, where seconds are dropped past an hour. At 0 s
// measured or at the limit, no estimate is shown.
TEST(StatusProgress, EpochOfTheLimitAndTheTimeLeftAtThePaceSoFar) {
    for (const ProgressCase& c : {
             ProgressCase{5, 300, 10.0, "epoha 5 od 300, preostalo oko 9 min 50 s"},
             ProgressCase{100, 5000, 100.0, "epoha 100 od 5000, preostalo oko 1 h 21 min"},
             ProgressCase{3, 20, 0.3, "epoha 3 od 20, preostalo oko 2 s"},  // rounded up: never "0 s" before the end
             ProgressCase{1, 20, 0.0, "epoha 1 od 20"},                     // nothing measured yet
             ProgressCase{20, 20, 4.0, "epoha 20 od 20"},
         })
        EXPECT_EQ(status::TrainingProgress(c.nEpoch, c.nLimit, c.fElapsed), c.szWant) << c.szWant;
}

// The glyph network with its trained set, and folders of character pictures
// outside the working directory, as the user's are.
class StatusLineTest : public AppTest {
protected:
    // Only files are prepared here; each test calls Start() itself after adding its pictures.
    void SetUp() override {
        WriteDescriptions(kMlpDescription, kMlp2Description);
        WriteMlpWeights(m_dir, "trained_");
        for (const char* szDir : {"konverzija", "klasifikacija"}) fs::create_directory(m_dir.Path() / szDir);
    }

    // Writes one glyph picture per character, named 0.bmp, 1.bmp, and so on in order, into a
    // folder under m_pictures, and returns that folder.
    std::string Pictures(const std::string& strRelative, const std::string& strChars) {
        const fs::path dir = m_pictures.Path() / strRelative;
        fs::create_directories(dir);
        for (size_t i = 0; i < strChars.size(); ++i)
            WriteGlyph((dir / (std::to_string(i) + ".bmp")).string(), strChars[i]);
        return dir.string();
    }

    QLabel* StatusLabel() { return Window().findChild<QLabel*>(QStringLiteral("statusLine")); }

    // A nullopt answer cancels the file dialog the click opens.
    void Run(int nId, const std::optional<std::string>& chosen) {
        m_prompts.AnswerFileDialog(chosen);
        Click(nId);
    }

    TempDir m_pictures;
};

TEST_F(StatusLineTest, EveryCommandSaysWhatItDidAndWhereItsFilesAre) {
    Start();
    QLabel* pLabel = StatusLabel();
    ASSERT_NE(pLabel, nullptr);
    // Before any command the line holds the start hint, which names the steps for loading the
    // trained weights.
    EXPECT_EQ(Dlg().StatusLine(), status::StartHint(true));
    EXPECT_TRUE(Dlg().StatusLine().find("\"Podesene tezine\" i kliknite \"Inicijaliziraj mrezu\"") != std::string::npos);

    Click(IDC_TRAINED_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    EXPECT_EQ(Dlg().StatusLine(), "Ucitane podesene tezine (trained_w12f.mlp, trained_w23f.mlp). Sljedece: \"Tablica "
                                  "sa slike...\", \"Raspoznaj tablicu\" ili \"Otvori datoteku\" pa \"Raspoznaj znak\".");

    const std::string strChars = Pictures("znakovi", "ABC");
    // Choosing one picture converts its whole folder, so all three pictures are counted.
    Run(IDC_CONVERT, strChars + "/0.bmp");
    EXPECT_EQ(Dlg().StatusLine(), "Konverzija zavrsena: 3 slike; uzorci su u " + (m_dir / "konverzija"));

    Run(IDC_CLASSIFY_SAMPLES, strChars + "/0.bmp");
    // The report file is named after the chosen folder, znakovi.
    EXPECT_EQ(Dlg().StatusLine(), "Klasificirano: 3 slike; izvjestaj je u " + (m_dir / "klasifikacija/znakovi.txt"));

    const std::string strPlate = Pictures("tablice/zg", "ZG123AB");
    Run(IDC_RECOGNIZE_PLATE, strPlate + "/0.bmp");
    EXPECT_EQ(Dlg().Registration(), "ZG123AB");
    // After "iz" the noun takes other forms than Count gives: 7 slika here, 1 slike in the next
    // test.
    EXPECT_EQ(Dlg().StatusLine(), "Tablica raspoznata iz 7 slika u direktoriju " + strPlate);

    Pictures("tablice/ri", "RI1234");
    Run(IDC_RECOGNIZE_PLATES, m_pictures / "tablice/zg");  // every plate beside the chosen one
    EXPECT_EQ(Dlg().StatusLine(), "Raspoznavanje tablica zavrseno: 2 tablice; izvjestaj je u " +
                                      (m_dir / "klasif_tablica.txt"));
    // The plate fields are emptied by the batch; the line tells what it did.
    EXPECT_EQ(Dlg().Registration(), "");

    Run(IDC_OPEN_PICTURE, strChars + "/1.bmp");
    EXPECT_EQ(Dlg().StatusLine(), "Otvorena slika " + strChars + "/1.bmp; uzorak je u " + (m_dir / "pixels_val.txt") +
                                      ". Sljedece: \"Raspoznaj znak\".");

    EXPECT_TRUE(m_prompts.Messages().empty());  // the line never asks for a click
    Click(IDC_RECOGNIZE_CHAR);
    // Recognition is the one command here that shows a message box; the line repeats its answer.
    EXPECT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(Dlg().StatusLine(), "Uzorak iz pixels_val.txt raspoznat je kao znak B.");

    Run(IDC_CONVERT, std::nullopt);
    EXPECT_EQ(Dlg().StatusLine(), status::DialogCancelled());
    // The dialog's text, the window's text and the label agree because this short text needs no
    // shortening.
    EXPECT_EQ(Window().StatusLineText().toStdString(), Dlg().StatusLine());
    EXPECT_EQ(pLabel->text(), Window().StatusLineText());
}

// A long path is shortened in the line's middle, never cut at its end; the
// whole text is the line's tip. The line lies under every control, inside
// the window.
TEST_F(StatusLineTest, LongPathsAreShortenedInTheMiddle) {
    Start();
    Click(IDC_TRAINED_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    // About 150 characters of directory names, wider than the label, so the text must be
    // shortened.
    const std::string strDeep = Pictures(std::string(12, 'x') + "/" + std::string(60, 'y') + "/" +
                                             std::string(60, 'z') + "/kraj",
                                         "A");
    Run(IDC_RECOGNIZE_PLATE, strDeep + "/0.bmp");
    QLabel* pLabel = StatusLabel();
    const QString whole = Window().StatusLineText();
    EXPECT_EQ(whole.toStdString(), "Tablica raspoznata iz 1 slike u direktoriju " + strDeep);
    EXPECT_EQ(pLabel->toolTip(), whole);
    EXPECT_NE(pLabel->text(), whole);
    EXPECT_TRUE(pLabel->text().startsWith(QStringLiteral("Tablica raspoznata"))) << pLabel->text().toStdString();
    EXPECT_TRUE(pLabel->text().endsWith(QStringLiteral("/kraj"))) << pLabel->text().toStdString();
    // The shortened text fits inside the label's contents.
    EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()), pLabel->contentsRect().width());

    EXPECT_TRUE(Window().rect().contains(pLabel->geometry()));
    for (const ControlTemplate& c : MainDialogTemplate()) {
        const QRect control = Window().DialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
        EXPECT_LT(control.bottom(), pLabel->geometry().top()) << c.szCaption;
    }
}

// Every command control tells what it does; a greyed one what makes it usable.
TEST_F(StatusLineTest, TipsSayWhatEnablesAGreyedControl) {
    // The "" prefix writes the initial weight set, w12f.mlp and w23f.mlp, which the last line
    // names.
    WriteMlpWeights(m_dir, "");
    Start();
    const auto tip = [this](int nId) {
        return Window().findChild<QWidget*>(QStringLiteral("control%1").arg(nId))->toolTip().toStdString();
    };
    for (const ControlTemplate& c : MainDialogTemplate()) {
        const bool bCommand =
            c.kind == ControlKind::Button || c.kind == ControlKind::DefaultButton || c.kind == ControlKind::CheckBox;
        // IDCANCEL is exempt; every other button and check box must carry a tip.
        if (bCommand && c.nId != IDCANCEL) {
            EXPECT_FALSE(tip(c.nId).empty()) << c.szCaption;
        }
    }
    const std::string strTrainEnabledBy = "oznacite \"Slucajne tezine\" i kliknite \"Inicijaliziraj mrezu\"";
    const std::string strPlateEnabledBy = "oznacite \"Podesene tezine\" i kliknite \"Inicijaliziraj mrezu\"";
    // Each greyed control's tip names the weight check box and the init click that enable it.
    EXPECT_NE(tip(IDC_TRAIN_NETWORK).find(strTrainEnabledBy), std::string::npos) << tip(IDC_TRAIN_NETWORK);
    EXPECT_NE(tip(IDC_RECOGNIZE_PLATE).find(strPlateEnabledBy), std::string::npos) << tip(IDC_RECOGNIZE_PLATE);
    EXPECT_NE(tip(IDC_CLASSIFY_SAMPLES).find(strPlateEnabledBy), std::string::npos) << tip(IDC_CLASSIFY_SAMPLES);

    Click(IDC_RANDOM_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    ASSERT_TRUE(Window().IsControlEnabled(IDC_TRAIN_NETWORK));
    // Once training is enabled, its tip no longer gives the enabling steps.
    EXPECT_EQ(tip(IDC_TRAIN_NETWORK).find(strTrainEnabledBy), std::string::npos) << tip(IDC_TRAIN_NETWORK);
    EXPECT_NE(tip(IDC_INIT_NETWORK).find("jednom po pokretanju"), std::string::npos) << tip(IDC_INIT_NETWORK);
    EXPECT_EQ(Dlg().StatusLine(),
              "Ucitane pocetne tezine (w12f.mlp, w23f.mlp). Sljedece: \"Treniraj mrezu\".");
}

}  // namespace
