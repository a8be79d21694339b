#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TrainingParameters.h"

/// A file-open dialog as a command asks for it.
struct FileDialogRequest {
    std::string strTitle;
    /// Filter names and patterns, in order; the first is selected.
    std::vector<std::pair<std::string, std::string>> filters;
    /// Starting directory (native path); empty lets the dialog choose.
    std::string strInitialDir;
};

/// The modal prompts of the main window. The Qt implementation shows real
/// dialogs; tests and the command-line tool answer from a script.
class Prompts {
public:
    virtual ~Prompts() = default;

    /// A message box with an OK button; the text is code page 1250.
    virtual void Message(const std::string& strText) = 0;

    /// A message box about one file: the window shows the text alone; the
    /// command-line tool, with no picture on screen to tell which file it
    /// was, names the file (native bytes) on a line of its own.
    virtual void MessageAboutFile(const std::string& strText, const std::string& strPath) {
        (void)strPath;
        Message(strText);
    }

    /// A question with Yes and No buttons; true for Yes. The text is code page 1250.
    virtual bool Ask(const std::string& strQuestion) = 0;

    /// A file-open dialog; the chosen full path (native bytes), or nothing
    /// when the dialog was cancelled.
    virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;

    /// The training parameters dialog, preset with params; true and the
    /// confirmed values on OK, false on Cancel.
    virtual bool EditTrainingParameters(TrainingParameters& params) = 0;
};

/// Answers prompts from a script and records every message and request, in
/// order, for tests and for the command-line tool.
class ScriptedPrompts : public Prompts {
public:
    void Message(const std::string& strText) override;
    bool Ask(const std::string& strQuestion) override;
    std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
    bool EditTrainingParameters(TrainingParameters& params) override;

    /// Queues the answer of the next question; unscripted questions are answered No.
    void AnswerQuestion(bool bYes) { m_questionAnswers.push_back(bYes); }
    /// Queues the answer of the next file dialog: a path, or nothing to cancel.
    void AnswerFileDialog(std::optional<std::string> path) { m_fileAnswers.push_back(std::move(path)); }
    /// Queues the answer of the next parameters dialog: values, or nothing to cancel.
    void AnswerParameters(std::optional<TrainingParameters> params) { m_paramAnswers.push_back(std::move(params)); }

    /// Messages shown so far, in order.
    const std::vector<std::string>& Messages() const { return m_messages; }
    /// Questions asked so far, in order.
    const std::vector<std::string>& Questions() const { return m_questions; }
    /// File dialogs requested so far, in order.
    const std::vector<FileDialogRequest>& FileRequests() const { return m_fileRequests; }
    void ClearMessages() { m_messages.clear(); }

    /// From now on, asks isWaitCursorShown at every prompt and keeps the
    /// prompts (message and question texts, dialog titles) that came up
    /// under the wait cursor.
    void WatchWaitCursor(std::function<bool()> isWaitCursorShown) { m_isWaitCursorShown = std::move(isWaitCursorShown); }
    const std::vector<std::string>& ShownUnderWaitCursor() const { return m_underWaitCursor; }

private:
    void NoteWaitCursor(const std::string& strPrompt);


    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    std::vector<bool> m_questionAnswers;
    std::vector<FileDialogRequest> m_fileRequests;
    std::vector<std::optional<std::string>> m_fileAnswers;
    std::vector<std::optional<TrainingParameters>> m_paramAnswers;
    std::function<bool()> m_isWaitCursorShown;
    std::vector<std::string> m_underWaitCursor;
};
