#pragma once

#include <map>
#include <memory>
#include <thread>

#include <QDialog>
#include <QImage>

#include "ControlPanel.h"
#include "VelmorDlg.h"

class QAbstractButton;
class QLabel;
class QMenu;
class TrainingCurveWindow;

/// The main window on Qt widgets: the controls of dialog 140 at their places,
/// the picture drawn at (50, 50), the about box. Every click goes to the
/// commands of CVelmorDlg, which reach the widgets back through ControlPanel.
class MainWindow : public QDialog, public ControlPanel {
    Q_OBJECT

public:
    explicit MainWindow(Prompts& prompts, QWidget* pParent = nullptr);
    /// Waits for a training run's current epoch to end, not for the run.
    ~MainWindow() override;

    /// Start-up of the commands' state; messages appear before the window shows.
    bool Start(const std::string& strWorkDir) { return m_dlg.OnInitDialog(strWorkDir); }

    CVelmorDlg& Dlg() { return m_dlg; }
    bool WaitCursorShown() const { return m_bWaitCursor; }

    /// Opens the about box (dialog 100) modally.
    void ShowAbout();

    /// Converts dialog units into pixels by the metrics of the window's font,
    /// as dialog templates are laid out, the unit across widened where a
    /// caption would not fit its control otherwise.
    QRect DialogUnitsToPixels(int x, int y, int cx, int cy) const;

    void EnableControl(int nId, bool bEnable) override;
    bool IsControlEnabled(int nId) const override;
    void ShowControl(int nId, bool bShow) override;
    bool IsControlVisible(int nId) const override;
    void SetCheck(int nId, bool bChecked) override;
    bool IsChecked(int nId) const override;
    void SetStaticTexts(const std::string& strPicturePath, const std::string& strCountryCode,
                        const std::string& strRegistration) override;
    void RequestRepaint(const QImage* pPicture) override;
    void PaintNow() override;
    void SetWaitCursor(bool bWait) override;
    void RunInBackground(std::function<void(const ShowOnWindow&)> work, std::function<void()> done) override;
    void TrainingStarted(bool bMlp2) override;
    void EpochShown(const EpochReport& report) override;
    void TrainingEnded() override;
    void SetStatusLine(const std::string& strText) override;

    /// The status line's whole text (the line itself may elide a long path).
    QString StatusLineText() const;
    /// Opens the context menu at the focused control (Shift+F10, the Menu key).
    void ShowContextMenuFromKeyboard();

    /// The context menu: the about box and the training curves.
    std::unique_ptr<QMenu> ContextMenu();
    /// The window of the training curve (created with the main window).
    TrainingCurveWindow& CurveWindow() { return *m_pCurve; }
    /// Shows the curve of the MLP (or MLP2) read back from its logs.
    void ShowCurveFromLogs(bool bMlp2);

    /// Escape: during a training run it stops the run, else it closes the window.
    void reject() override;

signals:
    /// A training run has ended and its results are in place.
    void TrainingFinished();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    struct Handshake;
    void BuildControls();
    QWidget* Control(int nId) const;
    QRect ControlFreeArea() const;
    void BuildStatusLine();
    void RefreshToolTips();

    CVelmorDlg m_dlg;
    std::map<int, QWidget*> m_controls;
    QImage m_picture;
    bool m_bWaitCursor = false;
    double m_fBaseUnitX = 6;
    int m_nBaseUnitY = 13;
    TrainingCurveWindow* m_pCurve = nullptr;
    QLabel* m_pStatusLine = nullptr;
    QString m_strStatusLine;
    bool m_bTraining = false;  ///< between TrainingStarted and TrainingEnded
    std::thread m_worker;
    std::shared_ptr<Handshake> m_pHandshake;
};

/// The program's icon: a small registration plate.
QIcon VelmorIcon();
