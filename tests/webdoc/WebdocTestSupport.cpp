/*
 * Gives page tests a working program environment and flat, comparable views of a built document.
 * The PageEnvironment constructor fixes the locale, prepares a private program folder, sets up the
 * settings and string table, and then publishes them through GlobalDef; the destructor clears
 * those entries and puts the locale back. GlobalDef and LC_ALL belong to the whole process, so two
 * environments alive at once would overwrite each other. buildLines builds a document and hands it
 * to linesOf, whose list bodyOf condenses into one string.
 */
#include "WebdocTestSupport.h"

#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"

#include <QFile>

PageEnvironment::PageEnvironment(const QString& lang)
{
    // Whether the variable existed is kept apart from its value, because qgetenv returns an empty
    // array for an unset variable as well as for an empty one.
    m_hadLcAll = qEnvironmentVariableIsSet("LC_ALL");
    m_oldLcAll = qgetenv("LC_ALL");
    qputenv("LC_ALL", lang == QLatin1String("ja") ? "ja_JP.UTF-8" : "en_US.UTF-8");
    platform::prepareProgramFolder(home.path(QStringLiteral("lang")),
                                   platform::shippedDataFolder() + QStringLiteral("/lang"));
    settings.InitInstance();
    strings.InitInstance();
    GlobalDef::g_Settings = &settings;
    GlobalDef::g_StringTable = &strings;
    GlobalDef::g_Lang = strings.Get_Lang();
    GlobalDef::g_Speech = &speech;
    GlobalDef::g_DebugMode = false;
    for (int k = 1; k <= 8; ++k)
        GlobalDef::g_MarkChars[k] = strings.Get_(k);
    GlobalDef::Reset_ProgressState();
}

PageEnvironment::~PageEnvironment()
{
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_Speech = nullptr;
    GlobalDef::g_Lang.clear();
    for (int k = 1; k <= 8; ++k)
        GlobalDef::g_MarkChars[k].clear();
    if (m_hadLcAll)
        qputenv("LC_ALL", m_oldLcAll);
    else
        qunsetenv("LC_ALL");
}

QList<BuiltLine> linesOf(CMessageData& doc)
{
    QList<BuiltLine> out(1);
    for (int i = 1; i <= doc.Get_MessageMaxNum(); ++i) {
        BuiltLine l;
        const CMessageData::LineRecord r = doc.Get_LineRecord(i);
        l.type = r.type;
        l.paragraph = r.paragraph;
        // The accessors receive a copy of the index, set afresh before the second call, so nothing
        // they do to it can disturb the loop counter.
        int idx = i;
        l.display = doc.Get_OrgMessage(idx);
        idx = i;
        l.reading = doc.Get_ReadMessage(idx);
        out.append(l);
    }
    return out;
}

QList<BuiltLine> buildLines(CMessageData& doc, const QString& title, const QString& text,
                            bool isHtml, const QString& url)
{
    QString location = url;
    doc.InitInstance(title, text, location, isHtml);
    return linesOf(doc);
}

QString bodyOf(const QList<BuiltLine>& lines)
{
    QStringList parts;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString d = lines[i].display;
        d.remove(QStringLiteral("\r\n"));
        parts.append(d);
    }
    return parts.join(QLatin1Char('|'));
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(WEBDOC_FIXTURES "/") + name;
}

QByteArray fixtureBytes(const QString& name)
{
    QFile f(fixturePath(name));
    // A file that cannot be opened looks the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
