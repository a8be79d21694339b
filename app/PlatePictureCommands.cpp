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
    std::optional<std::string> chosen = ChooseFileOrCancel(PlatePictureDialog(), {IDC_RECOGNIZE_CHAR});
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
    if (!LoadPlatePictureIntoWindow(strPath)) {
        UpdateData();
        return false;
    }
    PlateCut cut;
    PlateReading reading;
    const CutResult result = ReadPlateFromPixels(m_pPixels.get(), m_nPicWidth, m_nPicHeight,
                                                 m_controls.IsChecked(IDC_SYNTAX_CHECK), cut, reading);
    if (result != CutResult::Ok) {
        RequestRepaint();
        UpdateData();
        Message(result == CutResult::NoCharacters ? msg::kNoPlateCharacters : msg::kNoPlateFound);
        return false;
    }
    m_strCountryCode = std::move(reading.strCode);
    m_strRegistration = std::move(reading.strRegistration);
    if (m_strCountryCode.empty()) m_strCountryCode = "n / a";
    m_bmpPicture = PlateCutOverview(m_bmpPicture, cut, kOverviewWidth, kOverviewHeight);
    RequestRepaint();
    UpdateData();
    return true;
}

CutResult CVelmorDlg::ReadPlateFromPixels(const std::uint32_t* pPixels, int nWidth, int nHeight, bool bSyntaxCheck,
                                          PlateCut& cut, PlateReading& reading) {
    return ::ReadPlateFromPixels(*m_pMlp, pPixels, nWidth, nHeight, bSyntaxCheck, m_pPatternBuf.get(),
                                 kPatternBufSize, cut, reading);
}
