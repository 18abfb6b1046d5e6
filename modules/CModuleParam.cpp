#include "modules/CModuleParam.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "core/VbRegExp.h"
#include "modules/ModuleText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

using namespace ModuleText;

namespace {

// Module files are a few kilobytes. A far bigger one is refused before it is read, since its
// pages, controls and options would take many times its size in memory.
constexpr qint64 kMaxModuleBytes = qint64(1) << 20;

// The lines of a module file; false when it cannot be read or is too big to be a module.
bool readModuleLines(const QString& filePath, QStringList& lines, QString& fault)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = QStringLiteral("cannot read ");
        return false;
    }
    // Read one byte past the limit, so a file that grew after it was looked at is caught too.
    const QByteArray bytes = file.read(kMaxModuleBytes + 1);
    if (bytes.size() > kMaxModuleBytes) {
        fault = QStringLiteral("too big to be a module: ");
        return false;
    }
    lines = TextFile::splitLines(Cp932::decode(bytes));
    return true;
}

}  // namespace

bool CModuleParam::InitInstance(const QString& path)
{
    ExitInstance();
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    m_fileName = cut < 0 ? path : path.mid(cut + 1);

    VbRegExp re;
    re.setGlobal(true);
    re.setIgnoreCase(true);
    Section section = None;
    bool helpOpen = false;

    // Only an ordinary, visible file is a module; a folder, a pipe or a device never is (a pipe
    // would block the reading).
    const QString filePath = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(filePath);
    if (info.isFile() && !info.isHidden()) {
        QStringList lines;
        QString fault;
        if (readModuleLines(filePath, lines, fault)) {
            for (const QString& line : std::as_const(lines))
                readLine(line, section, helpOpen, re);
        } else {
            GlobalDef::Log(QStringLiteral("modules:load: ") + fault + path);
        }
    }

    const QString message = validate(path, re);
    if (message.isEmpty()) {
        logUnknownCharset(path);
        return true;
    }
    GlobalDef::Log(QStringLiteral("modules:load: ") + message);
    Show_Error(message);
    return false;
}

// Values are encoded only for the character sets the search knows; a module that names another
// one sends its values as they are, which its author will want to know about.
void CModuleParam::logUnknownCharset(const QString& path) const
{
    static const char* const kKnown[] = {"", "sjis", "utf8", "unicode", "euc"};
    const QString charset = Get_Charset();
    for (const char* known : kKnown) {
        if (charset == QLatin1String(known))
            return;
    }
    GlobalDef::Log(QStringLiteral("modules:load: unknown Charset=") + m_charset
                   + QStringLiteral(" (values are sent unencoded): ") + path);
}

void CModuleParam::ExitInstance()
{
    *this = CModuleParam();
}

QString CModuleParam::Get_IsGzip() const
{
    return m_gzip ? QStringLiteral("True") : QStringLiteral("False");
}

void CModuleParam::Show_Error(const QString& message) const
{
    if (GlobalDef::g_DebugMode || m_debug)
        GlobalDef::Host().ShowMessage(message);
}

void CModuleParam::readLine(const QString& line, Section& section, bool& helpOpen, VbRegExp& re)
{
    if (line.startsWith(QLatin1Char('#')))
        return;
    if (line.startsWith(QLatin1Char('['))) {
        static const Section kSections[] = {FileInfo, Module, Input, Result, ResultLink,
                                            Continue, Title, Body, Help};
        static const char* const kNames[] = {"[fileinfo]", "[module]", "[input]",
                                             "[result]", "[resultlink]", "[continue]",
                                             "[title]", "[body]", "[help]"};
        const QString header = trimSpaces(line).toLower();
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (header == QLatin1String(kNames[i])) {
                section = kSections[i];
                if (section == Input)
                    m_pages.append(InputPage());
                break;
            }
        }
        return;
    }
    switch (section) {
    case None: break;
    case FileInfo: readFileInfoKey(line); break;
    case Module: readModuleKey(line); break;
    case Input: readInputKey(line); break;
    case Help: readHelpLine(line, helpOpen); break;
    default: readResultKey(section, line, re); break;
    }
}

void CModuleParam::readFileInfoKey(const QString& line)
{
    QString* const targets[] = {&m_download, &m_author, &m_mail, &m_lastDate};
    static const char* const kKeys[] = {"Download=", "Author=", "Mail=", "Update="};
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        if (line.startsWith(QLatin1String(kKeys[i]))) {
            *targets[i] = trimSpaces(valueOf(line));
            return;
        }
    }
}

void CModuleParam::readModuleKey(const QString& line)
{
    const QString value = trimSpaces(valueOf(line));
    if (line.startsWith(QLatin1String("Name="))) {
        m_name = value;
    } else if (line.startsWith(QLatin1String("Comment="))) {
        m_comment = value;
    } else if (line.startsWith(QLatin1String("Debug="))) {
        if (const auto number = toNumber(value))
            m_debug = *number == 1.0;
    } else if (line.startsWith(QLatin1String("Charset="))) {
        m_charset = value;
    } else if (line.startsWith(QLatin1String("FlVersion="))) {
        m_flVersion = value;
    } else if (line.startsWith(QLatin1String("Gzip="))) {
        m_gzip = value == QLatin1String("1");
    }
}

void CModuleParam::readHelpLine(const QString& line, bool& helpOpen)
{
    const QString marker = trimSpaces(line).toLower();
    if (marker == QLatin1String("<help>"))
        helpOpen = true;
    else if (marker == QLatin1String("</help>"))
        helpOpen = false;
    else if (helpOpen)
        m_help += QStringLiteral("\r\n") + line;
}
