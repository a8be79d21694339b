// Reading a plate from one picture of the whole plate: the picture is cut
// into character pictures, which are classified as the plate commands
// classify the pictures of a plate directory.

#include "DialogTemplate.h"
#include "Messages.h"
#include "PatternBuffer.h"
#include "PlatePicture.h"
#include "PlateSyntax.h"
#include "VelmorDlg.h"

void CVelmorDlg::OnReadPlatePicture() {
    m_controls.EnableControl(IDC_RECOGNIZE_CHAR, false);
    std::optional<std::string> chosen =
        ChooseFileOrCancel(PictureDialog(msg::kPlatePictureTitle), {IDC_RECOGNIZE_CHAR});
    if (!chosen) return;
    SetWaitCursor(true);
    ReadPlatePicture(*chosen);
    SetWaitCursor(false);
}

bool CVelmorDlg::ReadPlatePicture(const std::string& strPath) {
    m_controls.EnableControl(IDC_RECOGNIZE_CHAR, false);
    m_strCountryCode.clear();
    m_strRegistration.clear();
    m_strPicturePath = strPath;
    if (!LoadPictureIntoWindow(strPath)) {
        ReportUnloadablePicture({IDC_RECOGNIZE_CHAR});
        UpdateData();
        return false;
    }
    PlateCut cut;
    const CutResult result = CutPlate(m_pPixels.get(), m_nPicWidth, m_nPicHeight, cut, CutCharacterScore());
    if (result != CutResult::Ok) {
        RequestRepaint();
        UpdateData();
        Message(result == CutResult::NoCharacters ? msg::kNoPlateCharacters : msg::kNoPlateFound);
        return false;
    }
    auto classify = [this](const CutCharacter& character) {
        return ClassifyCutCharacter(*m_pMlp, character, m_pPatternBuf.get(), kPatternBufSize);
    };
    // The band's letters of a camera picture are a few pixels tall: how many
    // there are is settled by the listed code the network favours, and with
    // the syntax check they are read as that code, not letter by letter.
    const std::string strListed = ReadCountryCode(cut);
    for (const CutCharacter& c : cut.code) m_strCountryCode += classify(c);
    for (const CutCharacter& c : cut.registration) m_strRegistration += classify(c);
    if (m_controls.IsChecked(IDC_SYNTAX_CHECK)) {
        if (!strListed.empty()) m_strCountryCode = strListed;
        // A picture shows where the registration's groups part, which the
        // character pictures of a plate directory do not.
        MatchLookAlikesToGroups(m_strRegistration, cut.registrationGroups);
        CheckPlateSyntax(m_strCountryCode, m_strRegistration);
    }
    if (m_strCountryCode.empty()) m_strCountryCode = "n / a";
    m_bmpPicture = PlateCutOverview(m_bmpPicture, cut, kOverviewWidth, kOverviewHeight);
    RequestRepaint();
    UpdateData();
    return true;
}

CharacterScore CVelmorDlg::CutCharacterScore() {
    return ::CutCharacterScore(*m_pMlp, m_pPatternBuf.get(), kPatternBufSize);
}

std::string CVelmorDlg::ReadCountryCode(PlateCut& cut) {
    return ::ReadCountryCode(*m_pMlp, cut, m_pPatternBuf.get(), kPatternBufSize);
}
