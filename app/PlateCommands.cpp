// Plate recognition: one plate directory into the two static texts, or every
// plate directory under a directory into the plate report.

#include "Cp1250.h"
#include "Messages.h"
#include "PatternBuffer.h"
#include "PlateSyntax.h"
#include "ReplacingFile.h"
#include "StatusTexts.h"
#include "VelmorDlg.h"

namespace {

constexpr const char* kPlateReportHeader =
    "Rezultati raspoznavanja tablica\n\nnaziv direktorija : oznaka drzave : registracija\n";

}  // namespace

void CVelmorDlg::OnSyntaxCheck() {}

void CVelmorDlg::ClassifyLoadedPicture(const std::string& strPictureName) {
    std::string strChar = "?";
    if (FillPatternBuffer(m_pPixels.get(), m_nPicWidth, m_nPicHeight, m_pPatternBuf.get())) {
        int nCursor = 0;
        strChar = m_pMlp->ClassifyPattern(m_pPatternBuf.get(), kPatternBufSize, nCursor);
    }
    // A lower-case d anywhere in the picture's name marks a country-code character.
    if (strPictureName.find('d') != std::string::npos)
        m_strCountryCode += strChar;
    else
        m_strRegistration += strChar;
}

bool CVelmorDlg::RefusePlatesWithoutWeights() {
    if (m_pMlp->IsWired()) return false;
    // An unwired network would name every character by its last class.
    Message(msg::kNoWeightsForPlates);
    ShowStatus(msg::kNoWeightsForPlates);
    return true;
}

void CVelmorDlg::OnRecognizePlate() {
    if (RefusePlatesWithoutWeights()) return;
    m_controls.EnableControl(IDC_RECOGNIZE_CHAR, false);
    std::optional<std::string> chosen =
        ChooseFileOrCancel(PictureDialog(msg::kDirectoryDialogTitle), {IDC_RECOGNIZE_CHAR});
    if (!chosen) return;
    m_strCountryCode.clear();
    m_strRegistration.clear();
    SetWaitCursor(true);
    int nRead = 0;
    WalkSampleDirectory(*chosen, [this, &nRead](const DirEntry& entry) {
        if (!LoadPictureIntoWindow(m_strPicturePath)) {
            ReportUnloadablePicture({IDC_RECOGNIZE_CHAR});
            return;
        }
        ClassifyLoadedPicture(entry.strName);
        ++nRead;
        m_strPicturePath.clear();
        RequestRepaint();
    });
    if (m_controls.IsChecked(IDC_SYNTAX_CHECK)) CheckPlateSyntax(m_strCountryCode, m_strRegistration);
    if (m_strCountryCode.empty()) m_strCountryCode = "n / a";
    UpdateData();
    ShowStatus(status::PlateRead(DirectoryOfPath(*chosen), nRead));
    SetWaitCursor(false);
}

void CVelmorDlg::OnRecognizePlates() {
    if (RefusePlatesWithoutWeights()) return;
    m_controls.EnableControl(IDC_RECOGNIZE_CHAR, false);
    FileDialogRequest request{msg::kSubdirectoriesDialogTitle, {{"All files", "*.*"}}, InitialDir()};
    std::optional<std::string> chosen = ChooseFileOrCancel(request, {IDC_RECOGNIZE_CHAR});
    if (!chosen) return;
    m_strCountryCode.clear();
    m_strRegistration.clear();

    ReplacingFile report(PlateReportPath());
    if (!report.IsOpen()) {
        Message(msg::kFileNotWritten + Utf8ToCp1250(report.Path()));
        UpdateData();
        ShowStatus(status::PlatesRead(0, report.Path(), false));
        return;
    }
    SetWaitCursor(true);
    report.Write(kPlateReportHeader);
    int nPlates = 0;
    for (const DirEntry& plate : ListDirectory(DirectoryOfPath(*chosen), "*.*")) {
        if (!plate.bDirectory) continue;
        ++nPlates;
        for (const DirEntry& picture : ListDirectory(plate.strPath, "*.bmp")) {
            if (picture.bDirectory || !LoadPictureIntoWindow(picture.strPath)) continue;
            ClassifyLoadedPicture(picture.strName);
            RequestRepaint();
        }
        UpdateData();
        if (m_controls.IsChecked(IDC_SYNTAX_CHECK)) CheckPlateSyntax(m_strCountryCode, m_strRegistration);
        report.Write(Utf8ToCp1250(plate.strName) + " : " + m_strCountryCode + " : " + m_strRegistration + "\n");
        m_strCountryCode.clear();
        m_strRegistration.clear();
        UpdateData();
    }
    const bool bWritten = report.Commit();
    if (!bWritten) Message(msg::kFileNotWritten + Utf8ToCp1250(report.Path()));
    UpdateData();
    ShowStatus(status::PlatesRead(nPlates, report.Path(), bWritten));
    SetWaitCursor(false);
}
