#pragma once

#include <map>

#include <QDialog>
#include <QImage>

#include "ControlPanel.h"
#include "VelmorDlg.h"

class QAbstractButton;
class QLabel;

/// The main window on Qt widgets: the controls of dialog 140 at their places,
/// the picture drawn at (50, 50), the about box. Every click goes to the
/// commands of CVelmorDlg, which reach the widgets back through ControlPanel.
class MainWindow : public QDialog, public ControlPanel {
    Q_OBJECT

public:
    explicit MainWindow(Prompts& prompts, QWidget* pParent = nullptr);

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

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    void BuildControls();
    QWidget* Control(int nId) const;

    CVelmorDlg m_dlg;
    std::map<int, QWidget*> m_controls;
    QImage m_picture;
    bool m_bWaitCursor = false;
    double m_fBaseUnitX = 6;
    int m_nBaseUnitY = 13;
};

/// The program's icon: a small registration plate.
QIcon VelmorIcon();
