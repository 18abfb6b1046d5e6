/*
 * Builds the ground on which search tests run. Module text gets the server's port filled in, is
 * written as a file under the private "param" folder and is then loaded by path into one CSearch.
 * That search works with the recorded HTTP client and a dialog that answers from a script. load()
 * or loadText() has to succeed before run(), and autotest() reads back what the logged run wrote.
 */
#include "SearchTestSupport.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>

QString searchFixtureText(const QString& name)
{
    QFile f(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/search/fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString placeSearchModule(const TempHome& home, const QString& text, const QString& name)
{
    const QString relative = QStringLiteral("param/") + name;
    home.writeFile(relative, TextFile::encodeLines(TextFile::splitLines(text)));
    // The file is written through a path relative to home, but the caller gets the program
    // folder's path, so both have to mean the same folder.
    return platform::joinPath(platform::programFolder(), QStringLiteral("param\\") + name);
}

QString moduleText(const QStringList& body, const QString& name)
{
    QStringList lines{QStringLiteral("[FileInfo]"), QStringLiteral("Author=A"), QStringLiteral("[Module]"),
                      QStringLiteral("Name=") + name};
    lines += body;
    return lines.join(QLatin1Char('\n'));
}

SearchRig::SearchRig()
{
    web.mount(QStringLiteral("/"), QStringLiteral(FERLANE_TEST_SOURCE_DIR "/search/fixtures/www"));
    // Started before any module is loaded, because loadText() needs the port.
    web.start();
    chttp.InitInstance(QStringLiteral("ferlane-test"), QString(), 5000, 5000, 5000);
    hform.InitInstance(&tagAdapter, &chrefAdapter);
    search.Set_Services(&host, &dialog, &tagAdapter);
    // The user types a word into the fixture modules' field unless a test types another: the
    // dialog refuses a page whose every text field is empty.
    dialog.setAnswer(QStringLiteral("q"), QStringLiteral("word"));
    log.Initialize(home.path(), true, 7);
    GlobalDef::g_DebugLog = &log;
}

SearchRig::~SearchRig()
{
    // Cleared first, since log is destroyed with the rig and the global would dangle.
    GlobalDef::g_DebugLog = nullptr;
    web.stop();
}

bool SearchRig::load(const QString& fixture)
{
    return loadText(searchFixtureText(fixture), fixture);
}

bool SearchRig::loadText(const QString& text, const QString& name)
{
    m_path = placeSearchModule(home, web.withPort(text), name);
    return search.InitInstance(&http, &reg, &chrefAdapter, &hform, m_path);
}

int SearchRig::run(QString* error, bool back)
{
    QString message;
    const int code = search.Execute(back, false, message, QString(), false);
    if (error)
        *error = message;
    return code;
}

QStringList SearchRig::autotest() const
{
    return TextFile::splitLines(Cp932::decode(home.readFile(QStringLiteral("autotest.log"))));
}
