#pragma once

#include <QString>

#include "Prompts.h"

class QWidget;

/// The modal prompts as real Qt dialogs, owned by the given window.
class QtPrompts : public Prompts {
public:
    void SetParent(QWidget* pParent) { m_pParent = pParent; }

    void Message(const std::string& strText) override;
    bool Ask(const std::string& strQuestion) override;
    std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
    bool EditTrainingParameters(TrainingParameters& params) override;

    /// A filter as the file dialog shows it: the name, with the pattern in
    /// brackets when the name does not carry it ("*.*" lists every file).
    static QString DialogFilter(const std::string& strName, const std::string& strPattern);

private:
    QWidget* m_pParent = nullptr;
};
