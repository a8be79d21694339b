/*
 * Scripted prompts record each request, note it if the watched wait cursor is shown, and answer
 * from the front of the matching queue.
 */
#include "Prompts.h"

void ScriptedPrompts::NoteWaitCursor(const std::string& strPrompt) {
    if (m_isWaitCursorShown && m_isWaitCursorShown()) m_underWaitCursor.push_back(strPrompt);
}

void ScriptedPrompts::Message(const std::string& strText) {
    NoteWaitCursor(strText);
    m_messages.push_back(strText);
}

bool ScriptedPrompts::Ask(const std::string& strQuestion) {
    NoteWaitCursor(strQuestion);
    m_questions.push_back(strQuestion);
    if (m_questionAnswers.empty()) return false;
    const bool bYes = m_questionAnswers.front();
    m_questionAnswers.erase(m_questionAnswers.begin());
    return bYes;
}

std::optional<std::string> ScriptedPrompts::OpenFile(const FileDialogRequest& request) {
    NoteWaitCursor(request.strTitle);
    m_fileRequests.push_back(request);
    // An empty queue answers like a cancelled dialog.
    if (m_fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(m_fileAnswers.front());
    m_fileAnswers.erase(m_fileAnswers.begin());
    return answer;
}

bool ScriptedPrompts::EditTrainingParameters(TrainingParameters& params) {
    // There is no title to note, so a fixed text stands for this dialog; unlike the other prompts,
    // it is not recorded in a list.
    NoteWaitCursor("training parameters");
    if (m_paramAnswers.empty()) return false;
    std::optional<TrainingParameters> answer = m_paramAnswers.front();
    m_paramAnswers.erase(m_paramAnswers.begin());
    // A queued empty answer cancels just as an empty queue does, and params stays unchanged.
    if (!answer) return false;
    params = *answer;
    return true;
}
