#include <cstdio>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "MainWindow.h"
#include "Prompts.h"
#include "TrainingCurveWindow.h"

// Drives the real main window through one plate recognition, or through the
// demo's training of MLP2, and saves a picture of the window or of the
// training curve. It runs on whatever display platform Qt is given (the
// screenshot script starts a virtual X server for it), in the working
// directory it is started from, which it changes as the window would.
// Usage: velmor-shot PLATE_PICTURE OUTPUT.png     (a plate directory's picture)
//        velmor-shot --photo PICTURE OUTPUT.png  (a photo or crop, "Tablica sa slike...")
//        velmor-shot --curve OUTPUT.png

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

bool Save(QWidget& widget, const QString& strOutput) {
    QTest::qWait(300);
    const QPixmap shot = widget.screen()->grabWindow(widget.winId());
    return !shot.isNull() && shot.save(strOutput, "PNG");
}

void PrintMessages(const ScriptedPrompts& prompts) {
    for (const std::string& strMessage : prompts.Messages())
        std::fprintf(stderr, "velmor-shot: message: %s\n", strMessage.c_str());
}

// MLP2 trained from its initial weights as the demo was (README), with the
// curve growing beside the window; the curve is saved when the run has ended.
int ShootCurve(const QString& strOutput) {
    ScriptedPrompts prompts;
    TrainingParameters params;
    params.m_nSamplesPerChar = 20;
    params.m_nEpochs = 2000;
    params.m_fLearningRate = 0.1f;
    params.m_fMomentum = 0.5f;
    prompts.AnswerParameters(params);
    MainWindow window(prompts);
    window.Start(std::filesystem::current_path().string());
    window.move(0, 0);  // room for the curve beside it
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return Fail("the window was not shown");
    QSignalSpy finished(&window, &MainWindow::TrainingFinished);
    for (int nId : {1039, 1038, 1041}) {
        if (!Click(window, nId)) return Fail(qPrintable(QStringLiteral("control %1 is missing or disabled").arg(nId)));
        QTest::qWait(100);
    }
    if (!window.Dlg().IsTraining() && finished.isEmpty()) {
        PrintMessages(prompts);
        return Fail("the training did not start");
    }
    if (finished.isEmpty() && !finished.wait(600000)) return Fail("the training did not end within ten minutes");
    PrintMessages(prompts);
    if (!prompts.Messages().empty()) return Fail("the training showed messages");
    if (!Save(window.CurveWindow(), strOutput)) return Fail("cannot grab or save the curve");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool bPhoto = argc == 4 && std::string(argv[1]) == "--photo";
    if (argc != 3 && !bPhoto)
        return Fail("usage: velmor-shot PLATE_PICTURE OUTPUT.png | velmor-shot --photo PICTURE OUTPUT.png | "
                    "velmor-shot --curve OUTPUT.png");
    const QString strOutput = QString::fromLocal8Bit(argv[argc - 1]);
    if (std::string(argv[1]) == "--curve") return ShootCurve(strOutput);

    // The file dialog of the plate command is answered with the given picture.
    ScriptedPrompts prompts;
    prompts.AnswerFileDialog(std::filesystem::absolute(argv[argc - 2]).string());
    MainWindow window(prompts);
    window.Start(std::filesystem::current_path().string());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return Fail("the window was not shown");

    // Trained weight set, initialise, syntax check, recognise the plate of
    // a directory (1034) or of a picture (1046).
    for (int nId : {1027, 1023, 1037, bPhoto ? 1046 : 1034}) {
        if (!Click(window, nId)) return Fail(qPrintable(QStringLiteral("control %1 is missing or disabled").arg(nId)));
        QTest::qWait(100);
    }
    PrintMessages(prompts);
    if (!prompts.Messages().empty()) return Fail("the commands showed messages instead of a plate");
    if (!Save(window, strOutput)) return Fail("cannot grab or save the window");
    return 0;
}
