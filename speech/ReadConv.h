#pragma once

#include "core/VbRegExp.h"

#include <QList>
#include <QString>
#include <QStringList>

// The reading dictionary: regular-expression rules that rewrite a text before it is spoken.
// Rules come from "readconv_user.txt" in the program folder, then from
// "lang\<code>\readconv.<code>"; lines of the form "/pattern/replacement/" (a slash inside a
// field written "\/"), anything else is ignored. Each rule replaces every match, case-sensitive,
// on the result of the rules before it.
class ReadConv {
public:
    void InitInstance(const QString& lang);
    void ExitInstance();
    QString Convert(const QString& message);
    // True when a rule file changed since it was read; the rules are then loaded again.
    bool IsUpdate();

    int Get_RuleCount() const { return static_cast<int>(m_rules_pattern.size()); }

    // The rule of one line: false for a line that is not a rule.
    static bool SplitRule(const QString& line, QString& pattern, QString& replacement);

private:
    QString UserFile() const;
    QString LangFile() const;
    static QString FileTime(const QString& path);
    // True when the file's time differs from `time`, which then takes it.
    static bool Changed(const QString& path, QString& time);
    void LoadFile(const QString& path, const QString& name, QString& time);

    QStringList m_rules_pattern;
    QStringList m_rules_replace;
    QList<VbRegExp> m_rule_regexp;  // one compiled rule per pattern
    QString m_conv_lang;
    QString m_user_time;
    QString m_lang_time;
};
