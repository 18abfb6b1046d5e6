/*
 * Works on folders and file lists, starts outside programs and dials up for the rest of the
 * program. Copy_Folder builds its target with Make_Folders, copies files through FileT, and on a
 * move calls Delete_Folder only after the whole copy has succeeded. Starting a program takes two
 * steps: Get_ViewerCommand or Get_ExternalCommand fills an ExternalCommand from a template, then
 * Open_External runs it and may rewrite it for a second try. Connect_DialUp and Disconnect_DialUp
 * use the service registered beforehand and do nothing without one.
 */
#include "core/GlobalDefFiles.h"

#include "core/CRegistry.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/DialUpService.h"
#include "core/FileT.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/ExternalProgram.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <filesystem>

namespace GlobalDef {

namespace {

DialUpService* g_dialUp = nullptr;
DialUpListener* g_dialUpListener = nullptr;

// Empty while there are no settings. Callers rely on that: an empty template means the default
// handler, and an option that is not "1" counts as off.
QString setting(int n)
{
    return g_Settings ? g_Settings->Get_(n) : QString();
}

QString text(int n)
{
    return g_StringTable ? g_StringTable->Get_(n) : QString();
}

// Takes off one separator only: "a/b/" becomes "a/b", and a lone "/" becomes empty.
QString withoutTrailingSeparator(const QString& path)
{
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

// A wildcard pattern as the Windows file search reads it: without regard to case, only "*"
// and "?" are wildcards, and "*.*" and "*" take every name. Made once per listing.
class Wildcard {
public:
    explicit Wildcard(const QString& pattern)
    {
        // Returning here leaves m_any true. Turned into an expression, "*.*" would demand a dot
        // and miss a name like "README".
        if (pattern.isEmpty() || pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
            return;
        QString re;
        // Everything but the two wildcards is escaped, so "*.txt" becomes ".*\.txt" and its dot
        // matches only a dot.
        for (const QChar c : pattern)
            re += c == u'*' ? QStringLiteral(".*") : c == u'?' ? QStringLiteral(".")
                                                              : QRegularExpression::escape(QString(c));
        // Anchored, so that "*.txt" does not take "a.txt.bak".
        m_re = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                  QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::DotMatchesEverythingOption);
        m_any = false;
    }
    bool matches(const QString& name) const { return m_any || m_re.match(name).hasMatch(); }

private:
    bool m_any = true;
    QRegularExpression m_re;
};

QFileInfoList entriesOf(const QString& folder)
{
    // System is needed to list links whose target is gone. Without NoDotAndDotDot the recursive
    // copy and delete would climb into the parent folder. The result is a finished list, so
    // callers may delete entries while they go through it.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

// Recreates a symbolic link at `to` with the same target text (replacing what is there).
bool copyLink(const QString& from, const QString& to)
{
    std::error_code ec;
    // The target text is taken as it stands, not resolved, so a relative link points from its new
    // place.
    const std::filesystem::path target = std::filesystem::read_symlink(QFile::encodeName(from).toStdString(), ec);
    if (ec)
        return false;
    const std::filesystem::path dest(QFile::encodeName(to).toStdString());
    const QFileInfo existing(to);
    if (existing.exists() || existing.isSymLink()) {
        // A real folder in the way is never replaced by a link; only a file or another link is.
        if (existing.isDir() && !existing.isSymLink())
            return false;
        // Removes a link itself, not what it points to. An error here is overwritten by the next
        // call, which fails in turn if something is still in the way.
        std::filesystem::remove(dest, ec);
    }
    std::filesystem::create_symlink(target, dest, ec);
    return !ec;
}

// Splits a command template into program and arguments. A template holding ".exe " keeps the
// rule (everything up to ".exe" is the program, spaces and all); any other is split
// into words as a shell would, quotes grouping, but never run by one.
QStringList splitTemplate(const QString& templ)
{
    // The space belongs to the search: "/opt/My App/view.exe -p %s" gives the program "/opt/My
    // App/view.exe" and the words "-p" and "%s". A quoted program has a quote after ".exe"
    // instead, so it goes to splitCommand, which keeps it together by its quotes.
    const qsizetype exe = templ.indexOf(QLatin1String(".exe "), 0, Qt::CaseInsensitive);
    if (exe >= 0) {
        QString program = templ.left(exe + 4);
        program.remove(QLatin1Char('"'));
        QStringList words{program.trimmed()};
        words += QProcess::splitCommand(templ.mid(exe + 5));
        return words;
    }
    return QProcess::splitCommand(templ);
}

bool isRunnable(const QString& program)
{
    // With a slash the program is a path and is checked directly; a bare name is looked up in the
    // system's search path.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// "%s" (in any case) in every word becomes the target.
QStringList substituted(const QStringList& words, const QString& target)
{
    QStringList out;
    for (QString w : words) {
        // Substitution comes after the split into words, so a target with spaces or quotes stays
        // inside one argument and cannot add further ones.
        w.replace(QLatin1String("%s"), target, Qt::CaseInsensitive);
        out.append(w);
    }
    return out;
}

// Builds the command of a template for one target. `mustExist`: the program must be runnable.
bool commandFromTemplate(const QString& templ, const QString& target, bool mustExist,
                         ExternalCommand& command)
{
    if (templ.isEmpty()) {
        // An empty program stands for the system's default handler; start and Open_External both
        // test for it.
        command = {QString(), {target}};
        return true;
    }
    if (templ.contains(QLatin1String("%s"), Qt::CaseInsensitive)) {
        QStringList words = splitTemplate(templ);
        // The program word may not hold "%s", or the target would decide which program runs.
        if (words.isEmpty() || words.first().isEmpty() || words.first().contains(QLatin1String("%s"), Qt::CaseInsensitive))
            return false;
        const QString program = words.takeFirst();
        if (mustExist && !isRunnable(program))
            return false;
        command = {program, substituted(words, target)};
        return true;
    }
    // The whole template names the program; failing that, its first word does.
    QString whole = templ;
    whole.remove(QLatin1Char('"'));
    // A path with spaces is taken whole if it can be run. Without mustExist a template with no
    // space is accepted unchecked, and a wrong name shows only when it is started. Otherwise
    // "viewer -w" becomes the program "viewer" with "-w" and the target as arguments.
    if (isRunnable(whole) || (!mustExist && !whole.contains(QLatin1Char(' ')))) {
        command = {whole, {target}};
        return true;
    }
    QStringList words = QProcess::splitCommand(templ);
    if (words.isEmpty() || (mustExist && !isRunnable(words.first())))
        return false;
    const QString program = words.takeFirst();
    command = {program, words << target};
    return true;
}

QString schemeOf(const QString& url)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(url);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool isPlainMailAddress(const QString& text)
{
    // The first character may not be "-", so that a mail program cannot take the address for an
    // option.
    static const QRegularExpression address(QStringLiteral("^[^\\s@\"<>-][^\\s@\"<>]*@[^\\s@\"<>]+$"));
    return address.match(text).hasMatch();
}

// Outside input may only name what the outside program is for.
bool isAllowedTarget(int kind, const QString& url, bool userChosenFile)
{
    // Control characters are refused before the scheme is looked at, whatever the kind and even
    // for a file the user chose.
    for (const QChar c : url)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    const QString scheme = schemeOf(url);
    // Decided ahead of the kinds: a file address depends on userChosenFile alone.
    if (scheme == QLatin1String("file"))
        return userChosenFile;
    if (kind == 2)
        return scheme == QLatin1String("mailto") || (scheme.isEmpty() && isPlainMailAddress(url));
    if (kind == 1)
        return scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // Any other kind takes web and mail addresses, but no text without a scheme; a bare mail
    // address passes only as kind 2.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

bool start(const ExternalCommand& command)
{
    const QString folder = platform::programFolder();
    if (command.program.isEmpty())
        return !command.arguments.isEmpty() && platform::openWithDefaultHandler(command.arguments.first(), folder);
    return platform::startProgram(command.program, command.arguments, folder);
}

}  // namespace

QString To_NativePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

bool Make_Folders(QString& path)
{
    // The caller's own string loses its trailing separator, also when the call fails later.
    path = withoutTrailingSeparator(path);
    const QStringList parts = To_NativePath(path).split(QLatin1Char('/'));
    QString prefix;
    // "/a/b" splits into "", "a" and "b", so the prefixes are "/", "/a/" and "/a/b/". The empty
    // part and a leading drive such as "C:" extend the prefix but are not created.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        prefix += part + QLatin1Char('/');
        if (part.isEmpty() || (i == 0 && part.contains(QLatin1Char(':'))))
            continue;
        const QFileInfo info(prefix);
        if (info.exists() || info.isSymLink())
            continue;
        // Creates one level at a time; levels made before a failure stay.
        if (!QDir().mkdir(prefix)) {
            Log(QStringLiteral("globaldef:make_folders: cannot create ") + prefix);
            return false;
        }
    }
    return true;
}

void Delete_Folder(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString folder = To_NativePath(withoutTrailingSeparator(path));
    const QFileInfo top(folder);
    // Only the link goes; the folder it points to keeps its contents.
    if (top.isSymLink()) {
        QFile::remove(folder);
        return;
    }
    if (!top.isDir())
        return;
    for (const QFileInfo& e : entriesOf(folder)) {
        // The link test has to come first: isDir() follows links, and descending into one would
        // empty a folder outside this tree.
        if (e.isSymLink() || !e.isDir())
            QFile::remove(e.filePath());
        else
            Delete_Folder(e.filePath());
    }
    // rmdir takes only an empty folder, so an entry that could not be removed above shows up here,
    // in the log.
    if (!QDir().rmdir(folder))
        Log(QStringLiteral("globaldef:delete_folder: cannot remove ") + folder);
}

// The destination is the parent of the copy: "a/x" copied to "b/c" gives "b/c/x". An existing
// "b/c/x" is merged into, with files of the same name replaced. The result is true only when every
// wanted entry was copied.
bool Copy_Folder(const QString& source, const QString& destination, bool move, const QString& pattern)
{
    const QString from = withoutTrailingSeparator(source);
    const QString to = withoutTrailingSeparator(destination);
    auto hasSeparator = [](const QString& p) {
        return p.contains(QLatin1Char('\\')) || p.contains(QLatin1Char('/'));
    };
    const QString fromNative = To_NativePath(from);
    const QFileInfo fromInfo(fromNative);
    if (!hasSeparator(from) || !hasSeparator(to) || !fromInfo.isDir() || fromInfo.isSymLink() ||
        !QFileInfo(To_NativePath(to)).isDir())
        return false;
    // A destination inside the source would copy the copy again, without end; the source's own
    // parent would make the target the source itself, which a move then deletes.
    const QString name = fromNative.section(QLatin1Char('/'), -1);
    // Canonical paths have links and ".." resolved, so the test below compares real places rather
    // than spellings.
    const QString canonicalFrom = fromInfo.canonicalFilePath();
    const QString canonicalTo = QFileInfo(To_NativePath(to)).canonicalFilePath();
    // The added slash keeps "/a/bc" from counting as inside "/a/b". The second test catches "/a/b"
    // copied to "/a"; for a target that does not exist yet the canonical path is empty and equals
    // nothing.
    if ((canonicalTo + QLatin1Char('/')).startsWith(canonicalFrom + QLatin1Char('/')) ||
        QFileInfo(canonicalTo + QLatin1Char('/') + name).canonicalFilePath() == canonicalFrom) {
        Log(QStringLiteral("globaldef:copy_folder: the target is the source or inside it: ") + to);
        return false;
    }
    QString target = To_NativePath(to) + QLatin1Char('/') + name;
    // A link in the destination leads out of it: writing into it or through it would change
    // files the user never chose as the target.
    if (QFileInfo(target).isSymLink()) {
        Log(QStringLiteral("globaldef:copy_folder: the target is a symbolic link, not written: ") + target);
        return false;
    }
    if (!Make_Folders(target))
        return false;

    bool ok = true;
    const FileT files;
    const Wildcard wanted(pattern);
    for (const QFileInfo& e : entriesOf(fromNative)) {
        const QString dest = target + QLatin1Char('/') + e.fileName();
        if (e.isSymLink()) {
            // A link to a folder is copied whatever its name, as real folders are; the pattern
            // applies to files and to other links.
            if ((e.isDir() || wanted.matches(e.fileName())) && !copyLink(e.filePath(), dest)) {
                Log(QStringLiteral("globaldef:copy_folder: cannot copy the link ") + e.filePath());
                ok = false;
            }
        } else if (e.isDir()) {
            // The call stands before "&& ok", so the remaining entries are still copied after a
            // failure. It passes false for move because the source is removed as a whole at the
            // top level, and it repeats the checks above for each subfolder.
            ok = Copy_Folder(e.filePath(), target, false, pattern) && ok;
        } else if (wanted.matches(e.fileName())) {
            if (QFileInfo(dest).isSymLink()) {
                Log(QStringLiteral("globaldef:copy_folder: a symbolic link is in the way, not written: ") + dest);
                ok = false;
            } else {
                ok = files.CopyFile(e.filePath(), dest) && ok;
            }
        }
    }
    if (move) {
        if (ok)
            Delete_Folder(fromNative);
        else
            Log(QStringLiteral("globaldef:copy_folder: not everything was copied; the source stays: ") + fromNative);
    }
    return ok;
}

// When something matches, element 0 of the list is an empty string and the entries are 1 to count;
// without a match the list is empty. Kind 1 leaves out folders, kind 2 leaves out files, and any
// other kind takes both.
QStringList Get_FileList(const QString& search, int kind, int& count, bool fullPath, bool speakCount)
{
    count = 0;
    if (search.isEmpty())
        return QStringList();
    const QString native = To_NativePath(search);
    const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : native.left(slash);
    const QString pattern = native.mid(slash + 1);
    QStringList list;
    const Wildcard wanted(pattern);
    const QFileInfo folderInfo(folder.isEmpty() && slash == 0 ? QStringLiteral("/") : folder);
    if (slash >= 0 && !folder.isEmpty() && !folderInfo.isDir())
        return list;
    const QString searched = slash == 0 ? QStringLiteral("/") : (folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QFileInfo& e : entriesOf(searched)) {
        const bool isFolder = e.isDir();
        if ((isFolder && kind == 1) || (!isFolder && kind == 2))
            continue;
        if (!wanted.matches(e.fileName()))
            continue;
        if (list.isEmpty())
            list.append(QString());
        ++count;
        // The full path keeps the folder as the caller gave it, but with "/" between the parts; it
        // is not made absolute.
        list.append(fullPath ? (slash < 0 ? e.fileName() : folder + QLatin1Char('/') + e.fileName()) : e.fileName());
        // Speak_Count may run pending events, so other code can run in the middle of the listing.
        if (speakCount)
            Speak_Count(count);
    }
    return list;
}

bool Get_ViewerCommand(const QString& file, ExternalCommand& command)
{
    if (file.isEmpty())
        return false;
    QString path = To_NativePath(file);
    // A relative path counts from the program's folder, not from the current one.
    if (!QDir::isAbsolutePath(path))
        path = platform::programFolder() + QLatin1Char('/') + path;
    // The program must be runnable here, so a wrong setting already gives false at this point.
    return commandFromTemplate(Trim_Space(setting(Option::FileProgram)), path, true, command);
}

bool Get_ExternalCommand(int kind, const QString& url, ExternalCommand& command,
                         const QString& programTemplate, bool userChosenFile)
{
    if (url.isEmpty())
        return false;
    // The target is checked before a template is chosen, so a refusal does not depend on which
    // program is set.
    if (!isAllowedTarget(kind, url, userChosenFile)) {
        Log(QStringLiteral("globaldef:get_externalcommand: refused ") + url);
        return false;
    }
    const QString templ = kind == 1   ? setting(Option::WebProgram)
                          : kind == 2 ? setting(Option::MailProgram)
                                      : programTemplate;
    // The program need not be found yet; Open_External reports a failed start.
    return commandFromTemplate(Trim_Space(templ), url, false, command);
}

// Starts the command and, in some cases, tries once more with the handler registered for web or
// mail addresses. The command is then overwritten, so afterwards the caller sees the one tried
// last.
bool Open_External(ExternalCommand& command, int kind)
{
    if (start(command))
        return true;
    const bool defaultHandler = command.program.isEmpty();
    // The second try is for a failed default handler or for a command without arguments, whose
    // program text is then taken as the target. A named program that had arguments gets none, and
    // neither does kind 3.
    if (kind == 3 || (!defaultHandler && !command.arguments.isEmpty()))
        return false;
    const QString target = defaultHandler ? command.arguments.value(0) : command.program;
    if (target.isEmpty())
        return false;
    CRegistry reg;
    reg.SetClassKey(CRegistry::HKEY_CLASSES_ROOT);
    reg.SetSectionKey(kind == 1 ? QStringLiteral("\\http\\shell\\open\\command")
                                : QStringLiteral("\\mailto\\shell\\open\\command"));
    if (!reg.KeyExists())
        return false;
    const QString stored = reg.Value().toString();
    QStringList words = QProcess::splitCommand(stored);
    if (words.isEmpty())
        return false;
    bool placed = false;
    // The stored command is split first and filled in afterwards, so the target remains one
    // argument.
    for (QString& w : words) {
        if (w.contains(QLatin1String("%1"))) {
            w.replace(QLatin1String("%1"), target);
            placed = true;
        }
    }
    // A stored command without "%1" gets the target as its last argument.
    if (!placed)
        words.append(target);
    const QString program = words.takeFirst();
    command = {program, words};
    return start(command);
}

// True also when nothing had to be dialled: an option is off or no service is set. False comes
// only with a message, which is made even if no listener is there to show it.
bool Connect_DialUp()
{
    if (setting(Option::UseDialUp) != QLatin1String("1") || setting(Option::DialAutomatically) != QLatin1String("1")
        || !g_dialUp)
        return true;
    const int result = g_dialUp->Dial(setting(Option::DialUpEntry), true);
    // This run goes around EventPump, so neither its count nor its depth includes it, and the
    // interval is not restarted.
    QCoreApplication::processEvents();
    if (g_dialUpListener)
        g_dialUpListener->Set_NoSpeak(false);
    QString message;
    switch (result) {
    case -3: message = text(Caption::NoDialUpConnection); break;
    case 631: message = text(Caption::DialUpCancelled); break;
    case 668: message = text(Caption::DialUpCutOff); break;
    case 692: message = text(Caption::ModemNoAnswer); break;
    default:
        // Codes without a text of their own are shown by number, so 700 gives the general text
        // followed by "700". Zero, negative results other than -3 and values above 32767 count as
        // success.
        if (result >= 1 && result <= 32767)
            message = text(Caption::DialUpFailed) + QString::number(result);
        else
            return true;
    }
    if (g_dialUpListener)
        g_dialUpListener->Disp_Msg(message, true);
    return false;
}

void Disconnect_DialUp()
{
    if (setting(Option::UseDialUp) == QLatin1String("1") && setting(Option::HangUpAtExit) == QLatin1String("1")
        && g_dialUp)
        g_dialUp->HangUp();
}

// Only the pointer is kept. The caller goes on owning the service and has to pass null before
// destroying it; the same holds for the listener.
void Set_DialUpService(DialUpService* service)
{
    g_dialUp = service;
}

DialUpService* Get_DialUpService()
{
    return g_dialUp;
}

void Set_DialUpListener(DialUpListener* listener)
{
    g_dialUpListener = listener;
}

}  // namespace GlobalDef
