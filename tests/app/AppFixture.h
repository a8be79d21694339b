#pragma once

#include <memory>
#include <string>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "ControlPanel.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "TestFiles.h"

/// A working directory in a temporary folder and the main window on it: real
/// widgets (offscreen) with prompts answered from a script.
class AppTest : public ::testing::Test {
protected:
    // Every test: no message box or dialog came up under the wait cursor.
    void TearDown() override { EXPECT_EQ(m_prompts.ShownUnderWaitCursor(), std::vector<std::string>{}); }

    /// A working directory with both descriptions of small networks.
    void WriteDescriptions(const std::string& strMlp = "#3\n4\n3\n38\n", const std::string& strMlp2 = "#3\n52\n4\n10\n") {
        WriteFile(m_dir / "mlp_s", strMlp);
        WriteFile(m_dir / "mlp2_s.txt", strMlp2);
    }

    /// Builds the window and runs start-up on the working directory.
    MainWindow& Start() {
        m_prompts.WatchWaitCursor([] { return QApplication::overrideCursor() != nullptr; });
        m_pWindow = std::make_unique<MainWindow>(m_prompts);
        m_pWindow->Start(m_dir.Path().string());
        m_pWindow->show();
        m_pWindow->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
        return *m_pWindow;
    }

    /// Clicks a control as the user does: only enabled, visible controls react.
    void Click(int nId) {
        QWidget* pWidget = m_pWindow->findChild<QWidget*>(QStringLiteral("control%1").arg(nId));
        ASSERT_NE(pWidget, nullptr) << "no control " << nId;
        ClickWidget(pWidget);
    }

    static void ClickWidget(QWidget* pWidget) {
        if (!pWidget->isVisible() || !pWidget->isEnabled()) return;
        QTest::mouseClick(pWidget, Qt::LeftButton);
    }

    MainWindow& Window() { return *m_pWindow; }
    CVelmorDlg& Dlg() { return m_pWindow->Dlg(); }

    TempDir m_dir;
    ScriptedPrompts m_prompts;
    std::unique_ptr<MainWindow> m_pWindow;
};
