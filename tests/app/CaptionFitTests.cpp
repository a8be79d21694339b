#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include "AppFixture.h"
#include "DialogTemplate.h"
#include "TrainButtonDlg.h"

namespace {

// Default sans families of common desktops, and the Debian package of each.
struct DesktopFont {
    const char* szFamily;
    const char* szPackage;
};

void PrintTo(const DesktopFont& f, std::ostream* os) { *os << f.szFamily; }

// The room the style leaves for a caption, the way it lays out the text.
QRect CaptionRoom(QWidget* pWidget) {
    QStyle* pStyle = pWidget->style();
    if (auto* pButton = qobject_cast<QPushButton*>(pWidget)) {
        QStyleOptionButton opt;
        opt.initFrom(pButton);
        opt.text = pButton->text();
        if (pButton->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (pButton->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        return pStyle->subElementRect(QStyle::SE_PushButtonContents, &opt, pButton);
    }
    if (auto* pBox = qobject_cast<QCheckBox*>(pWidget)) {
        QStyleOptionButton opt;
        opt.initFrom(pBox);
        opt.text = pBox->text();
        return pStyle->subElementRect(QStyle::SE_CheckBoxContents, &opt, pBox);
    }
    return pWidget->contentsRect();
}

QString Caption(QWidget* pWidget) {
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) return pButton->text();
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) return pLabel->text();
    if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget)) return pGroup->title();
    return {};
}

// Every shown caption under pRoot whose text does not fit the room its
// widget gives it, with the figures.
std::vector<std::string> ClippedCaptions(QWidget* pRoot) {
    std::vector<std::string> clipped;
    for (QWidget* pWidget : pRoot->findChildren<QWidget*>()) {
        const QString caption = Caption(pWidget);
        if (caption.isEmpty() || !pWidget->isVisibleTo(pRoot)) continue;
        const QFontMetrics metrics(pWidget->font());
        const QSize text(metrics.horizontalAdvance(caption), metrics.height());
        QRect room = CaptionRoom(pWidget);
        if (qobject_cast<QGroupBox*>(pWidget)) room.setHeight(text.height());  // the title sits in the frame
        if (text.width() > room.width() || text.height() > room.height() || !pWidget->rect().contains(room)) {
            clipped.push_back(caption.toStdString() + ": text " + std::to_string(text.width()) + "x" +
                              std::to_string(text.height()) + " in " + std::to_string(room.width()) + "x" +
                              std::to_string(room.height()));
        }
    }
    return clipped;
}

// Pairs of shown controls whose rectangles overlap, group boxes aside.
std::vector<std::string> OverlappingControls(QWidget* pRoot) {
    std::vector<QWidget*> shown;
    for (QWidget* pChild : pRoot->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pChild->isVisibleTo(pRoot) && !qobject_cast<QGroupBox*>(pChild)) shown.push_back(pChild);
    std::vector<std::string> overlaps;
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                overlaps.push_back(Caption(shown[i]).toStdString() + "|" + shown[i]->objectName().toStdString() +
                                   " and " + Caption(shown[j]).toStdString() + "|" +
                                   shown[j]->objectName().toStdString());
    return overlaps;
}

// The window and its dialogs with one desktop font as the application's
// default, as the desktop hands it over.
class CaptionsFit : public AppTest, public ::testing::WithParamInterface<DesktopFont> {
protected:
    void SetUp() override {
        m_savedFont = QApplication::font();
        const DesktopFont& f = GetParam();
        QApplication::setFont(QFont(QString::fromLatin1(f.szFamily), 10));
        // Qt falls back to another family without a word: a missing font must
        // not let the test pass on whatever stood in for it.
        ASSERT_EQ(QFontInfo(QApplication::font()).family().toStdString(), f.szFamily)
            << f.szFamily << " is not installed (Debian package " << f.szPackage << ", see scripts/dev.sh)";
        WriteDescriptions();
        WriteFile(m_dir / "cntrl.txt", "");
    }
    void TearDown() override {
        QApplication::setFont(m_savedFont);
        AppTest::TearDown();
    }

    QFont m_savedFont;
};

TEST_P(CaptionsFit, MainWindowShowsEveryCaptionWhole) {
    MainWindow& window = Start();
    ASSERT_EQ(QFontInfo(window.font()).family().toStdString(), GetParam().szFamily);
    EXPECT_EQ(ClippedCaptions(&window), std::vector<std::string>{});
    EXPECT_EQ(OverlappingControls(&window), std::vector<std::string>{});
    // Widening the units keeps the picture area free and the window on a small
    // screen: on 1366 x 768 with a title bar, and with the training curve at
    // its narrowest (320) beside it.
    EXPECT_LE(window.width(), 1024);
    EXPECT_LE(window.width() + 8 + 320 + 2 * 4, 1366);
    EXPECT_LE(window.height() + 32, 768);
    // A fixed size, and no maximise button to offer what it cannot do.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

TEST_P(CaptionsFit, AboutBoxShowsEveryCaptionWhole) {
    MainWindow& window = Start();
    std::vector<std::string> clipped{"not shown"};
    QTimer::singleShot(0, [&] {
        QWidget* pAbout = QApplication::activeModalWidget();
        ASSERT_NE(pAbout, nullptr);
        clipped = ClippedCaptions(pAbout);
        ClickWidget(pAbout->findChild<QWidget*>(QStringLiteral("aboutOk")));
    });
    window.ShowAbout();
    EXPECT_EQ(clipped, std::vector<std::string>{});
}

TEST_P(CaptionsFit, ParametersDialogShowsEveryCaptionWhole) {
    CTrainButtonDlg dlg(nullptr, [](const QString&) {});
    dlg.SetParameters(DefaultTrainingParameters());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(ClippedCaptions(&dlg), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, CaptionsFit,
                         ::testing::Values(DesktopFont{"DejaVu Sans", "fonts-dejavu-core"},
                                           DesktopFont{"Noto Sans", "fonts-noto-core"},
                                           DesktopFont{"Liberation Sans", "fonts-liberation2"},
                                           DesktopFont{"Cantarell", "fonts-cantarell"}),
                         [](const auto& info) {
                             std::string name = info.param.szFamily;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
