/*
 * Runs a GoogleTest program under a QCoreApplication, after the environment defaults are set.
 */
#include <QCoreApplication>

#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setUpTestEnvironment();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
