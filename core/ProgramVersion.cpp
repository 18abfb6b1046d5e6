#include "core/ProgramVersion.h"

namespace ProgramVersion {

QString Text()
{
    return QString::number(FERLANE_VERSION_MAJOR) + QLatin1Char('.') + QString::number(FERLANE_VERSION_MINOR)
        + QString::number(FERLANE_VERSION_REVISION);
}

}  // namespace ProgramVersion
