#include <QApplication>

#include "TestEnvironment.h"

#include <gtest/gtest.h>

// For tests of fonts, colours and widgets (run with QT_QPA_PLATFORM=offscreen).
int main(int argc, char** argv)
{
    setUpTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
