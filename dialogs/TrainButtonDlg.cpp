/*
 * A modal dialog for four training parameters: sample count, learning rate, momentum and epochs.
 * The values live in members, not in the edits. Each show that code triggers formats the members
 * into the edits through FormatTrainingFields, and OK parses the edits back through
 * ParseTrainingFields. The dialog closes only when no field has a problem. Otherwise it reports
 * the problem through the prompt function and focuses the failing field.
 */
#include "TrainButtonDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Each edit is named after its id so it can be looked up by name; the parent widget owns and
// deletes it.
QLineEdit* MakeField(QWidget* pParent, int nFieldId) {
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setObjectName(QStringLiteral("field%1").arg(nFieldId));
    return pEdit;
}

}  // namespace

CTrainButtonDlg::CTrainButtonDlg(QWidget* pParent, PromptFn prompt)
    : QDialog(pParent), m_prompt(std::move(prompt)) {
    // Without a supplied prompt, a problem shows as a warning box titled with the application's
    // display name.
    if (!m_prompt) {
        m_prompt = [this](const QString& strText) {
            QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), strText, QMessageBox::Ok);
        };
    }

    setWindowTitle(QStringLiteral("Parametri postupka ucenja"));

    auto* pGroup = new QGroupBox(QStringLiteral("Upis parametara učenja"), this);
    m_pSamples = MakeField(pGroup, kIdSamplesField);
    m_pRate = MakeField(pGroup, kIdRateField);
    m_pMomentum = MakeField(pGroup, kIdMomentumField);
    m_pEpochs = MakeField(pGroup, kIdEpochsField);

    // The integer fields take digits only as typed; the float fields take any
    // text and are judged on OK.
    auto* pDigits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // One dialog-owned validator serves both integer fields; it blocks non-digit keystrokes but
    // still allows an empty field, which is left for the checks on OK.
    m_pSamples->setValidator(pDigits);
    m_pEpochs->setValidator(pDigits);

    auto* pForm = new QFormLayout(pGroup);
    pForm->addRow(QStringLiteral("Broj uzoraka pojedinog znaka (1÷20)"), m_pSamples);
    pForm->addRow(QStringLiteral("Faktor brzine učenja (0.01÷1.0)"), m_pRate);
    pForm->addRow(QStringLiteral("Moment učenja (0.0÷1.0)"), m_pMomentum);
    pForm->addRow(QStringLiteral("Broj epoha (20÷10000)"), m_pEpochs);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pOk = pButtons->button(QDialogButtonBox::Ok);
    pOk->setObjectName(QStringLiteral("okButton"));
    // As the default button, OK is triggered by Enter in any field, so Enter runs the same checks.
    pOk->setDefault(true);
    pButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    // accepted goes to the overridden accept below, which closes the dialog only once every field
    // parses.
    connect(pButtons, &QDialogButtonBox::accepted, this, &CTrainButtonDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CTrainButtonDlg::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pGroup);
    pLayout->addWidget(pButtons);
}

// Reads the members, not the edits; edited text reaches the members only through accept.
TrainingParameters CTrainButtonDlg::Parameters() const {
    return {m_nSamplesPerChar, m_fLearningRate, m_fMomentum, m_nEpochs};
}

void CTrainButtonDlg::SetParameters(const TrainingParameters& params) {
    m_nSamplesPerChar = params.m_nSamplesPerChar;
    m_fLearningRate = params.m_fLearningRate;
    m_fMomentum = params.m_fMomentum;
    m_nEpochs = params.m_nEpochs;
}

// Maps a problem's field id to its edit; an unknown id gives null, and accept then moves focus
// nowhere.
QLineEdit* CTrainButtonDlg::Field(int nFieldId) const {
    switch (nFieldId) {
    case kIdSamplesField: return m_pSamples;
    case kIdRateField: return m_pRate;
    case kIdMomentumField: return m_pMomentum;
    case kIdEpochsField: return m_pEpochs;
    default: return nullptr;
    }
}

void CTrainButtonDlg::showEvent(QShowEvent* pEvent) {
    // Spontaneous shows (restoring a minimised window) must not overwrite edits.
    if (!pEvent->spontaneous()) {
        // Refilling from the members on every show discards text left behind by a cancelled
        // earlier showing.
        const TrainingFieldTexts texts = FormatTrainingFields(Parameters());
        m_pSamples->setText(QString::fromStdString(texts.strSamples));
        m_pRate->setText(QString::fromStdString(texts.strRate));
        m_pMomentum->setText(QString::fromStdString(texts.strMomentum));
        m_pEpochs->setText(QString::fromStdString(texts.strEpochs));
        m_pSamples->setFocus();
        m_pSamples->selectAll();
    }
    QDialog::showEvent(pEvent);
}

void CTrainButtonDlg::accept() {
    const TrainingFieldTexts texts{m_pSamples->text().toStdString(), m_pRate->text().toStdString(),
                                   m_pMomentum->text().toStdString(), m_pEpochs->text().toStdString()};
    TrainingParameters params = Parameters();
    const std::optional<FieldProblem> problem = ParseTrainingFields(texts, params);
    // The fields that passed reach the members even when a later one fails.
    SetParameters(params);
    if (!problem) {
        QDialog::accept();
        return;
    }
    // The dialog stays open; after the message, the failing field gets focus with its text
    // selected for retyping.
    m_prompt(QString::fromStdString(problem->strPrompt));
    if (QLineEdit* pField = Field(problem->nFieldId)) {
        pField->setFocus();
        pField->selectAll();
    }
}
