/*
 * Keeps the list of installed search modules in step with the module files in "param" and runs
 * searches through one shared run object. InitInstance readies the list, filling it from the files
 * when it is missing or an update is asked for; Search then takes a row, parses its file and
 * executes it. Rows, fields and results all count from 1, and 0 stands for "none". Since the run
 * object holds one module at a time, the result getters speak of the latest run, and m_read holds
 * one read flag for each of its results.
 */
#include "search/CSearchSites.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/ProgramVersion.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "modules/CModuleParam.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearch.h"
#include "search/SearchServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// While this is empty the real program version is used, so setting "" undoes an override.
QString g_versionOverride;

QString programPath(const QString& relative)
{
    return platform::joinPath(platform::programFolder(), relative);
}

// Gives "" until the string table exists, so texts can be built from it at any time.
QString caption(int idx)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(idx) : QString();
}

// Module files are "fl_*.pr1"; a name from the list is used as one file name only.
bool isModuleFileName(const QString& name)
{
    // The fixed parts "fl_" and ".pr1" take 7 characters, so "fl_.pr1" is refused and "fl_a.pr1"
    // passes. Names come from the editable list file, and a separator in one would lead out of
    // "param".
    return name.size() > 7 && name.startsWith(QLatin1String("fl_"), Qt::CaseInsensitive)
        && name.endsWith(QLatin1String(".pr1"), Qt::CaseInsensitive) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && name != QLatin1String("..");
}

// Links are left out, and a folder that does not exist gives an empty list. Sorting by name keeps
// the order of newly added rows the same from run to run.
QStringList moduleFilesIn(const QString& folder)
{
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("fl_*.pr1")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    // The pattern is case-blind on some systems; keep exactly the module names.
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return !isModuleFileName(n); }),
                names.end());
    return names;
}

// A file that cannot be opened and an empty file both give no bytes; callers cannot tell them
// apart.
QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether "param\<name>" is still the shipped copy the program folder was seeded with, or
// absent: then it is not the user's, and the language's version may take its place.
bool moduleIsNotTheUsers(const QString& name)
{
    const QString own = programPath(QStringLiteral("param\\") + name);
    const QFileInfo info(own);
    // QFileInfo::exists() follows a link, so a link whose target is gone reports false. The extra
    // test keeps such a link from counting as absent: it belongs to the user.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isFile() || info.isSymLink())
        return false;
    const QString shipped = platform::joinPath(platform::shippedDataFolder(), QStringLiteral("param\\") + name);
    const QByteArray seeded = readFileBytes(shipped);
    // An unreadable or missing shipped copy proves nothing, so the module then counts as the
    // user's. Comparing sizes first saves reading the user's file when it plainly differs.
    return !seeded.isEmpty() && info.size() == seeded.size() && readFileBytes(own) == seeded;
}

// The shipped modules whose texts differ by language live in "lang\<code>\param"; a new
// module list takes the interface language's versions in place of the ones in "param", so
// every prompt, name and message of a shipped module is in the user's language. A module the
// user has (edited, or put there) stays as it is: the list can be lost, the modules not.
bool takeLanguageModules(const QString& lang)
{
    const QString folder = programPath(QStringLiteral("lang\\") + lang + QStringLiteral("\\param"));
    bool ok = true;
    // A language without its own "param" folder gives no names here, which counts as success. One
    // failed module is logged and the rest are still tried.
    for (const QString& name : moduleFilesIn(folder)) {
        if (!moduleIsNotTheUsers(name))
            continue;
        QFile from(folder + QLatin1Char('/') + name);
        QString error;
        if (!from.open(QIODevice::ReadOnly)
            || !platform::writeFileAtomically(programPath(QStringLiteral("param\\") + name), from.readAll(), &error,
                                              platform::LinkHandling::Replace)) {
            GlobalDef::Log(QStringLiteral("module list: cannot take the module ") + name + QStringLiteral(" of the language: ") + error);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

QString CSearchSites::ProgramVersionText()
{
    if (!g_versionOverride.isEmpty())
        return g_versionOverride;
    return ProgramVersion::Text();
}

void CSearchSites::SetProgramVersionForTesting(const QString& text)
{
    g_versionOverride = text;
}

CSearchSites::CSearchSites()
    : m_search(std::make_unique<CSearch>()), m_reg(std::make_unique<VbRegExp>())
{
}

// Defined here, where the owned classes are complete; the header only declares them, and
// unique_ptr cannot delete an incomplete type.
CSearchSites::~CSearchSites() = default;

// Must come before the first InitInstance, which hands the scanner and decoder to the form
// analyser once and never again. The pointers are kept without ownership, so the objects have to
// outlive this one.
void CSearchSites::Set_Services(SearchTagScanner* tag, SearchCharRef* chref, SearchHost* host,
                                SearchInputDialog* dialog)
{
    m_tag = tag;
    m_chref = chref;
    m_host = host;
    m_search->Set_Services(host, dialog, tag);
}

// Parses the file into the shared run object, replacing the module it held. Regist_Module reads
// its texts from there, so the two belong together, in this order and for the same file.
bool CSearchSites::initModule(const QString& path)
{
    return m_search->InitInstance(m_http, m_reg.get(), m_chref, m_hform.get(), path);
}

bool CSearchSites::InitInstance(SearchHttp* http, bool cash_update)
{
    bool ok = true;
    // The analyser is made once and kept over later calls; initModule passes its raw pointer on to
    // the run object.
    if (!m_hform) {
        m_hform = std::make_unique<CHtmlFormAnalizer>();
        m_hform->InitInstance(m_tag, m_chref);
    }
    m_http = http;
    const QString listPath = programPath(QStringLiteral("module.ini"));
    // Without a language set, the Japanese list "lang\ja\module.ja" is the one looked for.
    const QString lang = GlobalDef::g_Lang.isEmpty() ? QStringLiteral("ja") : GlobalDef::g_Lang;
    const QString shipped = programPath(QStringLiteral("lang\\") + lang + QStringLiteral("\\module.") + lang);
    const bool listExisted = QFile::exists(listPath);
    // The shipped list is copied only when no list is there, so the user's order, keys and comment
    // switches are not overwritten.
    if (!listExisted && QFile::exists(shipped)) {
        if (!platform::copyNewFile(shipped, listPath)) {
            GlobalDef::Log(QStringLiteral("module list: cannot copy the shipped list"));
            ok = false;
        }
        if (!takeLanguageModules(lang))
            ok = false;
    }
    m_list.InitInstance(listPath, 8, QStringLiteral(","), true);
    if (QFile::exists(listPath) && listExisted && !cash_update)
        return ok;
    if (QFile::exists(listPath) && !listExisted && !cash_update)
        return ok;

    // Reached when an update is asked for or there is still no list file. Each module file is
    // parsed and its row added or refreshed; a file that does not parse gets no new row.
    QStringList files;
    const int count = Get_ModuleFiles(files, true);
    for (int i = 0; i < count; ++i) {
        if (initModule(programPath(QStringLiteral("param\\") + files[i])))
            Regist_Module(files[i]);
    }
    if (m_list.Get_Num() > count) {
        // Runs from the last row to the first because removing a row moves the later ones up;
        // counting upwards would skip the row after each removal.
        for (int r = m_list.Get_Num(); r >= 1; --r) {
            // Only the row goes. The file is already gone from "param", so there is nothing to
            // move to the trash.
            if (!files.contains(m_list.Get_Param(r, 1)))
                Delete(r, false);
        }
    }
    if (!m_list.Save())
        ok = false;
    return ok || !GlobalDef::g_DebugMode;
}

// Fills `files` with the module names in "param" and returns their count. With `install` it first
// moves modules lying in the program folder itself into "param", replacing those of the same name;
// without it nothing on disk changes.
int CSearchSites::Get_ModuleFiles(QStringList& files, bool install)
{
    const QString param = programPath(QStringLiteral("param"));
    if (install) {
        platform::SettingsStore& store = platform::settingsStore();
        const QString app = QStringLiteral("ferlane");
        bool justInstalled = false;
        // The mark is used up when read, so only the first pass after an installation sees it.
        if (!store.getSetting(app, QStringLiteral("Install"), QStringLiteral("Installed"), QString()).isEmpty()) {
            store.deleteSetting(app, QStringLiteral("Install"), QStringLiteral("Installed"));
            justInstalled = true;
        }
        const QString trash = programPath(QStringLiteral("param\\trash"));
        QDir().mkpath(trash);
        for (const QString& name : moduleFilesIn(platform::programFolder())) {
            const QString source = programPath(name);
            // A module the user threw away would come back with every installation. When the trash
            // holds the same name, the fresh copy is dropped instead of moved into "param".
            if (justInstalled && QFile::exists(trash + QLatin1Char('/') + name)) {
                QFile::remove(source);
                continue;
            }
            const QString target = param + QLatin1Char('/') + name;
            if (QFile::exists(target))
                QFile::remove(target);
            // QFile::rename does not overwrite, which is why an older target is removed first.
            if (!QFile::rename(source, target))
                GlobalDef::Log(QStringLiteral("module list: cannot install ") + name);
        }
    }
    files = moduleFilesIn(param);
    return static_cast<int>(files.size());
}

// Writes what the run object currently holds into the row of `file_name`, so that very file must
// have been parsed just before. Fields 1 to 8 are file, name, comment, author, mail, date,
// function key and comment switch; element 0 is a filler.
void CSearchSites::Regist_Module(const QString& file_name)
{
    if (file_name.isEmpty())
        return;
    const CSearch& s = *m_search;
    const QString comment = s.m_param ? s.m_param->Get_ModuleComment() : QString();
    const int idx = m_list.Exist2(file_name, 1);
    if (idx == 0) {
        // A new row starts with key "0", meaning no function key, and an empty comment switch,
        // which counts as on.
        m_list.Add({QString(), file_name, s.Get_ModuleName(), comment, s.Get_Author(), s.Get_Mail(), s.Get_LastDate(),
                    QStringLiteral("0"), QString()},
                   false, true);
        return;
    }
    // Fields 7 and 8 are the user's own choices and stay as they are; only the texts that come
    // from the module are renewed.
    QStringList params = m_list.Get_Params(idx);
    params[2] = s.Get_ModuleName();
    params[3] = comment;
    params[4] = s.Get_Author();
    params[5] = s.Get_Mail();
    params[6] = s.Get_LastDate();
    m_list.Update(idx, params, false);
}

QString CSearchSites::field(int site_idx, int n) const
{
    return validSite(site_idx) ? m_list.Get_Param(site_idx, n) : QString();
}

// The name is checked again because the list is a file that can be edited; anything but a bare
// module name gives "".
QString CSearchSites::Get_ModulePath(int site_idx) const
{
    const QString name = field(site_idx, 1);
    if (!isModuleFileName(name))
        return QString();
    return programPath(QStringLiteral("param\\") + name);
}

QStringList CSearchSites::Get_ModuleNames() const
{
    if (m_list.Get_Num() == 0)
        return {};
    // The empty first element makes a position in the result equal to the row number. A module
    // named "News" on key 7 appears as "News  F7". With no modules the list is wholly empty,
    // without the filler.
    QStringList names{QString()};
    for (int i = 1; i <= m_list.Get_Num(); ++i) {
        QString name = m_list.Get_Param(i, 2);
        const QString key = m_list.Get_Param(i, 7);
        if (key != QLatin1String("0"))
            name += QStringLiteral("  F") + key;
        names.append(name);
    }
    return names;
}

// Returns the code of the run, or one of the Search... codes when the module cannot be started; 0
// means there is no such row. `err_mes` is set here only when the module needs a newer program.
int CSearchSites::Search(int site_idx, bool back_from_result, QString& err_mes, const QString& default_key,
                         bool is_all)
{
    if (!validSite(site_idx))
        return 0;
    const QString fileName = m_list.Get_Param(site_idx, 1);
    const QString path = programPath(QStringLiteral("param\\") + fileName);
    if (!isModuleFileName(fileName) || !QFileInfo(path).isFile()) {
        // The row is dropped at once, so the rows after it move up and row numbers the caller
        // still holds may be out of date.
        Delete(site_idx, false);
        return SearchModuleMissing;
    }
    if (!initModule(path)) {
        Delete(site_idx, false);
        return SearchModuleInvalid;
    }
    const QString needed = m_search->m_param->Get_FlVersion();
    if (ProgramVersion::NeedsLater(needed, ProgramVersionText())) {
        err_mes = caption(Caption::NeedsVersionBefore) + needed + caption(Caption::NeedsVersionAfter);
        return SearchNeedsNewerProgram;
    }
    // Only the exact text "OFF" silences the comment; an empty field leaves it on.
    const bool commentOff = m_list.Get_Param(site_idx, 8) == QLatin1String("OFF");
    const int code = m_search->Execute(back_from_result, commentOff, err_mes, default_key, is_all);
    Regist_Module(fileName);
    // A cancelled search leaves the read flags of the earlier one in place. Any other outcome
    // starts afresh, with every result unread.
    if (code == SearchCancelled)
        return code;
    m_read = QList<bool>(m_search->Get_ResultNum(), false);
    return code;
}

// Needs an earlier search that found something: without read flags it returns 0 and sends nothing.
int CSearchSites::Search_Continue(int site_idx, bool is_all)
{
    if (!validSite(site_idx) || m_read.isEmpty())
        return 0;
    const int code = m_search->Execute_Continue(is_all);
    // Further results are added as unread, while the flags of those already shown keep their place
    // and value.
    while (m_read.size() < m_search->Get_ResultNum())
        m_read.append(false);
    return code;
}

bool CSearchSites::IsRead(int idx) const
{
    return idx >= 1 && idx <= m_read.size() && m_read[idx - 1];
}

// Counts from `idx` itself to the end. With flags read, unread, unread, `idx` 2 gives 2, and so
// does 0, which is raised to 1.
int CSearchSites::Get_UnreadNum(int idx) const
{
    if (idx > m_read.size())
        return 0;
    int count = 0;
    for (int i = std::max(idx, 1); i <= m_read.size(); ++i)
        count += m_read[i - 1] ? 0 : 1;
    return count;
}

void CSearchSites::Set_ReadState(int idx, bool read)
{
    if (idx >= 1 && idx <= m_read.size())
        m_read[idx - 1] = read;
}

// Looks past `idx`, never at it, so 0 searches forward from the first result. Speech is stopped
// even when nothing unread is found, but not when `idx` is out of range.
int CSearchSites::Get_NextUnread(int idx, bool back_search) const
{
    if (idx < 0 || idx > m_read.size())
        return 0;
    GlobalDef::Stop_Speech();
    if (back_search) {
        for (int i = idx - 1; i >= 1; --i) {
            if (!m_read[i - 1])
                return i;
        }
        return 0;
    }
    for (int i = idx + 1; i <= m_read.size(); ++i) {
        if (!m_read[i - 1])
            return i;
    }
    return 0;
}

// Takes the row out of the list. With `move_trash` the file also goes to "param\trash", where
// Get_ModuleFiles later finds it and knows not to install it again.
void CSearchSites::Delete(int site_idx, bool move_trash)
{
    if (!validSite(site_idx))
        return;
    const QString name = m_list.Get_Param(site_idx, 1);
    if (move_trash && isModuleFileName(name)) {
        const QString trash = programPath(QStringLiteral("param\\trash"));
        QDir().mkpath(trash);
        const QString source = programPath(QStringLiteral("param\\") + name);
        if (QFile::exists(source)) {
            const QString target = trash + QLatin1Char('/') + name;
            // An older copy in the trash must go first, or the rename would fail and the module
            // would stay in "param".
            if (QFile::exists(target))
                QFile::remove(target);
            QFile::rename(source, target);
        }
    }
    m_list.Remove(site_idx, false);
}

void CSearchSites::Move(int source, int dest)
{
    m_list.Move(source, dest, false);
}

// Fills eight buttons for F5 to F12 in elements 1 to 8; element 0 is a filler. Buttons without a
// module keep the bare key name.
void CSearchSites::Get_ToolbarBtnInfo(QStringList& caption_out, QStringList& tooltip) const
{
    caption_out = QStringList{QString()};
    tooltip = QStringList{QString()};
    for (int k = 1; k <= 8; ++k) {
        caption_out.append(QStringLiteral("   F") + QString::number(k + 4) + QStringLiteral("   "));
        tooltip.append(caption(Caption::ModuleCountLabel));
    }
    for (int i = 1; i <= m_list.Get_Num(); ++i) {
        bool ok = false;
        // Key 5 becomes button 1 and key 12 button 8. The "0" of a module without a key becomes -4
        // and falls outside the range.
        const int key = m_list.Get_Param(i, 7).toInt(&ok) - 4;
        if (ok && key >= 1 && key <= 8) {
            caption_out[key] = m_list.Get_Param(i, 2);
            tooltip[key] = m_list.Get_Param(i, 3);
        }
    }
}

int CSearchSites::Get_FunctionSiteIdx(int func_no) const
{
    for (int i = 1; i <= m_list.Get_Num(); ++i) {
        bool ok = false;
        // Text that is no number converts to 0, so without `ok` such a field would match a
        // `func_no` of 0.
        if (m_list.Get_Param(i, 7).toInt(&ok) == func_no && ok)
            return i;
    }
    return 0;
}

// Works as a switch: giving a module the key it already has takes the key away and returns false.
// Otherwise the former holder loses it first, so two rows do not share a key, and the module's own
// earlier key is overwritten.
bool CSearchSites::Regist_FunctionKey(int site_idx, int func_no)
{
    if (!validSite(site_idx))
        return false;
    const int holder = Get_FunctionSiteIdx(func_no);
    if (holder > 0) {
        QStringList params = m_list.Get_Params(holder);
        params[7] = QStringLiteral("0");
        m_list.Update(holder, params, false);
        if (holder == site_idx)
            return false;
    }
    QStringList params = m_list.Get_Params(site_idx);
    params[7] = QString::number(func_no);
    m_list.Update(site_idx, params, false);
    return true;
}

// Returns the new state, true for on. The empty field of a new row counts as on, so the first call
// writes "OFF" and returns false; an invalid row also gives false.
bool CSearchSites::Set_CommentOnOff(int site_idx)
{
    if (!validSite(site_idx))
        return false;
    QStringList params = m_list.Get_Params(site_idx);
    const bool nowOn = params[8] == QLatin1String("OFF");
    params[8] = nowOn ? QStringLiteral("ON") : QStringLiteral("OFF");
    m_list.Update(site_idx, params, false);
    return nowOn;
}

int CSearchSites::Get_ResultNum() const
{
    return m_search->Get_ResultNum();
}

QString CSearchSites::Get_FailureText() const
{
    return m_search ? m_search->Get_FailureText() : QString();
}

bool CSearchSites::RefusedLocalAddress() const
{
    return m_search->RefusedLocalAddress();
}

QString CSearchSites::Get_ErrorComment() const
{
    return m_search->m_param ? m_search->m_param->Get_ErrorComment() : QString();
}

QString CSearchSites::Get_Contents(int idx)
{
    return m_search->Get_Body(idx);
}

QString CSearchSites::Get_URL(int idx) const
{
    return m_search->Get_URL(idx);
}

QString CSearchSites::Get_Title(int idx) const
{
    return m_search->Get_Title(idx);
}

QString CSearchSites::Get_Date(int idx) const
{
    return m_search->Get_Date(idx);
}

bool CSearchSites::HasContinue() const
{
    return m_search->HasContinue();
}

QString CSearchSites::Get_MaxNum() const
{
    return m_search->Get_MaxNum();
}
