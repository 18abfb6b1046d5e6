/*
 * Turns names and addresses into folders and .url files on disk and reads them back. The cleaning
 * functions make a name usable as one path part, and Dir_Of joins such parts to a root. It gives
 * an empty string when a part is refused, which the functions that list, find, write and delete
 * files take as nothing to do. Listing, reading and copying pass over symbolic links.
 */
#include "collections/FavoritesDisk.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace FavoritesDisk {

namespace {

const QString kUrlExtension = QStringLiteral(".url");

// Longest file name most Linux file systems take, in bytes.
constexpr qsizetype kNameMax = 255;

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

QString safeName(const QString& name)
{
    QString s = name;
    GlobalDef::Make_SafeFileName(s);
    s.removeIf(isControl);
    s = GlobalDef::Trim_Space(s);
    // Tested last, because trimming can leave a bare dot: " . " becomes "." and then "_". The
    // result may still be empty.
    if (s == QLatin1String("."))
        s = QStringLiteral("_");
    else if (s == QLatin1String(".."))
        s = QStringLiteral("__");
    return s;
}

// Short enough for the file system, with `reserve` bytes left for an extension. The safe
// name holds no surrogates (CP932 has none), so a cut never splits a character.
QString fitNameMax(QString s, qsizetype reserve)
{
    // The limit is in encoded bytes, not characters. With 3-byte UTF-8 characters and 4 bytes
    // reserved, a name of 100 is cut to 83: 84 would need 252 + 4 = 256 bytes, 83 need 253.
    while (QFile::encodeName(s).size() + reserve > kNameMax)
        s.chop(1);
    return s;
}

QString urlName(const QString& title)
{
    return title + kUrlExtension;
}

// Takes off four characters whatever they are, so the name must end in .url in some case, as those
// from List_UrlFileNames do.
QString titleOf(const QString& fileName)
{
    return fileName.chopped(kUrlExtension.size());
}

}  // namespace

QString Safe_FolderName(const QString& name)
{
    return safeName(name);
}

QString Fit_FolderName(const QString& name)
{
    return fitNameMax(safeName(name), 0);
}

QString Fit_Title(const QString& title)
{
    QString t = title;
    // When the last character kept would be the first half of a surrogate pair, the cut falls one
    // earlier and drops the whole pair.
    if (t.size() > kTitleLimit)
        t = t.left(t.at(kTitleLimit - 1).isHighSurrogate() ? kTitleLimit - 1 : kTitleLimit);
    t = fitNameMax(safeName(t), kUrlExtension.size());
    // Keeps a title that cleans away to nothing from becoming a file called just ".url".
    return t.isEmpty() ? QStringLiteral("_") : t;
}

bool Is_SafeComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || isControl(c))
            return false;
    return true;
}

QString Dir_Of(const QString& root, const QStringList& names)
{
    // The global module's folder procedures read "\\" as a separator, so such a root could
    // make them delete or copy elsewhere.
    if (root.isEmpty() || root.contains(QLatin1Char('\\')))
        return QString();
    QString path = root;
    for (const QString& name : names) {
        if (!Is_SafeComponent(name))
            return QString();
        path += QLatin1Char('/') + name;
        // Each level is checked as it is added. One that does not exist yet passes, so the path
        // may name a folder still to be created. isSymLink() is asked on its own because exists()
        // is false for a link whose target is gone.
        const QFileInfo fi(path);
        if (fi.isSymLink() || (fi.exists() && !fi.isDir()))
            return QString();
    }
    return path;
}

bool Is_RealDir(const QString& path)
{
    // isDir() follows links, so a link to a folder has to be ruled out separately.
    const QFileInfo fi(path);
    return !path.isEmpty() && !fi.isSymLink() && fi.isDir();
}

QByteArray UrlFile_Bytes(const QString& url)
{
    // A line break in the address would add lines of its own to the file.
    QString value = url;
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    return TextFile::encodeLines({QStringLiteral("[InternetShortcut]"), QStringLiteral("URL=") + value});
}

bool Write_UrlFile(const QString& dir, const QString& title, const QString& url, QString* error)
{
    if (dir.isEmpty() || !Is_SafeComponent(title))
        return false;
    // A link under that name may lead anywhere: it is replaced, never written through.
    return platform::writeFileAtomically(dir + QLatin1Char('/') + urlName(title), UrlFile_Bytes(url), error,
                                         platform::LinkHandling::Replace);
}

QString Read_UrlFile(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink() || !fi.isFile())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // One byte over the limit tells a longer file from one that fits exactly.
    QByteArray bytes = file.read(kUrlFileReadLimit + 1);
    if (bytes.size() > kUrlFileReadLimit) {
        // The last line read may be cut short: an address is read whole or not at all.
        const qsizetype end = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        // Without a line break in that stretch end is -1 and nothing is kept.
        bytes.truncate(std::max<qsizetype>(end, 0));
    }
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    bool inSection = false;
    for (const QString& raw : TextFile::splitLines(Cp932::decode(bytes))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            const QString section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = section.compare(QLatin1String("InternetShortcut"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first equals sign splits the line, so later ones stay in the address: "URL=a?b=c"
        // gives "a?b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(QLatin1String("URL"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

QStringList List_SubFolders(const QString& dir)
{
    // QDir takes an empty path as the current directory, so a refused folder has to stop here.
    if (dir.isEmpty())
        return {};
    return QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                               QDir::Name | QDir::IgnoreCase);
}

QStringList List_UrlFileNames(const QString& dir)
{
    if (dir.isEmpty())
        return {};
    QDir d(dir);
    d.setNameFilters({QLatin1Char('*') + kUrlExtension});  // matches any case
    return d.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

QStringList List_UrlFiles(const QString& dir)
{
    QStringList titles = List_UrlFileNames(dir);
    for (QString& name : titles)
        name = titleOf(name);
    return titles;
}

void Read_UrlFiles(const QString& dir, QStringList& titles, QStringList& urls)
{
    titles.clear();
    urls.clear();
    for (const QString& name : List_UrlFileNames(dir)) {
        titles.append(titleOf(name));
        // An unreadable file still adds an empty address, so titles and urls keep matching
        // indexes.
        urls.append(Read_UrlFile(dir + QLatin1Char('/') + name));
    }
}

QString Find_UrlFile(const QString& dir, const QString& title)
{
    if (dir.isEmpty() || !Is_SafeComponent(urlName(title)))
        return QString();
    const QString exact = dir + QLatin1Char('/') + urlName(title);
    const QFileInfo fi(exact);
    if (!fi.isSymLink() && fi.isFile())
        return exact;
    // Finds a file whose extension is written in another case, such as "A.URL", where the file
    // system tells case apart; the title itself must match exactly.
    for (const QString& name : List_UrlFileNames(dir))
        if (titleOf(name) == title)
            return dir + QLatin1Char('/') + name;
    return QString();
}

QString Find_Entry(const QString& dir, const QString& name)
{
    if (dir.isEmpty() || !Is_SafeComponent(name))
        return QString();
    const QFileInfo exact(dir + QLatin1Char('/') + name);
    // exists() is false for a dangling link, which still occupies the name.
    if (exact.exists() || exact.isSymLink())
        return name;
    const QStringList all =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : all)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

void Delete_UrlFile(const QString& dir, const QString& title)
{
    if (dir.isEmpty() || !Is_SafeComponent(urlName(title)))
        return;
    const QString exact = dir + QLatin1Char('/') + urlName(title);
    const QFileInfo fi(exact);
    // Removing a link takes away the link, not the file it points to.
    if (fi.isSymLink() || fi.isFile()) {
        QFile::remove(exact);
        return;
    }
    for (const QString& name : List_UrlFileNames(dir)) {
        const QString found = titleOf(name);
        // The title may be the cleaned form of a name on disk, so both forms are compared; the
        // first match is removed and the search ends.
        QString safe = found;
        GlobalDef::Make_SafeFileName(safe);
        if (found == title || safe == title) {
            QFile::remove(dir + QLatin1Char('/') + name);
            return;
        }
    }
}

bool Copy_NewFile(const QString& from, const QString& to)
{
    return platform::copyNewFile(from, to);
}

// Returns false when the folder itself could not be copied. A partial copy returns true with
// complete cleared; complete is never set to true here, so the caller has to start it that way.
bool Copy_Tree(const QString& source, const QString& destParent, bool& complete)
{
    if (!Is_RealDir(source)) {
        complete = false;
        return false;
    }
    const QString name = QFileInfo(source).fileName();
    const QString existing = Find_Entry(destParent, name);
    const QString target = destParent + QLatin1Char('/') + (existing.isEmpty() ? name : existing);
    // A real folder already there is merged into; anything else under that name, a link included,
    // stops the copy.
    if (!existing.isEmpty() ? !Is_RealDir(target) : !QDir().mkpath(target)) {
        complete = false;
        return false;
    }
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) {
            complete = false;
        } else if (entry.isDir()) {
            if (!Copy_Tree(entry.filePath(), target, complete))
                complete = false;
        } else if (!entry.isFile() || !Find_Entry(target, entry.fileName()).isEmpty() ||
                   !Copy_NewFile(entry.filePath(), target + QLatin1Char('/') + entry.fileName())) {
            // A file whose name is already taken in the target, ignoring case, is not overwritten
            // and counts as not copied.
            complete = false;
        }
    }
    return true;
}

}  // namespace FavoritesDisk
