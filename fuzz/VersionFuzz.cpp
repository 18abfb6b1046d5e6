// The update site's version text ("fl/version.txt") against the running version, the lowest
// version a module or a catalogue entry asks for, and the note the updater leaves for the next
// start ("update.result"). Input: the site's text, NUL, the running version's text, NUL, the
// note. Versions compare as an order: never each newer than the other.
#include "FuzzSupport.h"

#include "core/ProgramVersion.h"
#include "update/ProgramUpdate.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QList<QByteArray> pieces = fuzz::split(data, size, 3);
    const QString site = QString::fromLatin1(pieces[0]);
    const QString running = QString::fromUtf8(pieces[1]);
    const auto parts = ProgramVersion::Read(site);
    if (parts && (parts->major < 0 || parts->minor < 0 || parts->revision < 0 || parts->revision > 9))
        std::abort();
    if (ProgramVersion::IsNewer(site, running) && ProgramVersion::IsNewer(running, site))
        std::abort();
    if (ProgramVersion::IsNewer(site, site))
        std::abort();
    if (ProgramVersion::NeedsLater(site, running) && ProgramVersion::NeedsLater(running, site))
        std::abort();
    ProgramVersion::IsNewer(site, ProgramVersion::Text());

    // The note is read once and goes.
    const QString note = fuzz::placeFile(QDir(fuzz::programFolder()).filePath(ProgramUpdate::ResultName()), pieces[2]);
    ProgramUpdate::Take_FailedUpdateText();
    if (QFile::exists(note))
        std::abort();
    return 0;
}
