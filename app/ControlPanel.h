#pragma once

#include <functional>
#include <map>
#include <string>

class QImage;

/// Progress of a training run, reported after every epoch.
struct EpochReport {
    int nEpoch;
    int nEpochLimit;
    float fMeanError;
    float fTestError;  ///< 1 until the first test
    bool bTested;      ///< a test ran in this epoch
    double fElapsedSeconds = 0;  ///< since the first epoch began
};

/// Runs a function on the window's thread and returns once it has run.
using ShowOnWindow = std::function<void(const std::function<void()>&)>;

/// What the main window's commands need of its controls: enabled, visible and
/// checked states, the three bound static texts, the picture area and the
/// cursor. The Qt window implements it with real widgets; the command-line
/// tool and logic tests use HeadlessPanel.
class ControlPanel {
public:
    virtual ~ControlPanel() = default;

    virtual void EnableControl(int nId, bool bEnable) = 0;
    virtual bool IsControlEnabled(int nId) const = 0;
    virtual void ShowControl(int nId, bool bShow) = 0;
    virtual bool IsControlVisible(int nId) const = 0;
    virtual void SetCheck(int nId, bool bChecked) = 0;
    virtual bool IsChecked(int nId) const = 0;

    /// Pushes the strings bound to the static texts 1003, 1032 and 1033 into
    /// them. strPicturePath is a native path or a plain ASCII status text;
    /// the two plate strings are code page 1250.
    virtual void SetStaticTexts(const std::string& strPicturePath, const std::string& strCountryCode,
                                const std::string& strRegistration) = 0;

    /// Asks for a repaint of the whole window with the given picture (null:
    /// none shown), served when the command has ended.
    virtual void RequestRepaint(const QImage* pPicture) = 0;

    /// Paints the status text (static 1003) now, so that each text a
    /// training run shows is seen, however fast the next one comes.
    virtual void PaintNow() = 0;

    virtual void SetWaitCursor(bool bWait) = 0;

    /// Runs work and then done. A window runs work on a thread of its own and
    /// keeps serving its input meanwhile; whatever work hands to its argument
    /// runs on the window's thread while work waits, and done runs there once
    /// work has returned. Without a window all of it runs here, in order.
    virtual void RunInBackground(std::function<void(const ShowOnWindow&)> work, std::function<void()> done) {
        work([](const std::function<void()>& fn) { fn(); });
        done();
    }

    /// The training curve: a run of the MLP (or MLP2) starts, shows an epoch,
    /// ends. Without a window there is no curve.
    virtual void TrainingStarted(bool /*bMlp2*/) {}
    virtual void EpochShown(const EpochReport& /*report*/) {}
    virtual void TrainingEnded() {}

    /// The status line at the foot of the window, beside the static texts:
    /// what the last command did. UTF-8; without a window nobody reads it.
    virtual void SetStatusLine(const std::string& /*strText*/) {}
};

/// Control states kept in memory, starting from the main window's template.
/// Without a window there is nothing to paint and no cursor: the texts and
/// the picture are read from CVelmorDlg itself.
class HeadlessPanel : public ControlPanel {
public:
    HeadlessPanel();

    void EnableControl(int nId, bool bEnable) override;
    bool IsControlEnabled(int nId) const override;
    void ShowControl(int nId, bool bShow) override;
    bool IsControlVisible(int nId) const override;
    void SetCheck(int nId, bool bChecked) override;
    bool IsChecked(int nId) const override;
    void SetStaticTexts(const std::string&, const std::string&, const std::string&) override {}
    void RequestRepaint(const QImage*) override {}
    void PaintNow() override {}
    void SetWaitCursor(bool) override {}

private:
    struct State {
        bool bEnabled = true;
        bool bVisible = true;
        bool bChecked = false;
    };
    std::map<int, State> m_states;
};
