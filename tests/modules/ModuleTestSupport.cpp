/*
 * Puts module files where the loader looks for them and collects the messages a load shows. A test
 * places a fixture or lines of its own in a TempHome, loads the path it gets back and reads the
 * host's list. The host registers itself globally for its lifetime, so a test keeps one at a time.
 */
#include "ModuleTestSupport.h"

#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>

QByteArray fixtureBytes(const QString& name)
{
    QFile file(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/modules/fixtures/") + name);
    // A fixture that cannot be opened gives empty bytes, so the mistake shows later, as a module
    // without a name.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString placeFixture(const TempHome& home, const QString& name)
{
    home.writeFile(QStringLiteral("param/") + name, fixtureBytes(name));
    return platform::joinPath(platform::programFolder(), QStringLiteral("param\\") + name);
}

QString placeModule(const TempHome& home, const QStringList& lines, const QString& name)
{
    home.writeFile(QStringLiteral("param/") + name, TextFile::encodeLines(lines));
    return platform::joinPath(platform::programFolder(), QStringLiteral("param\\") + name);
}

RecordingHost::RecordingHost(const QString& lang) : m_texts(lang)
{
    GlobalDef::Set_Host(this);
}

RecordingHost::~RecordingHost()
{
    // Without this the global would go on pointing at a destroyed object.
    GlobalDef::Set_Host(nullptr);
}

QStringList inputPage(const QStringList& lines)
{
    return QStringList{QStringLiteral("[Input]")} + lines;
}
