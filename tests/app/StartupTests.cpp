/*
 * Startup tests write description files into the fixture's working directory, call Start(), and
 * check the messages recorded by m_prompts, which controls are enabled or visible, and the layer
 * counts of the two networks the dialog built. The parameterised cases cover missing, empty and
 * unparsable descriptions for each network and show that messages come in a fixed order, MLP
 * first. The remaining tests cover how cntrl.txt decides the MLP2 group's visibility, the
 * dialog-unit layout and captions, check boxes, the ways to close the window, Return and Tab
 * handling, and the F1 about box.
 */
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "AppFixture.h"
#include "DialogTemplate.h"
#include "Messages.h"

namespace {

// Every control of the MLP2 group, checked together because cntrl.txt shows or hides them as one.
const std::vector<int> kMlp2Controls = {IDC_MLP2_GROUP, IDC_INIT_MLP2, IDC_RANDOM_FACTORS, IDC_TRAINED_FACTORS,
                                        IDC_TRAIN_MLP2, IDC_RECOGNIZE_CHAR_MLP2, IDC_CLASSIFY_MLP2};

// One start-up case: the two description texts (null leaves that file absent), the messages
// expected in order, whether each group's initialisation and weight-choice controls are enabled,
// and each network's layer count, 0 when none was built.
struct StartupCase {
    const char* szName;
    const char* szMlp;   ///< content of mlp_s, or null for a missing file
    const char* szMlp2;  ///< content of mlp2_s.txt, or null
    std::vector<std::string> messages;
    bool bMlpControlsEnabled;
    bool bMlp2ControlsEnabled;
    int nMlpLayers;
    int nMlp2Layers;
};

// Gives the test runner the case name to print instead of the struct's bytes.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.szName; }

class Startup : public AppTest, public ::testing::WithParamInterface<StartupCase> {};

// Training and recognition buttons are always disabled at start because no network is initialised
// yet. Picture, conversion, plates, syntax and exit are always enabled. Only the init and
// weight-choice controls follow the case.
TEST_P(Startup, ReportsDescriptionsInOrderAndSetsControls) {
    const StartupCase& c = GetParam();
    // A null text leaves the file absent, which yields the "description missing" message for that
    // network.
    if (c.szMlp) WriteFile(m_dir / "mlp_s", c.szMlp);
    if (c.szMlp2) WriteFile(m_dir / "mlp2_s.txt", c.szMlp2);
    WriteFile(m_dir / "cntrl.txt", "");
    MainWindow& window = Start();

    EXPECT_EQ(m_prompts.Messages(), c.messages);
    for (int nId : {IDC_INIT_NETWORK, IDC_RANDOM_WEIGHTS, IDC_TRAINED_WEIGHTS})
        EXPECT_EQ(window.IsControlEnabled(nId), c.bMlpControlsEnabled) << nId;
    for (int nId : {IDC_INIT_MLP2, IDC_RANDOM_FACTORS, IDC_TRAINED_FACTORS})
        EXPECT_EQ(window.IsControlEnabled(nId), c.bMlp2ControlsEnabled) << nId;
    for (int nId : {IDC_TRAIN_NETWORK, IDC_RECOGNIZE_CHAR, IDC_CLASSIFY_SAMPLES, IDC_RECOGNIZE_PLATE,
                    IDC_TRAIN_MLP2, IDC_RECOGNIZE_CHAR_MLP2, IDC_CLASSIFY_MLP2})
        EXPECT_FALSE(window.IsControlEnabled(nId)) << nId;
    for (int nId : {IDOK, IDC_OPEN_PICTURE, IDC_CONVERT, IDC_RECOGNIZE_PLATES, IDC_SYNTAX_CHECK})
        EXPECT_TRUE(window.IsControlEnabled(nId)) << nId;
    // A count of 0 means the description produced no network, even where its controls stay
    // enabled.
    EXPECT_EQ(Dlg().Mlp().LayerCount(), c.nMlpLayers);
    EXPECT_EQ(Dlg().Mlp2().LayerCount(), c.nMlp2Layers);
}

// "#3" followed by three layer sizes, one per line: 4, 3 and 38 give a three-layer network.
const char* kGood = "#3\n4\n3\n38\n";

// A missing file disables its group. A file that exists but is empty, has "#0" layers, or has "x"
// in place of a size keeps the group enabled but builds nothing. "#3 52 4 10" on one line shows
// that sizes may also be separated by spaces.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, Startup,
    ::testing::Values(
        StartupCase{"BothPresent", kGood, "#3 52 4 10", {}, true, true, 3, 3},
        StartupCase{"BothMissing", nullptr, nullptr,
                    {msg::kMlpDescriptionMissing, msg::kMlp2DescriptionMissing}, false, false, 0, 0},
        StartupCase{"MlpMissing", nullptr, kGood, {msg::kMlpDescriptionMissing}, false, true, 0, 3},
        StartupCase{"Mlp2Missing", kGood, nullptr, {msg::kMlp2DescriptionMissing}, true, false, 3, 0},
        StartupCase{"MlpEmpty", "", kGood, {msg::kDescriptionReadError}, true, true, 0, 3},
        StartupCase{"MlpZeroLayers", "#0\n", kGood, {msg::kDescriptionNoLayers}, true, true, 0, 3},
        StartupCase{"BothBroken", "#0\n", "", {msg::kDescriptionNoLayers, msg::kDescriptionReadError}, true, true, 0, 0},
        StartupCase{"MissingThenBroken", nullptr, "#3\n52\nx\n10\n",
                    {msg::kMlpDescriptionMissing, msg::kDescriptionReadError}, false, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.szName); });

// The sizes in the description become the layer sizes. IsWired stays false because no weights are
// loaded until a network is initialised.
TEST_F(AppTest, DescriptionsBuildNetworksOfTheirShape) {
    WriteDescriptions("#3\n640\n64\n38\n", "#3 52 20 10");
    Start();
    ASSERT_EQ(Dlg().Mlp().LayerCount(), 3);
    EXPECT_EQ(Dlg().Mlp().LayerSize(0), 640);
    EXPECT_EQ(Dlg().Mlp().LayerSize(2), 38);
    ASSERT_EQ(Dlg().Mlp2().LayerCount(), 3);
    EXPECT_EQ(Dlg().Mlp2().LayerSize(1), 20);
    EXPECT_FALSE(Dlg().Mlp().IsWired());
}

// With cntrl.txt present the whole group shows, but only its init button is usable until the
// network is initialised.
TEST_F(AppTest, ControlFileShowsTheMlp2Group) {
    WriteDescriptions();
    WriteFile(m_dir / "cntrl.txt", "");
    MainWindow& window = Start();
    for (int nId : kMlp2Controls) EXPECT_TRUE(window.IsControlVisible(nId)) << nId;
    EXPECT_TRUE(window.IsControlEnabled(IDC_INIT_MLP2));
    EXPECT_FALSE(window.IsControlEnabled(IDC_TRAIN_MLP2));
}

// Without a regular cntrl.txt the MLP2 group and IDCANCEL stay hidden, and nothing is reported
// about it.
TEST_F(AppTest, WithoutControlFileTheMlp2GroupStaysHidden) {
    WriteDescriptions();
    std::filesystem::create_directory(m_dir.Path() / "cntrl.txt");  // a directory is not the control file
    MainWindow& window = Start();
    for (int nId : kMlp2Controls) EXPECT_FALSE(window.IsControlVisible(nId)) << nId;
    EXPECT_FALSE(window.IsControlVisible(IDCANCEL));
    EXPECT_TRUE(m_prompts.Messages().empty());
}

// The group is shown but every command in it is disabled when mlp2_s.txt is missing.
TEST_F(AppTest, ControlFileWithoutMlp2DescriptionShowsTheGroupDisabled) {
    WriteFile(m_dir / "mlp_s", kGood);
    WriteFile(m_dir / "cntrl.txt", "");
    MainWindow& window = Start();
    for (int nId : kMlp2Controls) EXPECT_TRUE(window.IsControlVisible(nId)) << nId;
    for (int nId : {IDC_INIT_MLP2, IDC_RANDOM_FACTORS, IDC_TRAINED_FACTORS, IDC_TRAIN_MLP2,
                    IDC_RECOGNIZE_CHAR_MLP2, IDC_CLASSIFY_MLP2})
        EXPECT_FALSE(window.IsControlEnabled(nId)) << nId;
}

// Each template control with a nonzero id is found by the object name "control<id>". Its geometry
// must equal its dialog-unit rectangle converted to pixels. Its caption is read from the "text"
// property, or from "title" for widgets without one. Id 0 entries have no such name and are
// skipped.
TEST_F(AppTest, ControlsCarryTheirCaptionsAndPlaces) {
    WriteDescriptions();
    MainWindow& window = Start();
    EXPECT_EQ(window.windowTitle().toStdString(), kMainDialogCaption);
    for (const ControlTemplate& c : MainDialogTemplate()) {
        if (c.nId == 0) continue;
        QWidget* pWidget = window.findChild<QWidget*>(QStringLiteral("control%1").arg(c.nId));
        ASSERT_NE(pWidget, nullptr) << c.nId;
        EXPECT_EQ(pWidget->geometry(), window.DialogUnitsToPixels(c.x, c.y, c.cx, c.cy)) << c.nId;
        QString text = pWidget->property("text").isValid() ? pWidget->property("text").toString()
                                                            : pWidget->property("title").toString();
        EXPECT_EQ(text.toStdString(), c.szCaption) << c.nId;
    }
    // No control may cover the picture area left of 290 and above 186 dialog units.
    const QRect pictureArea = window.DialogUnitsToPixels(0, 0, 290, 186);
    // Only visible direct children are checked, so the hidden MLP2 group (no cntrl.txt here) does
    // not count.
    for (QWidget* pChild : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pChild->isVisible()) {
            EXPECT_FALSE(pChild->geometry().intersects(pictureArea)) << pChild->objectName().toStdString();
        }
    }
}

TEST_F(AppTest, CheckBoxesToggleThemselves) {
    WriteDescriptions();
    MainWindow& window = Start();
    Click(IDC_SYNTAX_CHECK);
    EXPECT_TRUE(window.IsChecked(IDC_SYNTAX_CHECK));
    Click(IDC_SYNTAX_CHECK);
    EXPECT_FALSE(window.IsChecked(IDC_SYNTAX_CHECK));
}

// Start() is called again before each way of closing, so each check works on a freshly shown
// window.
TEST_F(AppTest, ExitEscapeAndCloseEndTheWindow) {
    WriteDescriptions();
    Start();
    Click(IDOK);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Window().result(), QDialog::Accepted);

    Start();
    QTest::keyClick(&Window(), Qt::Key_Escape);
    EXPECT_FALSE(Window().isVisible());

    Start();
    Window().close();
    EXPECT_FALSE(Window().isVisible());
}

// Return and Enter click the focused push button, as in the desktop's own
// dialogs; on a check box they go to the default button "Izlaz".
struct ReturnKeyCase {
    const char* szName;
    int nFocusId;
    Qt::Key key;
    std::vector<std::string> messages;
    // Titles of the file dialogs the key opened, in order; empty when none was opened.
    std::vector<std::string> fileDialogTitles;
    bool bCloses;
};

void PrintTo(const ReturnKeyCase& c, std::ostream* os) { *os << c.szName; }

class ReturnKey : public AppTest, public ::testing::WithParamInterface<ReturnKeyCase> {};

TEST_P(ReturnKey, ClicksTheFocusedButtonElseIzlaz) {
    const ReturnKeyCase& c = GetParam();
    WriteDescriptions();
    MainWindow& window = Start();
    auto* pFocus = window.findChild<QWidget*>(QStringLiteral("control%1").arg(c.nFocusId));
    ASSERT_NE(pFocus, nullptr);
    // The focus must really land on the control, otherwise the key would go to the default button
    // and the case would test nothing.
    pFocus->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), pFocus);

    QTest::keyClick(pFocus, c.key);
    EXPECT_EQ(m_prompts.Messages(), c.messages);
    std::vector<std::string> titles;
    for (const FileDialogRequest& request : m_prompts.FileRequests()) titles.push_back(request.strTitle);
    EXPECT_EQ(titles, c.fileDialogTitles);
    EXPECT_EQ(window.isVisible(), !c.bCloses);
    if (c.bCloses) {
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    // Return on a check box goes to the default button instead of toggling it, so every check box
    // stays unchecked.
    for (int nId : {IDC_RANDOM_WEIGHTS, IDC_TRAINED_WEIGHTS, IDC_SYNTAX_CHECK}) EXPECT_FALSE(window.IsChecked(nId));
}

// Init without a chosen weight set only reports; Open and Convert open their dialogs. Izlaz and
// the two check boxes close the window as accepted.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, ReturnKey,
    ::testing::Values(
        ReturnKeyCase{"OnInitNetwork", IDC_INIT_NETWORK, Qt::Key_Return, {"Odaberite pocetni skup tezina!"}, {}, false},
        ReturnKeyCase{"EnterOnOpenPicture", IDC_OPEN_PICTURE, Qt::Key_Enter, {}, {msg::kOpenPictureTitle}, false},
        ReturnKeyCase{"OnConvert", IDC_CONVERT, Qt::Key_Return, {}, {msg::kDirectoryDialogTitle}, false},
        ReturnKeyCase{"OnIzlaz", IDOK, Qt::Key_Return, {}, {}, true},
        ReturnKeyCase{"OnWeightCheckBox", IDC_RANDOM_WEIGHTS, Qt::Key_Return, {}, {}, true},
        ReturnKeyCase{"EnterOnSyntaxCheckBox", IDC_SYNTAX_CHECK, Qt::Key_Enter, {}, {}, true}),
    [](const auto& info) { return std::string(info.param.szName); });

// Focus starts on Izlaz. Tab passes over disabled buttons, and Return on a push button clicks that
// button and moves no focus back. On the weight check box Return reaches Izlaz, so the window
// closes without a second file request.
TEST_F(AppTest, TabbingMovesTheDefaultAndBackToIzlaz) {
    WriteDescriptions();
    MainWindow& window = Start();
    const auto control = [&](int nId) { return window.findChild<QWidget*>(QStringLiteral("control%1").arg(nId)); };
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    EXPECT_EQ(QApplication::focusWidget(), control(IDOK));

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control(IDC_OPEN_PICTURE));
    key(Qt::Key_Return);
    EXPECT_EQ(m_prompts.FileRequests().size(), 1u);
    ASSERT_TRUE(window.isVisible());

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control(IDC_INIT_NETWORK));
    key(Qt::Key_Tab);  // past the disabled training and recognition buttons
    ASSERT_EQ(QApplication::focusWidget(), control(IDC_RANDOM_WEIGHTS));
    key(Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(m_prompts.FileRequests().size(), 1u);
}

TEST_F(AppTest, AboutBoxOpensAndReturnsWithStateUnchanged) {
    WriteDescriptions();
    MainWindow& window = Start();
    QString shownText;
    // The about box is modal; answer it from inside its own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* pAbout = QApplication::activeModalWidget();
        ASSERT_NE(pAbout, nullptr);
        shownText = pAbout->windowTitle();
        for (QLabel* pLabel : pAbout->findChildren<QLabel*>())
            if (!pLabel->text().isEmpty()) shownText += "|" + pLabel->text();
        ClickWidget(pAbout->findChild<QWidget*>(QStringLiteral("aboutOk")));
    });
    // keyClick returns only after the about box's own event loop has ended, so shownText is filled
    // by the time it is checked.
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(shownText.toStdString(), "About Velmor|Velmor Version 1.1");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.IsControlEnabled(IDC_INIT_NETWORK));
}

}  // namespace
