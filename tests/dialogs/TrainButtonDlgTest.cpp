/*
 * Drives the real CTrainButtonDlg offscreen with Qt Test. Each test presets it, finds the four
 * line edits by object names built from their field ids, types into them, and clicks or presses
 * Return on the buttons named okButton and cancelButton. The dialog is built with a callback in
 * place of a message box, so every prompt it raises lands in order in m_prompts. Tests then check
 * result(), visibility, focus, selected text and the public members the dialog fills.
 */
#include <vector>

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "TrainButtonDlg.h"

namespace {

// The real dialog, offscreen, with the prompt seam recording every message.
class TrainButtonDlgTest : public ::testing::Test {
protected:
    // Opens the dialog preset as every training command presets it.
    void Open() {
        // The cancel test shows that this also sets the public members to the presets. Before this
        // call they are zero.
        m_dlg.SetParameters(DefaultTrainingParameters());
        m_dlg.open();
        // Key clicks only reach a field once the window is active, so the helper waits for that
        // before any typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    }

    // Looks up the line edit whose object name is "field" followed by the decimal id.
    QLineEdit* Field(int nFieldId) {
        auto* pEdit = m_dlg.findChild<QLineEdit*>(QStringLiteral("field%1").arg(nFieldId));
        EXPECT_NE(nullptr, pEdit) << nFieldId;
        return pEdit;
    }

    // Typing key by key lets the field's input filter act on each character, which
    // IntegerFieldsTakeOnlyDigits relies on.
    void Retype(int nFieldId, const QString& strText) {
        QLineEdit* pEdit = Field(nFieldId);
        pEdit->clear();
        QTest::keyClicks(pEdit, strText);
    }

    void Click(const char* szButton) {
        auto* pButton = m_dlg.findChild<QPushButton*>(QString::fromLatin1(szButton));
        ASSERT_NE(nullptr, pButton) << szButton;
        QTest::mouseClick(pButton, Qt::LeftButton);
    }

    std::vector<QString> m_prompts;
    // Members are built in declaration order, so m_prompts exists before the dialog that calls
    // into it, and it is destroyed after the dialog.
    CTrainButtonDlg m_dlg{nullptr, [this](const QString& strText) { m_prompts.push_back(strText); }};
};

TEST_F(TrainButtonDlgTest, StartsAtZeroAndShowsPresetsInFields) {
    EXPECT_EQ(0, m_dlg.m_nSamplesPerChar);
    EXPECT_EQ(0.0f, m_dlg.m_fLearningRate);
    EXPECT_EQ(0.0f, m_dlg.m_fMomentum);
    EXPECT_EQ(0, m_dlg.m_nEpochs);

    Open();
    EXPECT_EQ(QStringLiteral("3"), Field(kIdSamplesField)->text());
    EXPECT_EQ(QStringLiteral("0.03"), Field(kIdRateField)->text());
    EXPECT_EQ(QStringLiteral("0.02"), Field(kIdMomentumField)->text());
    EXPECT_EQ(QStringLiteral("20"), Field(kIdEpochsField)->text());
}

// No Open is needed, because the caption, group and labels already exist after construction.
// labelForField maps each edit to its QLabel in the group's form layout. A missing label gives an
// empty string.
TEST_F(TrainButtonDlgTest, CaptionGroupAndLabelsReadInCroatian) {
    EXPECT_EQ(QStringLiteral("Parametri postupka ucenja"), m_dlg.windowTitle());
    auto* pGroup = m_dlg.findChild<QGroupBox*>();
    ASSERT_NE(nullptr, pGroup);
    EXPECT_EQ(QStringLiteral("Upis parametara u\u010Denja"), pGroup->title());

    auto* pForm = qobject_cast<QFormLayout*>(pGroup->layout());
    ASSERT_NE(nullptr, pForm);
    const auto label = [&](int nFieldId) {
        auto* pLabel = qobject_cast<QLabel*>(pForm->labelForField(Field(nFieldId)));
        return pLabel ? pLabel->text() : QString();
    };
    EXPECT_EQ(QStringLiteral("Broj uzoraka pojedinog znaka (1\u00F720)"), label(kIdSamplesField));
    EXPECT_EQ(QStringLiteral("Faktor brzine u\u010Denja (0.01\u00F71.0)"), label(kIdRateField));
    EXPECT_EQ(QStringLiteral("Moment u\u010Denja (0.0\u00F71.0)"), label(kIdMomentumField));
    EXPECT_EQ(QStringLiteral("Broj epoha (20\u00F710000)"), label(kIdEpochsField));
}

// With the presets untouched, OK closes the dialog without a prompt and copies exactly the preset
// floats.
TEST_F(TrainButtonDlgTest, OkAcceptsPresets) {
    Open();
    Click("okButton");
    EXPECT_EQ(QDialog::Accepted, m_dlg.result());
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_EQ(3, m_dlg.m_nSamplesPerChar);
    EXPECT_EQ(0.03f, m_dlg.m_fLearningRate);
    EXPECT_EQ(0.02f, m_dlg.m_fMomentum);
    EXPECT_EQ(20, m_dlg.m_nEpochs);
}

// Return in the last field acts as OK and reads all four retyped values.
TEST_F(TrainButtonDlgTest, ReturnInAFieldPressesOkWithTypedValues) {
    Open();
    Retype(kIdSamplesField, QStringLiteral("12"));
    Retype(kIdRateField, QStringLiteral("0.5"));
    Retype(kIdMomentumField, QStringLiteral("0.9"));
    Retype(kIdEpochsField, QStringLiteral("5000"));
    QTest::keyClick(Field(kIdEpochsField), Qt::Key_Return);
    EXPECT_EQ(QDialog::Accepted, m_dlg.result());
    EXPECT_EQ(12, m_dlg.m_nSamplesPerChar);
    EXPECT_EQ(0.5f, m_dlg.m_fLearningRate);
    EXPECT_EQ(0.9f, m_dlg.m_fMomentum);
    EXPECT_EQ(5000, m_dlg.m_nEpochs);
}

// The rate field holds "x", yet Return on the focused Cancel rejects without a prompt, so
// cancelling never checks the fields.
TEST_F(TrainButtonDlgTest, ReturnOnFocusedCancelCancels) {
    Open();
    Retype(kIdRateField, QStringLiteral("x"));
    auto* pCancel = m_dlg.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_NE(nullptr, pCancel);
    pCancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pCancel, Qt::Key_Return);
    EXPECT_EQ(QDialog::Rejected, m_dlg.result());
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_TRUE(m_prompts.empty());
}

// Integer fields drop every non-digit: "1a-2.5" keeps 1, 2 and 5 to give "125", and "+30e1" gives
// "301". The rate field takes any text and is only checked on OK.
TEST_F(TrainButtonDlgTest, IntegerFieldsTakeOnlyDigits) {
    Open();
    Retype(kIdSamplesField, QStringLiteral("1a-2.5"));
    EXPECT_EQ(QStringLiteral("125"), Field(kIdSamplesField)->text());
    Retype(kIdEpochsField, QStringLiteral("+30e1"));
    EXPECT_EQ(QStringLiteral("301"), Field(kIdEpochsField)->text());
    Retype(kIdRateField, QStringLiteral("abc"));
    EXPECT_EQ(QStringLiteral("abc"), Field(kIdRateField)->text());
}

// Momentum and epochs are both out of range, but only the first in field order prompts. Focus
// returns to that field with its whole text selected, and the dialog stays open.
TEST_F(TrainButtonDlgTest, BadValuePromptsAndReturnsFocusToItsField) {
    Open();
    Retype(kIdMomentumField, QStringLiteral("1.01"));
    Retype(kIdEpochsField, QStringLiteral("5"));
    Click("okButton");

    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_NE(QDialog::Accepted, m_dlg.result());
    ASSERT_EQ(1u, m_prompts.size());
    EXPECT_EQ(QStringLiteral("Please enter a number between 0 and 1."), m_prompts[0]);
    EXPECT_EQ(Field(kIdMomentumField), QApplication::focusWidget());
    EXPECT_EQ(QStringLiteral("1.01"), Field(kIdMomentumField)->selectedText());

    // Mended, the next OK reaches the epochs field and then closes.
    Retype(kIdMomentumField, QStringLiteral("1"));
    // Once momentum is mended to 1, the check moves on to epochs, so a second prompt appears and
    // focus goes there.
    Click("okButton");
    ASSERT_EQ(2u, m_prompts.size());
    EXPECT_EQ(QStringLiteral("Please enter an integer between 20 and 10000."), m_prompts[1]);
    EXPECT_EQ(Field(kIdEpochsField), QApplication::focusWidget());

    Retype(kIdEpochsField, QStringLiteral("20"));
    Click("okButton");
    EXPECT_EQ(QDialog::Accepted, m_dlg.result());
    EXPECT_EQ(1.0f, m_dlg.m_fMomentum);
    EXPECT_EQ(20, m_dlg.m_nEpochs);
}

// "15" was typed into samples, but the members keep the preset 3 and 0.03. Cancel leaves them as
// SetParameters set them.
TEST_F(TrainButtonDlgTest, CancelClosesWithoutReadingFields) {
    Open();
    Retype(kIdSamplesField, QStringLiteral("15"));
    Retype(kIdRateField, QStringLiteral("x"));
    Click("cancelButton");
    EXPECT_EQ(QDialog::Rejected, m_dlg.result());
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_EQ(3, m_dlg.m_nSamplesPerChar);
    EXPECT_EQ(0.03f, m_dlg.m_fLearningRate);
}

}  // namespace
