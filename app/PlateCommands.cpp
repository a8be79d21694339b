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

// Heading of the plate report; OnRecognizePlates adds one row "name : code : registration" beneath
// it per plate directory.
constexpr const char* kPlateReportHeader =
    "Rezultati raspoznavanja tablica\n\nnaziv direktorija : oznaka drzave : registracija\n";

}  // namespace

// The syntax check box is only read, through IsChecked, when a plate is finished, so the click
// itself does nothing.
void CVelmorDlg::OnSyntaxCheck() {}

// Classifies the picture held in m_pPixels and appends its character to the country code or the
// registration; if the pattern buffer cannot be filled, "?" is appended, so the character count
// still matches the picture count.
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

// True when the command must stop: the network is not wired yet, and the user is told both in a
// message box and on the status line.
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
    // Cleared first because ClassifyLoadedPicture only appends; otherwise this plate's characters
    // would extend the last plate's.
    m_strCountryCode.clear();
    m_strRegistration.clear();
    SetWaitCursor(true);
    int nRead = 0;
    WalkSampleDirectory(*chosen, [this, &nRead](const DirEntry& entry) {
        if (!LoadPictureIntoWindow(m_strPicturePath)) {
            // An unloadable picture is reported and skipped, so nRead counts only the pictures
            // that were classified.
            ReportUnloadablePicture({IDC_RECOGNIZE_CHAR});
            return;
        }
        ClassifyLoadedPicture(entry.strName);
        ++nRead;
        m_strPicturePath.clear();
        RequestRepaint();
    });
    // The syntax is checked once, after every character of the plate has been collected.
    if (m_controls.IsChecked(IDC_SYNTAX_CHECK)) CheckPlateSyntax(m_strCountryCode, m_strRegistration);
    // Used when no picture name held a d, e.g. a directory of only 1.bmp to 7.bmp.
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

    // Reset before the report is opened, so a failed run leaves no stale passed-over list or
    // written flag.
    m_lastPlateBatch = {};
    // The report is opened before any picture is read, so an unwritable report stops the command
    // before any work is done.
    ReplacingFile report(PlateReportPath());
    if (!report.IsOpen()) {
        ReportUnwritable(report);
        UpdateData();
        ShowStatus(status::PlatesRead(0, report.Path(), false));
        return;
    }
    SetWaitCursor(true);
    m_lastPlateBatch.strReport = kPlateReportHeader;
    int nPlates = 0;
    // Only directories directly under the chosen file's directory count as plates; plain files
    // beside them are skipped.
    for (const DirEntry& plate : ListDirectory(DirectoryOfPath(*chosen), "*.*")) {
        if (!plate.bDirectory) continue;
        ++nPlates;
        for (const DirEntry& picture : ListDirectory(plate.strPath, "*.bmp")) {
            if (picture.bDirectory) continue;
            if (!LoadPictureIntoWindow(picture.strPath)) {
                // The plate is read without it; the report's rows keep their
                // format, so the list of such pictures is told apart.
                m_lastPlateBatch.passedOver.push_back(picture.strPath);
                continue;
            }
            ClassifyLoadedPicture(picture.strName);
            RequestRepaint();
        }
        // Shows the plate's reading before the syntax check may change it.
        UpdateData();
        if (m_controls.IsChecked(IDC_SYNTAX_CHECK)) CheckPlateSyntax(m_strCountryCode, m_strRegistration);
        // The directory name is converted to code page 1250 to match the rest of the report.
        m_lastPlateBatch.strReport +=
            Utf8ToCp1250(plate.strName) + " : " + m_strCountryCode + " : " + m_strRegistration + "\n";
        // Cleared for each plate because ClassifyLoadedPicture appends to these strings.
        m_strCountryCode.clear();
        m_strRegistration.clear();
        UpdateData();
    }
    report.Write(m_lastPlateBatch.strReport);
    // bReportWritten follows Commit, not Write, so the report counts as written only when it was
    // committed.
    m_lastPlateBatch.bReportWritten = report.Commit();
    if (!m_lastPlateBatch.bReportWritten) Message(msg::kFileNotWritten + Utf8ToCp1250(report.Path()));
    // The passed-over pictures come in a single message, one path per line, after any report-write
    // message.
    if (!m_lastPlateBatch.passedOver.empty()) {
        std::string strList = msg::kPicturesPassedOver;
        for (const std::string& strPath : m_lastPlateBatch.passedOver) {
            strList += '\n';
            strList += Utf8ToCp1250(strPath);
        }
        Message(strList);
    }
    UpdateData();
    // The status line gets the plate count, the report path, whether it was written and how many
    // pictures were skipped.
    ShowStatus(status::PlatesRead(nPlates, report.Path(), m_lastPlateBatch.bReportWritten,
                                  static_cast<int>(m_lastPlateBatch.passedOver.size())));
    SetWaitCursor(false);
}
