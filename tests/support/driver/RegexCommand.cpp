#include "DriverCommand.h"
static int runRegex(const QStringList&) { return 2; }
static const DriverCommand registered("regex", runRegex);
