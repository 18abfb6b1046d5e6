/*
 * Loads the reading rules from the user's file and the language's file and applies them in turn to
 * a text. The pattern, replacement and compiled rule of one line share an index across three
 * lists, so the lists must grow together. The time of each file is noted at loading, and IsUpdate
 * compares it with the file's present time to decide on a reload.
 */
#include "speech/ReadConv.h"

#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
const QString kUserFile = QStringLiteral("readconv_user.txt");
// A noncharacter: CP932 decodes to none (its user-defined area starts at U+E000).
const QChar kSlashStandIn(0xFFFF);
}  // namespace

QString ReadConv::UserFile() const
{
    return platform::joinPath(platform::programFolder(), kUserFile);
}

QString ReadConv::LangFile() const
{
    return platform::joinPath(platform::programFolder(), QStringLiteral("lang\\") + m_conv_lang +
                                                             QStringLiteral("\\readconv.") + m_conv_lang);
}

QString ReadConv::FileTime(const QString& path)
{
    // Milliseconds too, so two saves within one second still count as a change.
    return QFileInfo(path).lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz"));
}

bool ReadConv::SplitRule(const QString& line, QString& pattern, QString& replacement)
{
    if (!line.startsWith(QLatin1Char('/')))
        return false;
    QString masked = line;
    // Escaped slashes are hidden so that split sees only the separators: "/a\/b/c/" gives "",
    // "a\/b", "c" and "", the four fields a rule must have. Text after the last slash lands in the
    // fourth field and is ignored.
    masked.replace(QStringLiteral("\\/"), QString(kSlashStandIn));
    const QStringList fields = masked.split(QLatin1Char('/'));
    if (fields.size() != 4)
        return false;
    pattern = fields.at(1);
    replacement = fields.at(2);
    pattern.replace(kSlashStandIn, QStringLiteral("\\/"));
    replacement.replace(kSlashStandIn, QStringLiteral("\\/"));
    return true;
}

void ReadConv::LoadFile(const QString& path, const QString& name, QString& time)
{
    QStringList lines;
    // A file that cannot be read adds no rules and leaves `time` as it was.
    if (!QFileInfo(path).isFile() || !TextFile::readLines(path, lines)) {
        if (GlobalDef::g_DebugLog)
            GlobalDef::g_DebugLog->Append(QStringLiteral("readconv:init: ") + name +
                                          QStringLiteral(" not found."));
        return;
    }
    for (const QString& line : lines) {
        QString pattern;
        QString replacement;
        if (!SplitRule(line, pattern, replacement))
            continue;
        m_rules_pattern.append(pattern);
        m_rules_replace.append(replacement);
        m_rule_regexp.append(VbRegExp(pattern, false, true));
    }
    time = FileTime(path);
}

void ReadConv::InitInstance(const QString& lang)
{
    // Clears the compiled rules, while the two text lists are cleared below; all three must be
    // empty before loading or the indexes would no longer match.
    ExitInstance();
    // IsUpdate passes m_conv_lang itself as `lang`, so this member must not be cleared before the
    // assignment.
    m_conv_lang = lang;
    m_rules_pattern.clear();
    m_rules_replace.clear();
    // The user's rules load first and so run first; the language's rules then work on their
    // result.
    LoadFile(UserFile(), kUserFile, m_user_time);
    LoadFile(LangFile(), QStringLiteral("readconv.") + lang, m_lang_time);
}

void ReadConv::ExitInstance()
{
    // Convert loops over this list, so after this it returns texts unchanged, though Get_RuleCount
    // still counts the loaded patterns.
    m_rule_regexp.clear();
}

QString ReadConv::Convert(const QString& message)
{
    QString text = message;
    for (qsizetype i = 0; i < m_rule_regexp.size(); ++i) {
        VbRegExp& rule = m_rule_regexp[i];
        // A pattern that does not compile stays in the list to keep the indexes matched; it is
        // logged and skipped at each conversion.
        if (!rule.isValid()) {
            GlobalDef::Log(QStringLiteral("readconv:convert: bad pattern ") + m_rules_pattern.at(i) +
                           QStringLiteral(" (") + rule.errorMessage() + QLatin1Char(')'));
            continue;
        }
        text = rule.Replace(text, m_rules_replace.at(i));
    }
    return text;
}

bool ReadConv::Changed(const QString& path, QString& time)
{
    const QString now = FileTime(path);
    // A file first seen now only has its time noted.
    if (time.isEmpty())
        time = now;
    if (time == now)
        return false;
    time = now;
    return true;
}

bool ReadConv::IsUpdate()
{
    const QString langFile = LangFile();
    if (!QFileInfo(langFile).isFile())
        return false;
    const QString userFile = UserFile();
    // When the language file has changed, the user file is not checked at all; the reload reads
    // both and notes both times anyway.
    if (Changed(langFile, m_lang_time) ||
        (QFileInfo(userFile).isFile() && Changed(userFile, m_user_time))) {
        InitInstance(m_conv_lang);
        return true;
    }
    return false;
}
