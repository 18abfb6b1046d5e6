// Build tool: stages data/ into the program-folder layout the program reads.
//   ferlane-stage SOURCE_DIR TARGET_DIR
#include "core/Cp932.h"
#include "core/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <utility>

namespace {

const QStringList kCopiedAsBytes = {QStringLiteral("wav"), QStringLiteral("bin"),
                                    QStringLiteral("png"), QStringLiteral("ico")};

// The interface-text entries that are blanks by nature: the separator between two parts of a
// message, and the list of blank characters (a character class).
constexpr int kSeparatorEntry = 10;
constexpr int kBlankCharactersEntry = 12;

bool isPlaceholder(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("TODO|FIXME|XXX|TBD|\\?\\?\\?|placeholder|lorem"),
                                                QRegularExpression::CaseInsensitiveOption);
    return placeholder.match(text).hasMatch();
}

bool isDataLine(const QString& line)
{
    return !line.isEmpty() && !line.startsWith(QLatin1Char('#'));
}

// The menu file: 114 menus of "ID,name[,item...]" with IDs 0-113, each ID once. Returns the
// menu names, or an error.
QStringList checkMenuFile(const QStringList& lines, QString& error)
{
    QStringList names;
    QSet<int> ids;
    for (const QString& line : lines) {
        if (!isDataLine(line) || line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        bool ok = false;
        const int id = fields.first().toInt(&ok);
        if (fields.size() < 2 || !ok || id < 0 || id > 113 || ids.contains(id) || fields.at(1).trimmed().isEmpty()) {
            error = QStringLiteral("bad menu line: ") + line;
            return {};
        }
        ids.insert(id);
        names.append(fields.at(1));
    }
    if (names.size() != 114)
        error = QStringLiteral("%1 menus instead of 114").arg(names.size());
    return names;
}

// The action file: 126 records of 9 TAB-separated fields.
void checkActionFile(const QStringList& lines, QString& error)
{
    int records = 0;
    for (const QString& line : lines) {
        if (!isDataLine(line))
            continue;
        if (line.split(QLatin1Char('\t')).size() != 9) {
            error = QStringLiteral("an action record without 9 fields: ") + line;
            return;
        }
        ++records;
    }
    if (records != 126)
        error = QStringLiteral("%1 action records instead of 126").arg(records);
}

// The help file: topics after an empty line and "[*]", entries after an empty line and "<>",
// titles ended by an empty line; a "Menu Help" topic with an entry for every menu name and a
// "Dialogbox Help" topic.
void checkHelpFile(const QStringList& lines, const QStringList& menuNames, QString& error)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString text = lines.join(crlf) + crlf;
    const QString topicMark = crlf + crlf + QStringLiteral("[*]");
    const QString entryMark = crlf + crlf + QStringLiteral("<>");
    QStringList topics = text.split(topicMark);
    topics.removeFirst();
    QSet<QString> menuEntries;
    bool dialogTopic = false;
    bool menuTopic = false;
    for (const QString& topic : topics) {
        const qsizetype end = topic.indexOf(crlf + crlf);
        const QString title = end < 0 ? QString() : topic.left(end);
        if (title.trimmed().isEmpty()) {
            error = QStringLiteral("a help topic without a title ended by an empty line");
            return;
        }
        QStringList entries = topic.split(entryMark);
        entries.removeFirst();
        QSet<QString> titles;
        for (const QString& entry : entries) {
            const qsizetype stop = entry.indexOf(crlf + crlf);
            if (stop <= 0) {
                error = QStringLiteral("an entry of help topic \"%1\" has no title ended by an empty line").arg(title);
                return;
            }
            titles.insert(entry.left(stop));
        }
        if (title == QLatin1String("Menu Help")) {
            menuTopic = true;
            menuEntries = titles;
        } else if (title == QLatin1String("Dialogbox Help")) {
            dialogTopic = !titles.isEmpty();
        }
    }
    if (!menuTopic || !dialogTopic) {
        error = QStringLiteral("no \"Menu Help\" or no \"Dialogbox Help\" topic");
        return;
    }
    for (const QString& name : menuNames)
        if (!menuEntries.contains(name)) {
            error = QStringLiteral("no menu help for \"%1\"").arg(name);
            return;
        }
}

// "N<TAB>text" lines (and "#" comments) into a file whose k-th entry line is entry
// `first + k - 1`. Numbers nobody has written yet get an entry of one blank, which keeps the
// positions of all later entries.
bool expandNumbered(const QStringList& source, QStringList& out, QString& error)
{
    QMap<int, QString> entries;
    int first = -1;
    for (const QString& line : source) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("@first\t"))) {
            const int value = line.mid(7).toInt();
            if (first >= 0 && first != value) {
                error = QStringLiteral("fragments disagree on @first");
                return false;
            }
            first = value;
            continue;
        }
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int n = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok || entries.contains(n)) {
            error = QStringLiteral("bad or repeated entry: ") + line;
            return false;
        }
        const QString text = line.mid(tab + 1);
        if (isPlaceholder(text) || (n != kSeparatorEntry && n != kBlankCharactersEntry && text.trimmed().isEmpty())) {
            error = QStringLiteral("entry %1 is blank or a placeholder").arg(n);
            return false;
        }
        entries.insert(n, text);
    }
    if (first < 0) {
        error = QStringLiteral("missing @first line");
        return false;
    }
    const int last = entries.isEmpty() ? first - 1 : entries.lastKey();
    for (int n = first; n <= last; ++n) {
        const QString text = entries.value(n, QStringLiteral(" "));
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) {
            error = QStringLiteral("entry %1 would not count as an entry").arg(n);
            return false;
        }
        out.append(text);
    }
    return true;
}

bool writeIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return true;
    old.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}


bool readBytes(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

// The staged name of a numbered source: "x.numbered" and every "x.d/*.numbered" fragment
// (one per subsystem, so that each keeps its own entries) all make the file "x".
QString numberedTarget(const QString& rel)
{
    const QString dir = QFileInfo(rel).path();
    if (dir.endsWith(QLatin1String(".d")))
        return dir.chopped(2);
    return rel.chopped(9);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ferlane-stage SOURCE_DIR TARGET_DIR\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    const QDir root(source);
    int failures = 0;
    auto fail = [&](const QString& what) {
        std::fprintf(stderr, "ferlane-stage: %s\n", qPrintable(what));
        ++failures;
    };
    QMap<QString, QStringList> numbered;  // staged name -> merged "N<TAB>text" lines
    QMap<QString, QByteArray> staged;     // staged name -> bytes
    for (const char* sub : {"lang", "param", "sounds"}) {
        const QString dir = source + QLatin1Char('/') + QLatin1String(sub);
        if (!QFileInfo(dir).isDir())
            continue;
        // In name order: the directory's own order differs between file systems, and the first
        // fault found in merged fragments must be the same on every machine.
        QStringList files;
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        for (const QString& from : std::as_const(files)) {
            const QString rel = root.relativeFilePath(from);
            QByteArray bytes;
            if (!readBytes(from, bytes)) {
                fail(QStringLiteral("cannot read ") + from);
                continue;
            }
            if (kCopiedAsBytes.contains(QFileInfo(from).suffix().toLower())) {
                staged.insert(rel, bytes);
                continue;
            }
            const QStringList lines = TextFile::splitLines(QString::fromUtf8(bytes));
            for (const QString& line : lines)
                if (Cp932::roundTrip(line) != line)
                    fail(rel + QStringLiteral(": not representable in CP932: ") + line);
            if (rel.endsWith(QLatin1String(".numbered")))
                numbered[numberedTarget(rel)] += lines;
            else
                staged.insert(rel, TextFile::encodeLines(lines));
        }
    }
    // The formats the program refuses to start with, checked here so that a broken file never
    // ships: each language's menu, action and help files.
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        const QString base = QStringLiteral("lang/%1/").arg(lang);
        auto linesOf = [&](const QString& name) {
            const QString rel = base + name + QLatin1Char('.') + lang;
            return staged.contains(rel) ? TextFile::splitLines(Cp932::decode(staged.value(rel))) : QStringList();
        };
        QString error;
        const QStringList menuNames = checkMenuFile(linesOf(QStringLiteral("menu")), error);
        if (error.isEmpty() && staged.contains(base + QStringLiteral("action.") + lang))
            checkActionFile(linesOf(QStringLiteral("action")), error);
        if (error.isEmpty() && staged.contains(base + QStringLiteral("help.") + lang))
            checkHelpFile(linesOf(QStringLiteral("help")), menuNames, error);
        if (!error.isEmpty())
            fail(base + QStringLiteral(": ") + error);
    }
    for (auto it = numbered.cbegin(); it != numbered.cend(); ++it) {
        QStringList expanded;
        QString error;
        if (!expandNumbered(it.value(), expanded, error))
            fail(it.key() + QStringLiteral(": ") + error);
        else
            staged.insert(it.key(), TextFile::encodeLines(expanded));
    }
    for (auto it = staged.cbegin(); it != staged.cend(); ++it)
        if (!writeIfChanged(target + QLatin1Char('/') + it.key(), it.value()))
            fail(QStringLiteral("cannot write ") + it.key());
    return failures == 0 ? 0 : 1;
}
