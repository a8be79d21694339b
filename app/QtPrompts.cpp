/*
 * Shows each prompt as a modal Qt dialog parented to m_pParent. Texts arrive in code page 1250 and
 * are converted to UTF-8 for Qt, while paths cross as native bytes through QFile::decodeName and
 * encodeName.
 */
#include "QtPrompts.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "Cp1250.h"
#include "TrainButtonDlg.h"

void QtPrompts::Message(const std::string& strText) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmor"), QString::fromUtf8(Cp1250ToUtf8(strText)),
                    QMessageBox::Ok, m_pParent);
    box.exec();
}

bool QtPrompts::Ask(const std::string& strQuestion) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Velmor"), QString::fromUtf8(Cp1250ToUtf8(strQuestion)),
                    QMessageBox::Yes | QMessageBox::No, m_pParent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Da"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Ne"));
    // No is the default button, so pressing Enter does not confirm the question.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Example: ("All files", "*.*") becomes "All files (*)"; a name that already contains "(" is used
// unchanged, pattern and all.
QString QtPrompts::DialogFilter(const std::string& strName, const std::string& strPattern) {
    QString name = QString::fromUtf8(strName);
    if (name.contains(QLatin1Char('('))) return name;
    QString pattern = strPattern == "*.*" ? QStringLiteral("*") : QString::fromUtf8(strPattern);
    return name + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

std::optional<std::string> QtPrompts::OpenFile(const FileDialogRequest& request) {
    QFileDialog dialog(m_pParent, QString::fromUtf8(Cp1250ToUtf8(request.strTitle)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // the user may type a name that does not exist
    dialog.setOption(QFileDialog::ReadOnly, false);
    QStringList filters;
    for (const auto& [name, pattern] : request.filters) filters << DialogFilter(name, pattern);
    dialog.setNameFilters(filters);
    // The first filter is selected, as FileDialogRequest promises.
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
    if (!request.strInitialDir.empty()) dialog.setDirectory(QFile::decodeName(request.strInitialDir.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // Only the first selected path is returned, encoded back into native bytes.
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

bool QtPrompts::EditTrainingParameters(TrainingParameters& params) {
    CTrainButtonDlg dialog(m_pParent);
    dialog.SetParameters(params);
    // On Cancel, params keeps the values it was preset with.
    if (dialog.exec() != QDialog::Accepted) return false;
    params = dialog.Parameters();
    return true;
}
