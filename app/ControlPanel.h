#pragma once

#include <map>
#include <string>

class QImage;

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

    /// Paints the window now, while a long command holds the thread.
    virtual void PaintNow() = 0;

    virtual void SetWaitCursor(bool bWait) = 0;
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
