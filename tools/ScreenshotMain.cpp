#include <cstdio>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "MainWindow.h"
#include "Prompts.h"

// Drives the real main window through one plate recognition and saves a
// picture of it. It runs on whatever display platform Qt is given (the
// screenshot script starts a virtual X server for it), in the working
// directory it is started from, which it changes as the window would.
// Usage: velmor-shot PLATE_PICTURE OUTPUT.png

namespace {

int Fail(const char* szWhat) {
    std::fprintf(stderr, "velmor-shot: %s\n", szWhat);
    return 1;
}

bool Click(MainWindow& window, int nId) {
    auto* pButton = window.findChild<QAbstractButton*>(QStringLiteral("control%1").arg(nId));
    if (!pButton || !pButton->isEnabled()) return false;
    QTest::mouseClick(pButton, Qt::LeftButton);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return Fail("usage: velmor-shot PLATE_PICTURE OUTPUT.png");
    const QString strOutput = QString::fromLocal8Bit(argv[2]);

    // The file dialog of the plate command is answered with the given picture.
    ScriptedPrompts prompts;
    prompts.AnswerFileDialog(std::filesystem::absolute(argv[1]).string());
    MainWindow window(prompts);
    window.Start(std::filesystem::current_path().string());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return Fail("the window was not shown");

    // Trained weight set, initialise, syntax check, recognise the plate.
    for (int nId : {1027, 1023, 1037, 1034}) {
        if (!Click(window, nId)) return Fail(qPrintable(QStringLiteral("control %1 is missing or disabled").arg(nId)));
        QTest::qWait(100);
    }
    for (const std::string& strMessage : prompts.Messages()) std::fprintf(stderr, "velmor-shot: message: %s\n", strMessage.c_str());
    if (!prompts.Messages().empty()) return Fail("the commands showed messages instead of a plate");

    QTest::qWait(300);
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull() || !shot.save(strOutput, "PNG")) return Fail("cannot grab or save the window");
    return 0;
}
