#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <memory>
#include <optional>
#include <sstream>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QTimer>

#include "AppFixture.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "PatternBuffer.h"
#include "PlatePicture.h"
#include "StatusTexts.h"
#include "ToolTips.h"

namespace {

namespace fs = std::filesystem;

// The shipped network on a rendered plate picture, through the window's
// context menu as the user reaches it.
class PlatePictureTest : public AppTest {
protected:
    void StartWithShippedNetwork(bool bTrained) {
        for (const char* szFile : {"mlp_s", "mlp2_s.txt", "trained_w12f.mlp", "trained_w23f.mlp"})
            fs::copy_file(fs::path(VELMOR_DEMO_DIR) / szFile, m_dir.Path() / szFile);
        Start();
        if (!bTrained) return;
        Click(IDC_TRAINED_WEIGHTS);
        Click(IDC_INIT_NETWORK);
        ASSERT_TRUE(Window().IsControlEnabled(IDC_RECOGNIZE_PLATE));
    }

    /// Opens the context menu and chooses "Raspoznaj tablicu sa slike..." when it is
    /// enabled; returns whether it was, nothing when the menu lacks it.
    std::optional<bool> ChooseReadPlatePicture() {
        std::optional<bool> enabled;
        QTimer::singleShot(0, [&enabled] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu) return;
            QAction* pAction = pMenu->findChild<QAction*>(QStringLiteral("readPlatePicture"));
            pMenu->close();
            if (!pAction || pAction->text() != QStringLiteral("Raspoznaj tablicu sa slike...")) return;
            enabled = pAction->isEnabled();
            if (*enabled) pAction->trigger();
        });
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, Window().mapToGlobal(at));
        QApplication::sendEvent(&Window(), &event);
        return enabled;
    }

    /// Drags urls onto the window and drops them there; true when the window took the drag.
    bool Drop(const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Window(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Window(), &drop);
        return drop.isAccepted();
    }

    static std::string Fixture(const char* szName) { return std::string(VELMOR_CUTTER_FIXTURES) + "/" + szName; }
};

TEST_F(PlatePictureTest, ShowsThePlateAndItsCutCharacters) {
    StartWithShippedNetwork(true);
    Click(IDC_SYNTAX_CHECK);
    m_prompts.AnswerFileDialog(Fixture("hr-vu2277o.bmp"));
    ASSERT_EQ(ChooseReadPlatePicture(), true);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(Dlg().CountryCode(), "HR");
    EXPECT_EQ(Dlg().Registration(), "VU2277O");
    ASSERT_EQ(m_prompts.FileRequests().size(), 1u);
    EXPECT_EQ(m_prompts.FileRequests().front().strTitle, msg::kPlatePictureTitle);
    // The dialog offers every format the picture loader reads, not BMP and JPEG alone.
    ASSERT_FALSE(m_prompts.FileRequests().front().filters.empty());
    const std::string& strPatterns = m_prompts.FileRequests().front().filters.front().second;
    for (const char* szPattern : {"*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif"})
        EXPECT_NE(strPatterns.find(szPattern), std::string::npos) << szPattern << " in " << strPatterns;
    // The picture shown holds the plate and, under it, a row of 20 x 32 characters.
    const QImage& shown = Dlg().Picture();
    ASSERT_FALSE(shown.isNull());
    EXPECT_GE(shown.width(), 9 * 20);
    EXPECT_LE(shown.width(), 440);
    EXPECT_LE(shown.height(), 240);
    EXPECT_FALSE(Window().IsControlEnabled(IDC_RECOGNIZE_CHAR));
    EXPECT_FALSE(Window().WaitCursorShown());
}

TEST_F(PlatePictureTest, ReportsAPictureWithoutAPlateAndACancelledDialog) {
    StartWithShippedNetwork(true);
    const std::string strBlank = m_dir / "blank.bmp";
    WriteBmp24(strBlank, 300, 80, std::vector<std::uint32_t>(300 * 80, 0x00E0E0E0));
    m_prompts.AnswerFileDialog(strBlank);
    ASSERT_EQ(ChooseReadPlatePicture(), true);
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_prompts.Messages().front(), msg::kNoPlateFound);
    EXPECT_EQ(Dlg().CountryCode(), "");
    EXPECT_EQ(Dlg().Registration(), "");

    m_prompts.ClearMessages();
    m_prompts.AnswerFileDialog(std::nullopt);
    ASSERT_EQ(ChooseReadPlatePicture(), true);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_TRUE(Dlg().Picture().isNull());
}

// A plate picture may be in any format; one that does not load says why.
TEST_F(PlatePictureTest, ReportsAFileThatHoldsNoPictureOrTooLargeAOne) {
    StartWithShippedNetwork(true);
    const std::string strText = m_dir / "notes.png";
    WriteFile(strText, "not a picture\n");
    const std::string strHuge = m_dir / "huge.ppm";
    WriteFile(strHuge, "P6\n12000 9000\n255\n");
    for (const auto& [strPath, szMessage] :
         {std::pair{strText, msg::kUnreadablePicture}, std::pair{strHuge, msg::kPictureTooLarge}}) {
        m_prompts.ClearMessages();
        EXPECT_FALSE(Dlg().ReadPlatePicture(strPath));
        EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{szMessage}) << strPath;
        EXPECT_TRUE(Dlg().Picture().isNull());
        EXPECT_EQ(Dlg().PicturePath(), "");
    }
}

// Without a trained set the menu entry, the button and a drop each say what
// to do first, in a message and in the status line, instead of doing nothing.
TEST_F(PlatePictureTest, WithoutTrainedWeightsSaysWhatToDoFirst) {
    StartWithShippedNetwork(false);
    QWidget* pButton = Window().findChild<QWidget*>(QStringLiteral("control%1").arg(IDC_READ_PLATE_PICTURE));
    ASSERT_NE(pButton, nullptr);
    EXPECT_TRUE(pButton->isVisible() && pButton->isEnabled());
    EXPECT_TRUE(pButton->toolTip().contains(QStringLiteral("oznacite \"Podesene tezine\" i kliknite \"Inicijaliziraj mrezu\"")))
        << pButton->toolTip().toStdString();
    const std::function<void()> ways[] = {
        [&] { EXPECT_EQ(ChooseReadPlatePicture(), true); },
        [&] { Click(IDC_READ_PLATE_PICTURE); },
        [&] { Drop({QUrl::fromLocalFile(QString::fromStdString(Fixture("hr-vu2277o.bmp")))}); },
    };
    for (const auto& way : ways) {
        m_prompts.ClearMessages();
        way();
        EXPECT_EQ(m_prompts.Messages(), std::vector<std::string>{msg::kPlatePictureNeedsTrainedWeights});
        EXPECT_EQ(Dlg().StatusLine(), status::PlatePictureNeedsWeights());
    }
    EXPECT_TRUE(m_prompts.FileRequests().empty());
    EXPECT_EQ(Dlg().Registration(), "");
    // Once the trained set is loaded the tip no longer asks for it.
    Click(IDC_TRAINED_WEIGHTS);
    Click(IDC_INIT_NETWORK);
    EXPECT_FALSE(pButton->toolTip().contains(QStringLiteral("Podesene tezine"))) << pButton->toolTip().toStdString();
}

// The button's dialog lists every picture format in both letter cases and
// opens where the last plate picture was chosen; the status line names the
// plate and the picture it came from.
TEST_F(PlatePictureTest, ButtonReadsAPictureAndTheDialogRemembersItsFolder) {
    StartWithShippedNetwork(true);
    Click(IDC_SYNTAX_CHECK);
    const std::string strPicture = Fixture("hr-vu2277o.bmp");
    m_prompts.AnswerFileDialog(strPicture);
    Click(IDC_READ_PLATE_PICTURE);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(Dlg().Registration(), "VU2277O");
    EXPECT_EQ(Dlg().StatusLine(), "Tablica HR VU2277O raspoznata sa slike " + strPicture);
    EXPECT_EQ(Window().StatusLineText().toStdString(), Dlg().StatusLine());

    m_prompts.AnswerFileDialog(std::nullopt);
    Click(IDC_READ_PLATE_PICTURE);
    ASSERT_EQ(m_prompts.FileRequests().size(), 2u);
    const FileDialogRequest& again = m_prompts.FileRequests().back();
    EXPECT_EQ(again.strInitialDir, std::string(VELMOR_CUTTER_FIXTURES));
    ASSERT_FALSE(again.filters.empty());
    std::istringstream patterns(again.filters.front().second);
    const std::set<std::string> listed{std::istream_iterator<std::string>(patterns), {}};
    for (const char* szPattern : {"*.jpeg", "*.jpg", "*.png", "*.bmp", "*.tif", "*.tiff", "*.webp", "*.JPG", "*.JPEG"})
        EXPECT_TRUE(listed.contains(szPattern)) << szPattern << " in " << again.filters.front().second;
    EXPECT_EQ(Dlg().StatusLine(), status::DialogCancelled());
}

// Shift+F10 opens the context menu as the Menu key does.
TEST_F(PlatePictureTest, ShiftF10OpensTheContextMenu) {
    StartWithShippedNetwork(true);
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu) return;
        for (QAction* pAction : pMenu->actions()) entries << pAction->text();
        pMenu->close();
    });
    QTest::keyClick(&Window(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(entries.contains(QStringLiteral("Raspoznaj tablicu sa slike..."))) << entries.join('|').toStdString();
}

// A photo dropped on the window is read as the context menu reads it; a drag
// of several files, or of no file, is not taken.
TEST_F(PlatePictureTest, ReadsAPictureDroppedOnTheWindow) {
    StartWithShippedNetwork(true);
    Click(IDC_SYNTAX_CHECK);
    const QUrl picture = QUrl::fromLocalFile(QString::fromStdString(Fixture("hr-vu2277o.bmp")));
    EXPECT_FALSE(Drop({picture, picture}));
    EXPECT_FALSE(Drop({QUrl(QStringLiteral("https://example.org/plate.jpg"))}));
    EXPECT_EQ(Dlg().Registration(), "");
    EXPECT_TRUE(Drop({picture}));
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_TRUE(m_prompts.FileRequests().empty());
    EXPECT_EQ(Dlg().CountryCode(), "HR");
    EXPECT_EQ(Dlg().Registration(), "VU2277O");
    EXPECT_FALSE(Window().WaitCursorShown());
}

}  // namespace
