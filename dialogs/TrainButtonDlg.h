#pragma once

#include <functional>

#include <QDialog>
#include <QString>

#include "TrainingParameters.h"

class QLineEdit;
class QShowEvent;

/// The modal dialog that confirms the four training parameters. The caller
/// presets the members, runs exec(), and reads them after Accepted; after
/// Rejected the members are meaningless.
class CTrainButtonDlg : public QDialog {
    Q_OBJECT

public:
    /// Shows a validation prompt; the default is a warning box with an OK button.
    using PromptFn = std::function<void(const QString&)>;

    explicit CTrainButtonDlg(QWidget* pParent = nullptr, PromptFn prompt = {});

    /// The members as one value, and presetting them from one.
    TrainingParameters Parameters() const;
    void SetParameters(const TrainingParameters& params);

    /// The edit field of one of the identifiers 1028 to 1031, or null.
    QLineEdit* Field(int nFieldId) const;

    int m_nSamplesPerChar = 0;
    float m_fLearningRate = 0.0f;
    float m_fMomentum = 0.0f;
    int m_nEpochs = 0;

public slots:
    /// OK: reads and checks the fields; closes only when all four pass,
    /// otherwise prompts and puts the focus into the first failing field.
    void accept() override;

protected:
    /// Formats the members into the fields each time the dialog opens.
    void showEvent(QShowEvent* pEvent) override;

private:
    PromptFn m_prompt;
    QLineEdit* m_pSamples = nullptr;
    QLineEdit* m_pRate = nullptr;
    QLineEdit* m_pMomentum = nullptr;
    QLineEdit* m_pEpochs = nullptr;
};
