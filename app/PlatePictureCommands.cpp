// Reading a plate from one picture of the whole plate: the picture is cut
// into character pictures, which are classified as the plate commands
// classify the pictures of a plate directory.

#include "Cp1250.h"
#include "DialogTemplate.h"
#include "Messages.h"
#include "PatternBuffer.h"
#include "PlatePicture.h"
#include "StatusTexts.h"
#include "VelmorDlg.h"

bool CVelmorDlg::RefusePlatePictureWithoutWeights() {
    // The entry reads with the trained set, as "Raspoznaj tablicu" does: the
    // user is told how to load it rather than meeting a dead control.
    if (m_controls.IsControlEnabled(IDC_RECOGNIZE_PLATE)) return false;
    Message(msg::kPlatePictureNeedsTrainedWeights);
    ShowStatus(status::PlatePictureNeedsWeights());
    return true;
}

void CVelmorDlg::OnReadPlatePicture() {
    if (IsTraining() || RefusePlatePictureWithoutWeights()) return;
    m_controls.EnableControl(IDC_RECOGNIZE_CHAR, false);
    FileDialogRequest request = PlatePictureDialog();
    std::optional<std::string> chosen = ChooseFileOrCancel(request, {IDC_RECOGNIZE_CHAR});
    if (!chosen) return;
    m_strPlatePictureDir = DirectoryOfPath(*chosen);
    SetWaitCursor(true);
    ReadPlatePicture(*chosen);
    SetWaitCursor(false);
}

void CVelmorDlg::OnPlatePictureDropped(const std::string& strPath) {
    if (IsTraining() || RefusePlatePictureWithoutWeights()) return;
    SetWaitCursor(true);
    ReadPlatePicture(strPath);
    SetWaitCursor(false);
}

bool CVelmorDlg::ReadPlatePicture(const std::string& strPath) {
    m_controls.EnableControl(IDC_RECOGNIZE_CHAR, false);
    m_strCountryCode.clear();
    m_strRegistration.clear();
    m_strPicturePath = strPath;
    if (!LoadPlatePictureIntoWindow(strPath)) {
        UpdateData();
        ShowStatus(status::PictureNotOpened(strPath));
        return false;
    }
    PhotoReading photo = ReadPlates(m_pPixels.get(), m_nPicWidth, m_nPicHeight, m_controls.IsChecked(IDC_SYNTAX_CHECK));
    m_lastPlates = std::move(photo.plates);
    if (photo.result != CutResult::Ok) {
        RequestRepaint();
        UpdateData();
        ShowStatus(status::PlatePictureRead(strPath, {}));
        Message(photo.result == CutResult::NoCharacters ? msg::kNoPlateCharacters : msg::kNoPlateFound);
        return false;
    }
    const FoundPlate& best = m_lastPlates.front();
    m_strCountryCode = best.reading.strCode;
    m_strRegistration = best.reading.strRegistration;
    if (m_strCountryCode.empty()) m_strCountryCode = "n / a";
    const PlateCut& cut = best.cut;
    m_bmpPicture = PlateCutOverview(m_bmpPicture, cut, kOverviewWidth, kOverviewHeight);
    RequestRepaint();
    UpdateData();
    ShowStatus(status::PlatePictureRead(strPath, Cp1250ToUtf8(m_strCountryCode + " " + m_strRegistration)));
    return true;
}

PhotoReading CVelmorDlg::ReadPlates(const std::uint32_t* pPixels, int nWidth, int nHeight, bool bSyntaxCheck) {
    return Photos().ReadPlates(pPixels, nWidth, nHeight, bSyntaxCheck);
}

PhotoReader& CVelmorDlg::Photos() {
    // One reader serves every picture, keeping its buffers between them.
    if (!m_pPhotoReader) m_pPhotoReader = std::make_unique<PhotoReader>(*m_pMlp, m_pPatternBuf.get(), kPatternBufSize);
    return *m_pPhotoReader;
}
