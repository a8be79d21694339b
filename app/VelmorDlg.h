#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include <QImage>

#include "ControlPanel.h"
#include "NetworkGroup.h"
#include "PlateCutter.h"
#include "PhotoReader.h"
#include "ReplacingFile.h"
#include "PlateReader.h"
#include "DirectoryListing.h"
#include "Prompts.h"
#include "WorkDirLock.h"
#include "TrainingCurve.h"
#include "mlp.h"

/// The main window's state and commands. It owns both networks, the shown
/// picture with its pixel copy, the texts of the static controls and the
/// working directory; it reaches its controls through a ControlPanel and its
/// modal prompts through Prompts, so the same commands run in the Qt window,
/// in the command-line tool and in tests.
class CVelmorDlg {
public:
    CVelmorDlg(ControlPanel& controls, Prompts& prompts);
    ~CVelmorDlg();

    CVelmorDlg(const CVelmorDlg&) = delete;
    CVelmorDlg& operator=(const CVelmorDlg&) = delete;

    /// Start-up: captures strWorkDir as the working directory, reads both
    /// network descriptions (showing their messages in order) and sets the
    /// initial states of the controls.
    bool OnInitDialog(const std::string& strWorkDir);

    /// Runs the command of a clicked control. Check boxes have already
    /// toggled themselves when this is called. A command on the working files
    /// takes the working directory's lock for its run; while another process
    /// holds it, the command says so and does not run.
    void OnCommand(int nId);

    // Commands, one per button or check box.
    void OnOpenPicture();         // 1000
    void OnInitNetwork();         // 1023
    void OnTrainNetwork();        // 1024
    void OnRecognizeChar();       // 1025
    void OnRandomWeights();       // 1026
    void OnTrainedWeights();      // 1027
    void OnConvertDirectory();    // 1030
    void OnClassifySamples();     // 1031
    void OnRecognizePlate();      // 1034
    void OnRecognizePlates();     // 1036
    void OnSyntaxCheck();         // 1037
    void OnInitMlp2();            // 1038
    void OnRandomFactors();       // 1039
    void OnTrainedFactors();      // 1040
    void OnTrainMlp2();           // 1041
    void OnRecognizeCharMlp2();   // 1042
    void OnClassifySamplesMlp2(); // 1043
    void OnReadPlatePicture();    // context menu "Raspoznaj tablicu sa slike..."
    /// A picture dropped on the window: read as a plate picture when the
    /// context menu's entry would be, otherwise a message says what to do.
    void OnPlatePictureDropped(const std::string& strPath);

    /// Reads the plate in one picture file: shows the picture, cuts its
    /// characters, classifies them into the country code and the
    /// registration (with the syntax check when 1037 is checked) and shows
    /// the picture with the cut characters. False, after a message, when the
    /// picture does not load or holds no plate or no characters.
    bool ReadPlatePicture(const std::string& strPath);

    /// Holds the working directory's lock from now until this object ends,
    /// waiting while another process holds it (onWait is called once before
    /// such a wait). Commands then run without taking it themselves. A result
    /// of Unavailable means the commands must not run.
    WorkDirLock::Result HoldWorkDirLock(const std::function<void()>& onWait) {
        return m_workDirLock.Acquire(m_strWorkDir, onWait);
    }

    /// Takes the lock of the weight sets of the MLP or MLP2, shared for
    /// loading or exclusive for putting a set in place, after completing a
    /// replacement of a set that a killed run left half done. False after a
    /// message naming velmor_lock or the commit record.
    bool LockWeightSets(WeightSetLock& lock, bool bMlp2, bool bExclusive);

    /// Loads a picture file into the shown picture and the pixel copy. When
    /// the file cannot be opened, says so and discards the shown picture.
    bool LoadPictureIntoWindow(const std::string& strPath);

    /// Loads a plate picture, in any format Qt reads, as LoadPictureIntoWindow
    /// loads a picture; after its message when it does not load.
    bool LoadPlatePictureIntoWindow(const std::string& strPath);

    /// The common reaction to a picture that did not load.
    void ReportUnloadablePicture(std::initializer_list<int> buttons);

    /// Writes the pixel copy as a pattern file; false when it cannot be written.
    bool WritePatternFile(const std::string& strPath) const;

    /// Runs step on every "*.bmp" entry of the directory holding strChosenPath
    /// that is not a directory, after showing the entry's path in static 1003.
    void WalkSampleDirectory(const std::string& strChosenPath, const std::function<void(const DirEntry&)>& step);

    /// Loads weight set nChoice (1 initial, 2 trained) into the MLP or MLP2.
    bool LoadWeightSet(int nChoice, bool bMlp2);

    /// A data file of the working directory.
    std::string WorkPath(const std::string& strName) const;

    /// The report of plate recognition in bulk, and the report of sample
    /// classification for the directory of a file chosen in its dialog.
    std::string PlateReportPath() const { return WorkPath("klasif_tablica.txt"); }
    std::string ClassificationReportPath(const std::string& strChosenPath) const {
        return WorkPath("klasifikacija/" + LastPathComponent(DirectoryOfPath(strChosenPath)) + ".txt");
    }

    // Read access for the shell, the command-line tool and tests.
    const std::string& PicturePath() const { return m_strPicturePath; }
    /// The status line: what the last command did (UTF-8).
    const std::string& StatusLine() const { return m_strStatusLine; }
    const std::string& CountryCode() const { return m_strCountryCode; }
    const std::string& Registration() const { return m_strRegistration; }
    const std::string& WorkDir() const { return m_strWorkDir; }
    const QImage& Picture() const { return m_bmpPicture; }
    int PicColumn() const { return m_nPicColumn; }
    CMlp& Mlp() { return *m_pMlp; }
    CMlp& Mlp2() { return *m_pMlp2; }

    /// The plates of a picture read with the main network, classifying as
    /// the plate commands do (see PhotoReader).
    PhotoReading ReadPlates(const std::uint32_t* pPixels, int nWidth, int nHeight, bool bSyntaxCheck);
    /// The plates of the last plate picture read, best first.
    const std::vector<FoundPlate>& LastPlates() const { return m_lastPlates; }
    /// The reader of plate pictures, made when first asked for.
    PhotoReader& Photos();

    /// What the last sample classification did.
    struct ClassificationOutcome {
        int nClassified = 0;                   ///< pictures that reached the network
        std::string strWorkingFileNotWritten;  ///< a working file that could not be written, or empty
        bool bReportWritten = false;
        bool bRefused = false;  ///< a device, pipe or socket in place of a file it writes: nothing was done
    };
    const ClassificationOutcome& LastClassification() const { return m_lastClassification; }

    /// What the last plate recognition in bulk did.
    struct PlateBatchOutcome {
        std::string strReport;                ///< the report's content, code page 1250, as computed
        std::vector<std::string> passedOver;  ///< pictures that did not load, so were left out of their plates
        bool bReportWritten = false;
    };
    const PlateBatchOutcome& LastPlateBatch() const { return m_lastPlateBatch; }

    using EpochReport = ::EpochReport;

    /// True from the first epoch of a training run until it has ended.
    bool IsTraining() const { return m_pRun != nullptr; }
    /// Ends the training run after its current epoch: the logs keep what was
    /// written, the trained weight files are not touched and the network
    /// gets back the weights it had before the run.
    void StopTraining();
    /// The window is being closed: true when it may close now. During a run
    /// the user is asked first; on Yes the run stops, and CloseAfterRun
    /// tells the window to close once it has ended.
    bool ConfirmClose();
    bool CloseAfterRun() const { return m_bCloseAfterRun; }
    /// True when the last training run ended by a stop.
    bool LastRunStopped() const { return m_bLastRunStopped; }
    /// True when the last run trained to its end but its weight set could
    /// not be written: the network holds the trained weights all the same.
    bool LastRunNotSaved() const { return m_bLastRunNotSaved; }

    /// Reads the curve of the MLP (or MLP2) back from its logs; false, with
    /// a message naming the log, when one is missing or no training log.
    bool ReadCurveFromLogs(bool bMlp2, TrainingCurve& curve);
    /// Called after every epoch of a training run, besides the status text.
    void SetEpochObserver(std::function<void(const EpochReport&)> observer) { m_epochObserver = std::move(observer); }

private:
    void RunCommand(int nId);
    void UpdateData();
    void ShowStatus(std::string strText);
    /// A message box, never under the wait cursor: the cursor goes while
    /// the box waits for the user and comes back after it.
    void Message(const std::string& strText);
    /// The same for a message about one file (Prompts::MessageAboutFile).
    void MessageAboutFile(const std::string& strText, const std::string& strPath);
    void SetWaitCursor(bool bWait);
    /// The message about a file that could not be written: a device, pipe
    /// or socket in its place is named as such.
    void ReportUnwritable(const ReplacingFile& file);
    /// True, after ReportUnwritable's message, when one of strPaths names
    /// something that is there but is not a regular file: a command checks
    /// its fixed files so before it writes anything.
    bool RefuseSpecialFiles(std::initializer_list<std::string> paths);
    void DiscardPicture();
    /// The shown picture is about to change: recognition is withdrawn until
    /// pixels_val.txt is written from the new one.
    void ForgetPatternFile();
    void RequestRepaint();
    std::string InitialDir();
    FileDialogRequest PictureDialog(const std::string& strTitle);
    /// The dialog for a plate picture: every format Qt reads.
    FileDialogRequest PlatePictureDialog();
    /// Shows a loaded picture and keeps its pixel copy.
    void ShowLoadedPicture(QImage picture);
    /// Shows the file dialog. When it is cancelled, the shown picture goes,
    /// the buttons are disabled, the texts refreshed, and nothing is returned.
    std::optional<std::string> ChooseFileOrCancel(const FileDialogRequest& request, std::initializer_list<int> buttons);
    CMlp& Network(const NetworkGroup& group) { return group.bMlp2 ? *m_pMlp2 : *m_pMlp; }
    void SetRecognizeButton(const NetworkGroup& group);

    void InitNetwork(const NetworkGroup& group);
    struct TrainingRun;
    void TrainNetwork(const NetworkGroup& group);
    /// Loads the samples and opens the logs; null, after its message, when it cannot.
    std::unique_ptr<TrainingRun> PrepareTraining(const NetworkGroup& group, const TrainingParameters& params);
    /// The epochs, away from the window's thread when there is a window.
    void RunEpochs(TrainingRun& run, const ShowOnWindow& show);
    void ShowEpoch(const std::string& strProgress, const EpochReport& report);
    void FinishTraining();
    /// Writes the trained weight set of the group's network as one pair; false,
    /// with its message and the old pair kept, when that fails.
    SaveStatus SaveTrainedSet(const NetworkGroup& group);
    /// The class of a pattern file by the group's network; MLP2 reads the
    /// pattern's projection, written to projekcija.txt first (-2 when that
    /// fails; pProjectionNotWritten, when given, tells whether projekcija.txt
    /// could not be written rather than the pattern read).
    int ClassifyPatternFile(const NetworkGroup& group, const std::string& strPattern,
                            bool* pProjectionNotWritten = nullptr);
    void RecognizeChar(const NetworkGroup& group);
    void ClassifySamples(const NetworkGroup& group);
    void ClassifyLoadedPicture(const std::string& strPictureName);
    /// Says so and returns true when the MLP holds no weights to read plates with.
    bool RefusePlatesWithoutWeights();
    /// Says what to do and returns true when no trained set is loaded for plate pictures.
    bool RefusePlatePictureWithoutWeights();

    ControlPanel& m_controls;
    Prompts& m_prompts;

    std::string m_strPicturePath;
    std::string m_strCountryCode;
    std::string m_strRegistration;
    std::string m_strWorkDir;
    std::string m_strStatusLine;
    QImage m_bmpPicture;
    std::unique_ptr<int[]> m_pPatternBuf;
    int m_nPicColumn = 1;
    std::unique_ptr<std::uint32_t[]> m_pPixels;
    int m_nPicHeight = 0;
    int m_nPicWidth = 0;
    bool m_bInitialDirSet = false;
    std::string m_strPlatePictureDir;  ///< where the last plate picture was chosen
    bool m_bWaitCursor = false;
    std::unique_ptr<CMlp> m_pMlp;
    std::unique_ptr<CMlp> m_pMlp2;
    std::unique_ptr<PhotoReader> m_pPhotoReader;
    std::vector<FoundPlate> m_lastPlates;
    std::function<void(const EpochReport&)> m_epochObserver;
    ClassificationOutcome m_lastClassification;
    PlateBatchOutcome m_lastPlateBatch;
    WorkDirLock m_workDirLock;
    std::unique_ptr<TrainingRun> m_pRun;
    bool m_bCloseAfterRun = false;
    bool m_bLastRunStopped = false;
    bool m_bPatternFileShown = false;  ///< pixels_val.txt holds the picture shown
    bool m_bLastRunNotSaved = false;
    bool m_bPictureTooLarge = false;
    bool m_bPictureNamed = false;  ///< the last picture that did not load was named by a message already  ///< the last picture refused promised more pixels than a picture may have
    bool m_bLockHeldForRun = false;  ///< the working directory's lock, taken for the running training
};
