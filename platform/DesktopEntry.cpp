/*
 * Builds the text of a launcher file and saves it. The command line passes through two layers in a
 * fixed order: each argument is quoted for Exec, then the joined line is escaped as a key-file
 * value like the other texts. The folder is created before the atomic write, which puts its
 * temporary beside the target.
 */
#include "platform/DesktopEntry.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// A string value of the key file: backslash and line breaks escaped.
QString keyFileString(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // A raw line break would end the value and let the rest be read as another line of the
        // file.
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString quoteExecArgument(const QString& arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString body;
    // An empty argument needs its quotes, or it would vanish between the joining spaces.
    bool quote = arg.isEmpty();
    for (const QChar c : arg) {
        if (reserved.contains(c))
            quote = true;
        // These four stay special inside double quotes; all are in the reserved list too, so an
        // added backslash always ends up in quoted text.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            body += QLatin1Char('\\');
        body += c;
    }
    // "%" introduces field codes everywhere in the line.
    body.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quote ? QLatin1Char('"') + body + QLatin1Char('"') : body;
}

}  // namespace

QString desktopExecLine(const QString& program, const QStringList& arguments)
{
    QStringList parts{quoteExecArgument(program)};
    for (const QString& a : arguments)
        parts.append(quoteExecArgument(a));
    return parts.join(QLatin1Char(' '));
}

QByteArray desktopEntryText(const DesktopEntry& entry)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + keyFileString(entry.name) + QLatin1Char('\n');
    if (!entry.comment.isEmpty())
        text += QStringLiteral("Comment=") + keyFileString(entry.comment) + QLatin1Char('\n');
    // Backslashes double in both layers: the argument a\b becomes "a\\b" in the Exec line and
    // "a\\\\b" in the file.
    text += QStringLiteral("Exec=") + keyFileString(desktopExecLine(entry.program, entry.arguments)) +
            QLatin1Char('\n');
    if (!entry.workingDirectory.isEmpty())
        text += QStringLiteral("Path=") + keyFileString(entry.workingDirectory) + QLatin1Char('\n');
    if (!entry.icon.isEmpty())
        text += QStringLiteral("Icon=") + keyFileString(entry.icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

bool writeDesktopEntry(const QString& path, const DesktopEntry& entry, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create ") + folder;
        return false;
    }
    return writeFileAtomically(path, desktopEntryText(entry), error);
}

}  // namespace platform
