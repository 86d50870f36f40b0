// The tests' main: a QGuiApplication on the offscreen platform, as tessaly-plot runs, and "."
// as the decimal separator.
#include "data/numbers.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    tessaly::SetDecimalSeparator('.');
    return RUN_ALL_TESTS();
}
