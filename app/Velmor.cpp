#include <cstdio>
#include <filesystem>
#include <system_error>

#include <QApplication>

#include "MainWindow.h"
#include "QtPrompts.h"

/// The application: runs the main window modally in the directory it was
/// started from and ends when the window closes.
class CVelmorApp {
public:
    int InitInstance(int argc, char** argv) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Velmor"));
        QApplication::setWindowIcon(VelmorIcon());

        std::error_code ec;
        const std::filesystem::path workDir = std::filesystem::current_path(ec);
        if (ec) {
            std::fprintf(stderr, "velmor: cannot read the current directory: %s\n", ec.message().c_str());
            return 1;
        }
        QtPrompts prompts;
        MainWindow window(prompts);
        prompts.SetParent(&window);
        window.Start(workDir.string());
        window.exec();
        return 0;
    }
};

int main(int argc, char** argv) { return CVelmorApp().InitInstance(argc, argv); }
