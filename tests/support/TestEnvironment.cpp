/*
 * Fills in the display platform, data folder and test driver path through environment variables,
 * each only when it is unset.
 */
#include "TestEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

void setUpTestEnvironment()
{
    const auto setDefault = [](const char* name, const char* value) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, QByteArray(value));
    };
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("FERLANE_DATA_DIR", FERLANE_STAGED_DATA_DIR);
    setDefault("FERLANE_TESTDRIVER", FERLANE_TESTDRIVER_PATH);
}
