#pragma once

#include <QString>

// The program version text: major version, ".", minor version and revision, each a decimal
// number without leading zeros and no point between the last two (file version 1.2.0.4 gives
// "1.24"). The main program and the updater share it.
namespace ProgramVersion {
QString Text();
}
