/*
 * Runs the main dialog's commands on top of a control panel and a prompt service. At start it
 * reads the two network descriptions and shows or disables controls to match. Each command that
 * touches the fixed working files first takes a lock on the working directory; a training run
 * keeps that lock until it ends. Opening a picture decodes it into m_bmpPicture, keeps a pixel
 * copy in m_pPixels, and writes that copy to pixels_val.txt, which recognition reads.
 * m_bPatternFileShown records whether that file still matches the picture on screen, and the
 * recognize buttons follow it.
 */
#include "VelmorDlg.h"

#include <cctype>
#include <fstream>
#include <utility>

#include "AnyFormatPicture.h"
#include "CharacterClasses.h"
#include "Cp1250.h"
#include "DialogTemplate.h"
#include "EnBitmap.h"
#include "Messages.h"
#include "PatternBuffer.h"
#include "PatternFile.h"
#include "ReplacingFile.h"
#include "StatusTexts.h"
#include "TrainingRun.h"

CVelmorDlg::CVelmorDlg(ControlPanel& controls, Prompts& prompts) : m_controls(controls), m_prompts(prompts) {}

CVelmorDlg::~CVelmorDlg() = default;

namespace {

// Every format the picture reader knows, in lower and upper case: the file
// dialog matches names by case, and cameras write .JPG.
std::string PlatePicturePatterns() {
    // Example: if the reader gives "*.jpg *.png", the result is "*.jpg *.png *.JPG *.PNG".
    const std::string strLower = AnyFormatPatterns();
    std::string strUpper = strLower;
    for (char& c : strUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return strLower + " " + strUpper;
}

// Reads a network description; the messages go out in the order they arise.
std::unique_ptr<CMlp> ReadNetwork(const std::string& strPath, const char* szMissingMessage, Prompts& prompts,
                                  bool& bOpened) {
    std::ifstream in = OpenForReading(strPath);
    // bOpened tells the caller whether the description file was there, apart from whether it
    // parsed.
    bOpened = in.is_open();
    if (!bOpened) {
        prompts.Message(szMissingMessage);
        // A missing file still yields an empty network, so the caller always gets a non-null
        // pointer.
        return std::make_unique<CMlp>();
    }
    DescriptionStatus status = DescriptionStatus::Ok;
    auto pNet = std::make_unique<CMlp>(in, status);
    // A read error and a missing layer list each get their own message, read error first.
    if (status == DescriptionStatus::ReadError) prompts.Message(msg::kDescriptionReadError);
    if (status == DescriptionStatus::NoLayers) prompts.Message(msg::kDescriptionNoLayers);
    return pNet;
}

}  // namespace

bool CVelmorDlg::OnInitDialog(const std::string& strWorkDir) {
    UpdateData();
    m_nPicColumn = 1;
    m_bInitialDirSet = false;
    m_strWorkDir = strWorkDir;

    bool bOpened = false;
    // The status hint depends on this first bOpened, so it is shown before the same flag is reused
    // for mlp2_s.txt below.
    m_pMlp = ReadNetwork(WorkPath("mlp_s"), msg::kMlpDescriptionMissing, m_prompts, bOpened);
    ShowStatus(status::StartHint(bOpened));
    if (!bOpened) {
        for (int nId : {IDC_INIT_NETWORK, IDC_RANDOM_WEIGHTS, IDC_TRAINED_WEIGHTS}) m_controls.EnableControl(nId, false);
    }

    // kPatternBufSize ints, allocated once and kept for the dialog's lifetime.
    m_pPatternBuf = std::make_unique<int[]>(kPatternBufSize);

    // The second network's controls appear only when cntrl.txt exists and can be read in the
    // working directory.
    if (CanOpenForReading(WorkPath("cntrl.txt"))) {
        for (int nId : {IDC_MLP2_GROUP, IDC_INIT_MLP2, IDC_RANDOM_FACTORS, IDC_TRAINED_FACTORS, IDC_TRAIN_MLP2,
                        IDC_RECOGNIZE_CHAR_MLP2, IDC_CLASSIFY_MLP2})
            m_controls.ShowControl(nId, true);
    }

    m_pMlp2 = ReadNetwork(WorkPath("mlp2_s.txt"), msg::kMlp2DescriptionMissing, m_prompts, bOpened);
    if (!bOpened) {
        for (int nId : {IDC_INIT_MLP2, IDC_RANDOM_FACTORS, IDC_TRAINED_FACTORS}) m_controls.EnableControl(nId, false);
    }
    return true;
}

namespace {

// Commands that write or read the fixed working files, or write the training
// logs and the trained weight set: one process at a time per working directory.
bool UsesWorkingFiles(int nId) {
    switch (nId) {
    case IDC_OPEN_PICTURE:
    case IDC_TRAIN_NETWORK:
    case IDC_RECOGNIZE_CHAR:
    case IDC_CLASSIFY_SAMPLES:
    case IDC_TRAIN_MLP2:
    case IDC_RECOGNIZE_CHAR_MLP2:
    case IDC_CLASSIFY_MLP2:
    case IDC_RECOGNIZE_PLATES: return true;
    default: return false;
    }
}

}  // namespace

void CVelmorDlg::OnCommand(int nId) {
    bool bLocked = false;
    // A lock already held, as during a training run, lets further commands through without taking
    // it again.
    if (UsesWorkingFiles(nId) && !m_workDirLock.IsHeld()) {
        switch (m_workDirLock.TryAcquire(m_strWorkDir)) {
        case WorkDirLock::Result::Busy: Message(msg::kWorkDirBusy); return;
        case WorkDirLock::Result::Held: bLocked = true; break;
        // bLocked stays false, so nothing is released after the command.
        case WorkDirLock::Result::NotNeeded: break;  // nothing can be written there by anyone
        case WorkDirLock::Result::Unavailable:
            MessageAboutFile(msg::kLockUnavailable, WorkDirLock::PathIn(m_strWorkDir));
            return;
        }
    }
    // Runs only once the lock is held or not needed; Busy and Unavailable return above without
    // running anything.
    RunCommand(nId);
    // A training run goes on after its click; it lets the lock go when it ends.
    if (bLocked && m_pRun)
        m_bLockHeldForRun = true;
    else if (bLocked)
        m_workDirLock.Release();
}

void CVelmorDlg::RunCommand(int nId) {
    // Ids not listed here are ignored; IDC_RECOGNIZE_PLATE and IDC_STOP_TRAINING run without the
    // directory lock, since UsesWorkingFiles leaves them out.
    switch (nId) {
    case IDC_OPEN_PICTURE: OnOpenPicture(); break;
    case IDC_INIT_NETWORK: OnInitNetwork(); break;
    case IDC_TRAIN_NETWORK: OnTrainNetwork(); break;
    case IDC_RECOGNIZE_CHAR: OnRecognizeChar(); break;
    case IDC_RANDOM_WEIGHTS: OnRandomWeights(); break;
    case IDC_TRAINED_WEIGHTS: OnTrainedWeights(); break;
    case IDC_CONVERT: OnConvertDirectory(); break;
    case IDC_CLASSIFY_SAMPLES: OnClassifySamples(); break;
    case IDC_RECOGNIZE_PLATE: OnRecognizePlate(); break;
    case IDC_RECOGNIZE_PLATES: OnRecognizePlates(); break;
    case IDC_SYNTAX_CHECK: OnSyntaxCheck(); break;
    case IDC_INIT_MLP2: OnInitMlp2(); break;
    case IDC_RANDOM_FACTORS: OnRandomFactors(); break;
    case IDC_TRAINED_FACTORS: OnTrainedFactors(); break;
    case IDC_TRAIN_MLP2: OnTrainMlp2(); break;
    case IDC_RECOGNIZE_CHAR_MLP2: OnRecognizeCharMlp2(); break;
    case IDC_CLASSIFY_MLP2: OnClassifySamplesMlp2(); break;
    case IDC_STOP_TRAINING: StopTraining(); break;
    default: break;
    }
}

// Plain joining: "/w" and "mlp_s" give "/w/mlp_s"; strName may hold a subdirectory, as
// "konverzija/a.txt".
std::string CVelmorDlg::WorkPath(const std::string& strName) const { return m_strWorkDir + "/" + strName; }

void CVelmorDlg::UpdateData() { m_controls.SetStaticTexts(m_strPicturePath, m_strCountryCode, m_strRegistration); }

void CVelmorDlg::ShowStatus(std::string strText) {
    m_strStatusLine = std::move(strText);
    m_controls.SetStatusLine(m_strStatusLine);
}

void CVelmorDlg::Message(const std::string& strText) {
    // The busy cursor is lifted while the modal message waits for the user and then put back as it
    // was.
    const bool bWaiting = m_bWaitCursor;
    SetWaitCursor(false);
    m_prompts.Message(strText);
    SetWaitCursor(bWaiting);
}

void CVelmorDlg::MessageAboutFile(const std::string& strText, const std::string& strPath) {
    const bool bWaiting = m_bWaitCursor;
    SetWaitCursor(false);
    m_prompts.MessageAboutFile(strText, strPath);
    SetWaitCursor(bWaiting);
}

void CVelmorDlg::ReportUnwritable(const ReplacingFile& file) {
    // A path that exists but is not a regular file gets the path on a line of its own; any other
    // error gets the shorter "not written" message.
    if (file.Error() == kNotRegularFile)
        Message(std::string(msg::kNotARegularFile) + "\n" + Utf8ToCp1250(file.Path()));
    else
        Message(msg::kFileNotWritten + Utf8ToCp1250(file.Path()));
}

bool CVelmorDlg::RefuseSpecialFiles(std::initializer_list<std::string> paths) {
    for (const std::string& strPath : paths) {
        // Stops at the first special file, so at most one message is shown; true means the caller
        // must not go on.
        if (SpecialFileError(strPath) == 0) continue;
        Message(std::string(msg::kNotARegularFile) + "\n" + Utf8ToCp1250(strPath));
        return true;
    }
    return false;
}

void CVelmorDlg::SetWaitCursor(bool bWait) {
    // Skips the panel call when the cursor already has that state, so Message can restore it
    // without extra calls.
    if (bWait == m_bWaitCursor) return;
    m_bWaitCursor = bWait;
    m_controls.SetWaitCursor(bWait);
}

void CVelmorDlg::DiscardPicture() {
    m_bmpPicture = QImage();
    ForgetPatternFile();
    m_controls.RequestRepaint(nullptr);
}

// Recognition reads pixels_val.txt, so it may only be offered while that file
// holds the picture on screen: any other picture shown, or none, withdraws it
// until a picture is opened again.
void CVelmorDlg::ForgetPatternFile() {
    m_bPatternFileShown = false;
    m_controls.EnableControl(IDC_RECOGNIZE_CHAR, false);
    m_controls.EnableControl(IDC_RECOGNIZE_CHAR_MLP2, false);
}

void CVelmorDlg::RequestRepaint() { m_controls.RequestRepaint(&m_bmpPicture); }

FileDialogRequest CVelmorDlg::PictureDialog(const std::string& strTitle) {
    FileDialogRequest request{strTitle,
                              {{"Bitmap picture (*.bmp)", "*.bmp"},
                               {"JPEG picture (*.jpg)", "*.jpg"},
                               {"Text files (*.txt)", "*.txt"},
                               {"All files", "*.*"}},
                              {}};
    request.strInitialDir = InitialDir();
    return request;
}

FileDialogRequest CVelmorDlg::PlatePictureDialog() {
    FileDialogRequest request{msg::kPlatePictureTitle, {{"Slike", PlatePicturePatterns()}, {"Sve datoteke", "*.*"}}, {}};
    // The plate pictures of one session usually lie together: the dialog
    // opens where the last one was chosen.
    request.strInitialDir = InitialDir();
    // After the first call, InitialDir is empty and the last plate directory, when set, decides
    // alone.
    if (!m_strPlatePictureDir.empty()) request.strInitialDir = m_strPlatePictureDir;
    return request;
}

std::string CVelmorDlg::InitialDir() {
    // Only the first dialog gets the working directory; every later call returns an empty string.
    if (m_bInitialDirSet) return {};
    m_bInitialDirSet = true;
    return m_strWorkDir;
}

bool CVelmorDlg::LoadPictureIntoWindow(const std::string& strPath) {
    m_bPictureNamed = false;
    // A file that cannot be read is reported here by name; m_bPictureNamed then tells
    // ReportUnloadablePicture not to name it again.
    if (const int nError = ReadableFileError(strPath)) {
        MessageAboutFile(msg::FileOpenError(nError), strPath);
        m_bPictureNamed = true;
        DiscardPicture();
    }
    CEnBitmap loader;
    const bool bLoaded = loader.LoadFromFile(strPath, 0);
    // Kept for ReportUnloadablePicture, which chooses between the too-large and unsupported
    // messages from it.
    m_bPictureTooLarge = loader.RefusedAsTooLarge();
    if (!bLoaded) return false;
    ShowLoadedPicture(loader.Detach());
    return true;
}

bool CVelmorDlg::LoadPlatePictureIntoWindow(const std::string& strPath) {
    // Unlike LoadPictureIntoWindow, this reports every failure itself and clears the path, so
    // callers need no ReportUnloadablePicture.
    if (const int nError = ReadableFileError(strPath)) {
        MessageAboutFile(msg::FileOpenError(nError), strPath);
        DiscardPicture();
        m_strPicturePath.clear();
        return false;
    }
    QImage picture;
    switch (LoadAnyFormatPicture(strPath, picture)) {
    case PictureLoad::Ok:
        ShowLoadedPicture(std::move(picture));
        return true;
    case PictureLoad::TooLarge:
        Message(msg::kPictureTooLarge);
        break;
    case PictureLoad::Unreadable:
    case PictureLoad::NotAPicture:
        Message(msg::kUnreadablePicture);
        break;
    }
    DiscardPicture();
    m_strPicturePath.clear();
    return false;
}

void CVelmorDlg::ShowLoadedPicture(QImage picture) {
    // pixels_val.txt still holds the previous picture, so recognition is withdrawn until the
    // caller writes the new one.
    ForgetPatternFile();
    m_bmpPicture = std::move(picture);
    // WritePatternFile works from this copy and its width and height, not from the QImage.
    m_pPixels = MakePixelCopy(m_bmpPicture);
    m_nPicWidth = m_bmpPicture.width();
    m_nPicHeight = m_bmpPicture.height();
}

void CVelmorDlg::ReportUnloadablePicture(std::initializer_list<int> buttons) {
    DiscardPicture();
    const char* szText = m_bPictureTooLarge ? msg::kPictureTooLarge : msg::kUnsupportedPicture;
    // The too-large flag is cleared once used, so a later unsupported file gets the right message.
    m_bPictureTooLarge = false;
    // The file is named once: by the message that it does not open, or by this one.
    if (m_strPicturePath.empty() || std::exchange(m_bPictureNamed, false))
        Message(szText);
    else
        MessageAboutFile(szText, m_strPicturePath);
    // The given buttons are disabled after the message, and the path is cleared last so the
    // message above can still name it.
    for (int nId : buttons) m_controls.EnableControl(nId, false);
    m_strPicturePath.clear();
}

bool CVelmorDlg::WritePatternFile(const std::string& strPath) const {
    // Before any picture has loaded there are no pixels, and nothing is written.
    if (!m_pPixels) return false;
    return ::WritePatternFile(strPath, m_pPixels.get(), m_nPicWidth, m_nPicHeight);
}

void CVelmorDlg::WalkSampleDirectory(const std::string& strChosenPath,
                                     const std::function<void(const DirEntry&)>& step) {
    for (const DirEntry& entry : ListDirectory(DirectoryOfPath(strChosenPath), "*.bmp")) {
        // Every .bmp entry, directories included, is set as the current path and shown before
        // directories are skipped; step reads the file through m_strPicturePath.
        m_strPicturePath = entry.strPath;
        UpdateData();
        if (entry.bDirectory) continue;
        step(entry);
    }
}

void CVelmorDlg::SetRecognizeButton(const NetworkGroup& group) {
    // Enabled only while pixels_val.txt holds the shown picture, the group's train control is
    // disabled, and its network is wired.
    m_controls.EnableControl(group.nRecognizeId, m_bPatternFileShown && !m_controls.IsControlEnabled(group.nTrainId) &&
                                                     Network(group).IsWired());
}

std::optional<std::string> CVelmorDlg::ChooseFileOrCancel(const FileDialogRequest& request,
                                                          std::initializer_list<int> buttons) {
    std::optional<std::string> chosen = m_prompts.OpenFile(request);
    // A cancel clears the picture, the path and the given buttons, so no command runs on a stale
    // picture.
    if (!chosen) {
        m_strPicturePath.clear();
        DiscardPicture();
        for (int nId : buttons) m_controls.EnableControl(nId, false);
        UpdateData();
        ShowStatus(status::DialogCancelled());
    }
    return chosen;
}

void CVelmorDlg::OnOpenPicture() {
    std::optional<std::string> chosen =
        ChooseFileOrCancel(PictureDialog(msg::kOpenPictureTitle), {IDC_RECOGNIZE_CHAR, IDC_RECOGNIZE_CHAR_MLP2});
    if (!chosen) return;
    m_strPicturePath = *chosen;
    if (!LoadPictureIntoWindow(m_strPicturePath)) {
        ReportUnloadablePicture({IDC_RECOGNIZE_CHAR, IDC_RECOGNIZE_CHAR_MLP2});
        ShowStatus(status::PictureNotOpened(*chosen));
    } else {
        const std::string strPattern = WorkPath("pixels_val.txt");
        // Recognize buttons are offered only after the pattern file matches the new picture; the
        // status says whether either button ended up enabled.
        if (WritePatternFile(strPattern)) {
            m_bPatternFileShown = true;
            SetRecognizeButton(kMlpGroup);
            SetRecognizeButton(kMlp2Group);
            ShowStatus(status::PictureOpened(*chosen, strPattern,
                                             m_controls.IsControlEnabled(IDC_RECOGNIZE_CHAR) ||
                                                 m_controls.IsControlEnabled(IDC_RECOGNIZE_CHAR_MLP2)));
        } else {
            // The file still holds the picture before, which is no longer shown.
            Message(msg::kPixelsValNotWritten);
            // An empty pattern path and false tell the status line that recognition is not
            // offered.
            ShowStatus(status::PictureOpened(*chosen, {}, false));
        }
        RequestRepaint();
    }
    UpdateData();
}

void CVelmorDlg::OnConvertDirectory() {
    std::optional<std::string> chosen =
        ChooseFileOrCancel(PictureDialog(msg::kDirectoryDialogTitle), {IDC_RECOGNIZE_CHAR});
    if (!chosen) return;
    SetWaitCursor(true);
    // Counts only pictures whose pattern file was written; failed loads and failed writes are
    // reported and not counted.
    int nConverted = 0;
    WalkSampleDirectory(*chosen, [this, &nConverted](const DirEntry& entry) {
        if (LoadPictureIntoWindow(m_strPicturePath)) {
            // Each sample "a.bmp" becomes konverzija/a.txt under the working directory.
            const std::string strPattern = WorkPath("konverzija/" + TitleOfName(entry.strName) + ".txt");
            if (WritePatternFile(strPattern)) {
                SetRecognizeButton(kMlpGroup);
                ++nConverted;
            } else {
                MessageAboutFile(msg::kFileNotOpened, strPattern);
            }
            RequestRepaint();
        } else {
            ReportUnloadablePicture({IDC_RECOGNIZE_CHAR});
        }
        // Cleared after each entry so a later failure message cannot name this file.
        m_strPicturePath.clear();
    });
    UpdateData();
    // The status reports the count and the output directory, also when nothing was converted.
    ShowStatus(status::Converted(nConverted, WorkPath("konverzija")));
    SetWaitCursor(false);
}
