// Reading a plate from one picture of the whole plate: the picture is cut
// into character pictures, which are classified as the plate commands
// classify the pictures of a plate directory.

#include "DialogTemplate.h"
#include "Messages.h"
#include "PatternBuffer.h"
#include "PlatePicture.h"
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
    PlateReading reading = ReadCutPlate(*m_pMlp, cut, m_controls.IsChecked(IDC_SYNTAX_CHECK), m_pPatternBuf.get(),
                                        kPatternBufSize);
    m_strCountryCode = std::move(reading.strCode);
    m_strRegistration = std::move(reading.strRegistration);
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
