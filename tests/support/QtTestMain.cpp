#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests run headless. Setting the platform here, before the
// application exists, also covers gtest_discover_tests' listing run.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
