// Recognition of the opened picture and classification of a sample
// directory, by either network.

#include "CharacterClasses.h"
#include "Cp1250.h"
#include "Messages.h"
#include "Projection.h"
#include "RecognitionText.h"
#include "ReplacingFile.h"
#include "VelmorDlg.h"

void CVelmorDlg::OnRecognizeChar() { RecognizeChar(kMlpGroup); }
void CVelmorDlg::OnRecognizeCharMlp2() { RecognizeChar(kMlp2Group); }
void CVelmorDlg::OnClassifySamples() { ClassifySamples(kMlpGroup); }
void CVelmorDlg::OnClassifySamplesMlp2() { ClassifySamples(kMlp2Group); }

void CVelmorDlg::RecognizeChar(const NetworkGroup& group) {
    CMlp& net = Network(group);
    int nIndex = -2;
    if (!group.bMlp2) {
        nIndex = net.ClassifyPatternFile(WorkPath("pixels_val.txt"));
    } else if (WriteProjection(WorkPath("pixels_val.txt"), WorkPath("projekcija.txt"))) {
        nIndex = net.ClassifyProjectionFile(WorkPath("projekcija.txt"));
    }
    const std::string strChar = group.bMlp2 ? Mlp2ClassChar(nIndex) : MlpClassChar(nIndex);
    float fOutput = 0.0f;
    if (!strChar.empty()) fOutput = net.Node(net.LayerCount() - 1, nIndex).m_fOutput;
    Message(RecognitionText(nIndex, strChar, fOutput));
}

void CVelmorDlg::ClassifySamples(const NetworkGroup& group) {
    m_controls.EnableControl(group.nRecognizeId, false);
    std::optional<std::string> chosen = m_prompts.OpenFile(PictureDialog(msg::kDirectoryDialogTitle));
    if (!chosen) {
        CancelPictureCommand({group.nRecognizeId});
        UpdateData();
        return;
    }
    std::vector<int> counts(static_cast<size_t>(group.nClasses), 0);
    m_controls.SetWaitCursor(true);
    CMlp& net = Network(group);
    const std::string strPattern = WorkPath("pixel_values.txt");
    const std::string strProjection = WorkPath("projekcija.txt");
    WalkSampleDirectory(*chosen, [&](const DirEntry&) {
        if (!LoadPictureIntoWindow(m_strPicturePath)) {
            ReportUnloadablePicture({group.nRecognizeId});
            return;
        }
        if (WritePatternFile(strPattern)) {
            m_strPicturePath.clear();
            int nClass = -2;
            if (!group.bMlp2)
                nClass = net.ClassifyPatternFile(strPattern);
            else if (WriteProjection(strPattern, strProjection))
                nClass = net.ClassifyProjectionFile(strProjection);
            if (nClass >= 0 && nClass < group.nClasses) ++counts[static_cast<size_t>(nClass)];
        } else {
            Message(msg::kFileNotOpened);
        }
        RequestRepaint();
    });

    const std::string strReport =
        WorkPath("klasifikacija/" + LastPathComponent(DirectoryOfPath(*chosen)) + ".txt");
    std::string strContent;
    for (int c = 0; c < group.nClasses; ++c)
        strContent += (group.bMlp2 ? Mlp2ClassChar(c) : MlpClassChar(c)) + "    :    " + std::to_string(counts[c]) + "\n";
    if (!ReplaceFileContent(strReport, strContent)) Message(msg::kFileNotWritten + Utf8ToCp1250(strReport));
    if (group.bMlp2) m_controls.EnableControl(group.nRecognizeId, true);
    UpdateData();
    m_controls.SetWaitCursor(false);
}
