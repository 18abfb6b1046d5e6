// Build tool: stages data/ into the program-folder layout the program reads.
//   ferlane-stage SOURCE_DIR TARGET_DIR
#include "core/Cp932.h"
#include "core/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

namespace {

const QStringList kCopiedAsBytes = {QStringLiteral("wav"), QStringLiteral("bin"),
                                    QStringLiteral("png"), QStringLiteral("ico")};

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
        entries.insert(n, line.mid(tab + 1));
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
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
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
