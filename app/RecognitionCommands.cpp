// Recognition of the opened picture and classification of a sample
// directory, by either network.

#include "CharacterClasses.h"
#include "Cp1250.h"
#include "Messages.h"
#include "Projection.h"
#include "RecognitionText.h"
#include "ReplacingFile.h"
#include "StatusTexts.h"
#include "VelmorDlg.h"

namespace {

// Picks the class-to-character table of the group's network, so one index can name different
// characters for MLP and MLP2; RecognizeChar treats an empty result as an index with no character.
std::string ClassChar(const NetworkGroup& group, int nClass) {
    return group.bMlp2 ? Mlp2ClassChar(nClass) : MlpClassChar(nClass);
}

}  // namespace

// Each menu or button handler only binds its command to a network group; RecognizeChar and
// ClassifySamples do the work for both networks.
void CVelmorDlg::OnRecognizeChar() { RecognizeChar(kMlpGroup); }
void CVelmorDlg::OnRecognizeCharMlp2() { RecognizeChar(kMlp2Group); }
void CVelmorDlg::OnClassifySamples() { ClassifySamples(kMlpGroup); }
void CVelmorDlg::OnClassifySamplesMlp2() { ClassifySamples(kMlp2Group); }

// The MLP classifies the pattern file directly, while MLP2 first writes the pattern's projection
// to the working projection file and classifies that. Both MLP2 failures return -2, and only
// pProjectionNotWritten tells them apart: a missing pattern leaves it false, while a projection
// that could not be written sets it true. RunEpochs ends the run on the second case.
int CVelmorDlg::ClassifyPatternFile(const NetworkGroup& group, const std::string& strPattern,
                                    bool* pProjectionNotWritten) {
    // Cleared first, so the caller sees false on every path except NotWritten.
    if (pProjectionNotWritten) *pProjectionNotWritten = false;
    if (!group.bMlp2) return m_pMlp->ClassifyPatternFile(strPattern);
    const std::string strProjection = WorkPath(kProjectionFileName);
    switch (WriteProjection(strPattern, strProjection)) {
    case ProjectionResult::Written: return m_pMlp2->ClassifyProjectionFile(strProjection);
    case ProjectionResult::NoPattern: return -2;
    case ProjectionResult::NotWritten: break;
    }
    if (pProjectionNotWritten) *pProjectionNotWritten = true;
    return -2;
}

// For MLP2 the projection path is checked before anything is written to it; the command stops
// silently when RefuseSpecialFiles refuses it.
void CVelmorDlg::RecognizeChar(const NetworkGroup& group) {
    if (group.bMlp2 && RefuseSpecialFiles({WorkPath(kProjectionFileName)})) return;
    CMlp& net = Network(group);
    // pixels_val.txt is the pattern of the picture opened last, as the status text below names it.
    const int nIndex = ClassifyPatternFile(group, WorkPath("pixels_val.txt"));
    const std::string strChar = ClassChar(group, nIndex);
    float fOutput = 0.0f;
    // The output is read only when the index has a character, because an error index such as -2 is
    // no node of the output layer.
    if (!strChar.empty()) fOutput = net.Node(net.LayerCount() - 1, nIndex).m_fOutput;
    // The status line takes UTF-8, while the message keeps the code page 1250 text RecognitionText
    // expects.
    ShowStatus(status::CharRecognized(Cp1250ToUtf8(strChar)));
    Message(RecognitionText(nIndex, strChar, fOutput));
}

void CVelmorDlg::ClassifySamples(const NetworkGroup& group) {
    m_controls.EnableControl(group.nRecognizeId, false);
    std::optional<std::string> chosen =
        ChooseFileOrCancel(PictureDialog(msg::kDirectoryDialogTitle), {group.nRecognizeId});
    if (!chosen) return;
    // One tally per class of this group, indexed by the class number the network returns.
    std::vector<int> counts(static_cast<size_t>(group.nClasses), 0);
    // Reset before any early return, so a refused or cancelled-after-choice run leaves no counts
    // from the previous run.
    m_lastClassification = {};
    const std::string strPattern = WorkPath("pixel_values.txt");
    if (RefuseSpecialFiles({strPattern, ClassificationReportPath(*chosen)}) ||
        (group.bMlp2 && RefuseSpecialFiles({WorkPath(kProjectionFileName)}))) {
        m_lastClassification.bRefused = true;
        UpdateData();
        return;
    }
    SetWaitCursor(true);
    // The callback loads the picture that m_strPicturePath names; it does not use the DirEntry
    // argument.
    WalkSampleDirectory(*chosen, [&](const DirEntry&) {
        if (!LoadPictureIntoWindow(m_strPicturePath)) {
            ReportUnloadablePicture({group.nRecognizeId});
            return;
        }
        // Starts as the pattern path, so a failed WritePatternFile reports that file. After a
        // successful write it becomes the projection path only when MLP2 could not write it;
        // otherwise it is empty.
        std::string strNotWritten = strPattern;
        if (WritePatternFile(strPattern)) {
            m_strPicturePath.clear();
            bool bProjectionNotWritten = false;
            const int nClass = ClassifyPatternFile(group, strPattern, &bProjectionNotWritten);
            // Results outside 0..nClasses-1 are not tallied, yet the picture still counts as
            // classified. Example: a pattern MLP2 finds missing returns -2, bProjectionNotWritten
            // stays false, so nClassified rises while no class count does.
            if (nClass >= 0 && nClass < group.nClasses) ++counts[static_cast<size_t>(nClass)];
            strNotWritten = bProjectionNotWritten ? WorkPath(kProjectionFileName) : std::string();
        }
        if (strNotWritten.empty()) {
            ++m_lastClassification.nClassified;
        } else {
            m_lastClassification.strWorkingFileNotWritten = strNotWritten;
            Message(msg::kFileNotOpened);
        }
        RequestRepaint();
    });

    // Counts of a run that could classify nothing, because its working file
    // could not be written, say nothing: the earlier report stays.
    const bool bNothingClassified =
        m_lastClassification.nClassified == 0 && !m_lastClassification.strWorkingFileNotWritten.empty();
    const std::string strReport = ClassificationReportPath(*chosen);
    std::string strContent;
    // Every class gets a line, zero counts included, so the report always has nClasses lines.
    for (int c = 0; c < group.nClasses; ++c)
        strContent += ClassChar(group, c) + "    :    " + std::to_string(counts[c]) + "\n";
    // The report is replaced through a temporary file, so a failed write leaves the earlier report
    // whole.
    if (!bNothingClassified) {
        m_lastClassification.bReportWritten = ReplaceFileContent(strReport, strContent);
        if (!m_lastClassification.bReportWritten) Message(msg::kFileNotOpened);
    }
    // Recognition comes back only for a picture that pixels_val.txt still holds.
    if (group.bMlp2) m_controls.EnableControl(group.nRecognizeId, m_bPatternFileShown);
    UpdateData();
    // The report path reaches the status text only when it was written; an empty path makes
    // Classified say no report was written.
    ShowStatus(status::Classified(group.bMlp2, m_lastClassification.nClassified,
                                  m_lastClassification.bReportWritten ? strReport : std::string()));
    SetWaitCursor(false);
}
