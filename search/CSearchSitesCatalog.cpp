// The module catalogue of the update site: whether it has grown, which of its modules can
// still be installed, and the download of one of them into "param".
#include "search/CSearchSites.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/ProgramVersion.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "search/CSearch.h"
#include "search/SearchServices.h"
#include "web/CHttp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kApp = QStringLiteral("ferlane");
const QString kUserAgent = QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko");

// In order: the name shown, the file name, the address and, if given, the program version needed.
// catalogLines lets no line through with fewer than three, so the first three can be read without
// a size check.
struct CatalogLine {
    QStringList fields;  // at most four; the fourth keeps any further commas
};

// Cuts the text at "\r\n" and each line at its commas. "A,fl_a.pr1,u,1,2" has five parts; the last
// two are joined again, giving "1,2" as the fourth field.
QList<CatalogLine> catalogLines(const QString& text)
{
    QList<CatalogLine> lines;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue;
        QStringList parts = line.split(QLatin1Char(','));
        if (parts.size() > 4) {
            const QString rest = parts.mid(3).join(QLatin1Char(','));
            parts = parts.mid(0, 3);
            parts.append(rest);
        }
        if (parts.size() >= 3)
            lines.append({parts});
    }
    return lines;
}

QString catalogAddress()
{
    const QString base = GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(Caption::UpdateSiteBase) : QString();
    return base + QStringLiteral("fl_param/param.txt");
}

QString paramFolder()
{
    return platform::joinPath(platform::programFolder(), QStringLiteral("param"));
}

// A catalogue names the file its module is saved under: only one bare "fl_*.pr1" name is
// taken, so no line can write outside "param" or over anything but a module file.
bool isCatalogFileName(const QString& name)
{
    // Stricter than the check on names from the list: here "fl_" and ".pr1" must be in lower case.
    if (name.size() <= 7 || !name.startsWith(QLatin1String("fl_")) || !name.endsWith(QLatin1String(".pr1")))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String(".."))
        || QDir::isAbsolutePath(name))
        return false;
    QString safe = name;
    // Make_SafeFileName changes its argument in place, so a name is taken only if it comes back
    // unaltered.
    GlobalDef::Make_SafeFileName(safe);
    return safe == name;
}

// The file's place in "param", or "" when it would lie anywhere else.
QString moduleTarget(const QString& name)
{
    if (!isCatalogFileName(name))
        return QString();
    const QString folder = QDir(paramFolder()).absolutePath();
    const QFileInfo target(folder + QLatin1Char('/') + name);
    // A link at that place is refused too, since it could stand for a file outside the folder.
    if (target.absolutePath() != folder || target.isSymLink())
        return QString();
    return target.absoluteFilePath();
}

}  // namespace

// True when the catalogue has more lines than at the last successful check. Uses a connection of
// its own, so it does not depend on InitInstance having supplied one.
bool CSearchSites::IsModuleAdd()
{
    platform::SettingsStore& store = platform::settingsStore();
    const int oldCount
        = store.getSetting(kApp, QStringLiteral("Config"), QStringLiteral("ModuleListNum"), QStringLiteral("0")).toInt();
    QString proxy;
    if (GlobalDef::g_Settings && GlobalDef::g_Settings->Get_(Option::ProxyUse) == QLatin1String("1"))
        proxy = GlobalDef::g_Settings->Get_(Option::ProxyServer);
    const QString url = catalogAddress();
    QString location;
    QString nkf;
    QString text;
    {
        CHttp http;
        http.InitInstance(kUserAgent, proxy, 10000, 60000, 20000);
        // This flag is global to the program, so it is raised for this one request only and must
        // be lowered again before any return.
        GlobalDef::g_Inactive = true;
        text = http.Get_(url, QString(), location, nkf, false, CHttp::FileAccess::NoFile);
        GlobalDef::g_Inactive = false;
    }
    // The reply counts only if the address reported back is the one asked for. Otherwise the
    // stored number stays, and the next check still compares with the last good one.
    if (location != url || text.isEmpty())
        return false;
    const int count = static_cast<int>(catalogLines(text).size());
    store.saveSetting(kApp, QStringLiteral("Config"), QStringLiteral("ModuleListNum"), QString::number(count));
    // With 12 stored and 14 found the answer is true. The first check, with nothing stored, only
    // records the number and answers false. Lines are counted whether or not their modules are
    // installed or usable.
    return oldCount > 0 && oldCount < count;
}

// Returns the names to offer; a name's position is the index Download_WebModule expects. The three
// lists grow together, one entry per accepted line, and must stay equal in length.
QStringList CSearchSites::Make_WebModuleList()
{
    // Cleared before anything can fail, so after a failed request no index from an earlier list
    // can still be downloaded.
    m_webNames = {QString()};
    m_webFiles = {QString()};
    m_webUrls = {QString()};
    m_webCount = 0;
    if (!m_http)
        return {};
    QString location;
    QString nkf;
    const QString text = m_http->Get_(catalogAddress(), QString(), location, nkf, false);
    if (text.isEmpty())
        return {};
    QStringList installed;
    // Without `install`, so looking at the catalogue moves no files.
    Get_ModuleFiles(installed, false);
    const QString version = ProgramVersionText();
    for (const CatalogLine& line : catalogLines(text)) {
        const QStringList& f = line.fields;
        if (installed.contains(f[1]))
            continue;
        // A module that Search would turn down for its version is not offered; a line without a
        // fourth field has no such limit.
        if (f.size() > 3 && ProgramVersion::NeedsLater(f[3], version))
            continue;
        if (f[0].isEmpty() || f[1].isEmpty() || f[2].isEmpty())
            continue;
        if (moduleTarget(f[1]).isEmpty()) {
            GlobalDef::Log(QStringLiteral("module catalogue: file name refused: ") + f[1]);
            continue;
        }
        m_webNames.append(f[0]);
        m_webFiles.append(f[1]);
        m_webUrls.append(f[2]);
        ++m_webCount;
    }
    return m_webNames;
}

// Takes an index from the latest Make_WebModuleList. Returns true only once the module is written,
// parsed and in the list.
bool CSearchSites::Download_WebModule(int idx)
{
    if (idx < 1 || idx > m_webCount || !m_http)
        return false;
    const QString name = m_webFiles.value(idx);
    const QString target = moduleTarget(name);
    if (target.isEmpty())
        return false;
    QString location;
    QString nkf;
    const QString text = m_http->Get_(m_webUrls.value(idx), QString(), location, nkf, true);
    if (text.isEmpty())
        return false;
    // The bytes checked are exactly those written later, in code page 932, and the check comes
    // before anything in "param" is touched.
    const QByteArray bytes = Cp932::encode(text + QStringLiteral("\r\n"));
    if (!CSearch::Is_ValidModule(target, bytes))
        return false;

    // A module already there under that name stays aside until the new one has parsed, so a
    // download that fails leaves "param" as it was.
    QDir().mkpath(paramFolder());
    // The added ".old" keeps the set-aside file from being listed as a module, since those names
    // must end in ".pr1".
    const QString aside = target + QStringLiteral(".old");
    const bool hadOld = QFileInfo::exists(target);
    if (hadOld) {
        // A leftover from an earlier attempt would block the rename, which does not overwrite.
        QFile::remove(aside);
        if (!QFile::rename(target, aside))
            return false;
    }
    // Removes whatever was written under the name, then puts the earlier module back if there was
    // one. Each failure after the set-aside has to go through here.
    auto restore = [&] {
        QFile::remove(target);
        if (hadOld)
            QFile::rename(aside, target);
    };
    if (!platform::writeFileAtomically(target, bytes)) {
        restore();
        return false;
    }
    // Also loads the new module into the run object, from which Regist_Module below takes the
    // texts for the row.
    if (!initModule(target)) {
        restore();
        return false;
    }
    if (hadOld)
        QFile::remove(aside);
    Regist_Module(name);
    m_list.Save();
    // The host is told last, when the list already holds the new module.
    if (m_host)
        m_host->Init_Tree();
    return true;
}
