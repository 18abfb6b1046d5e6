// Reading of the [Result], [ResultLink], [Continue], [Title] and [Body] sections and their
// getters.
#include "modules/CModuleParam.h"

#include "core/VbRegExp.h"
#include "modules/ModuleText.h"

using namespace ModuleText;

namespace {

// "start,end": with more commas the start is the text before the first one and the end the
// rest without commas, as the split pattern gives them.
void readCutRegion(const QString& value, QList<CutRegion>& parts, VbRegExp& re)
{
    // A value without a comma adds no region. Nothing is trimmed, so spaces beside the comma
    // belong to the markers, and either marker may be empty.
    re.setPattern(QStringLiteral("([^,]*),([^,]*)"));
    if (!re.Test(value))
        return;
    // With a single comma the match covers the whole value, so replacing it by one group leaves
    // just that group: "top,bottom" gives Start "top" and End "bottom".
    parts.append({re.Replace(value, QStringLiteral("$1")), re.Replace(value, QStringLiteral("$2"))});
}

// "/From/To/", with "\/" for a slash inside either.
void readReplaceRule(const QString& line, QList<ReplaceRule>& rules, VbRegExp& re)
{
    QString value = trimSpaces(valueOf(line));
    if (value.isEmpty())
        return;
    // Escaped slashes must become tokens before the pattern runs, because it takes every "/" as a
    // border. "/a\/b/c/" is matched as "/a&sla;b/c/" and ends as From "a/b", To "c".
    value = applyEscape(applyEscape(value, EscSlash), EscControls);
    // From needs at least one character, while To may be empty, which makes a rule that deletes
    // its matches. A value with fewer than three slashes is dropped.
    re.setPattern(QStringLiteral("/([^/]+)/([^/]*)/"));
    if (!re.Test(value))
        return;
    rules.append({restore(re.Replace(value, QStringLiteral("$1")), EscSlash),
                  restore(re.Replace(value, QStringLiteral("$2")), EscSlash)});
}

// Reads "Name,Offset" with an optional ",First": "page,10,1" gives Name "page", Offset 10 and
// First "1". Without a numeric offset no rule is added.
void readIncrement(const QString& value, QList<IncrementRule>& rules)
{
    const QStringList fields = split(value, QLatin1Char(','), 3);
    if (fields.size() < 2)
        return;
    const auto offset = toNumber(fields[1]);
    if (!offset)
        return;
    // An offset that is a number but does not fit 32 bits becomes 0; the rule is still added.
    IncrementRule rule{trimSpaces(fields[0]), QString(), toInt32(*offset).value_or(0)};
    // First stays text, with its spaces, and is only checked to be numeric. Further commas land in
    // this field, so "page,10,1,2" fails the check on "1,2" and leaves First empty.
    if (fields.size() == 3 && toNumber(fields[2]))
        rule.First = fields[2];
    rules.append(rule);
}

void readSymbolRule(const QString& line, QList<SymbolRule>& rules)
{
    QString value = trimSpaces(valueOf(line));
    if (value.isEmpty())
        return;
    // "\," is needed for commas in the first two fields only, since the third keeps the rest of
    // the value. "a\,b,$1,$2" gives RegExp "a,b", From "$1" and To "$2".
    value = applyEscape(applyEscape(value, EscComma), EscControls);
    const QStringList fields = split(value, QLatin1Char(','), 3);
    if (fields.size() != 3)
        return;
    rules.append({restore(fields[0], EscComma), restore(fields[1], EscComma),
                  restore(fields[2], EscComma)});
}

}  // namespace

// Takes one line of a section and stores it in m_result. A repeated single-value key overwrites
// the earlier one, while list keys append, so file order sets the index the getters use. Unknown
// keys change nothing.
void CModuleParam::readResultKey(Section section, const QString& line, VbRegExp& re)
{
    ResultRules& r = m_result;
    // The names include the "=", which keeps "Hit=" from also catching "HitNum=". The test is
    // case-sensitive and starts at the first character of the line.
    auto key = [&line](const char* name) { return line.startsWith(QLatin1String(name)); };
    switch (section) {
    case Result:
        if (key("URL=")) {
            r.ResultURL = trimSpaces(valueOf(line));
        } else if (key("Hit=")) {
            r.Hit = valueOf(line);
        } else if (key("HitNum=")) {
            r.HitNum = valueOf(line);
        } else if (key("Error=")) {
            r.Error = trimSpaces(valueOf(line));
        } else if (key("Delimiter=")) {
            r.Delimiter = valueOf(line);
        } else if (key("Retry=")) {
            // Text that is no number, or one outside 16 bits, leaves the earlier Retry in place.
            if (const auto number = toNumber(valueOf(line))) {
                if (const auto retry = toInt16(*number))
                    r.Retry = *retry;
            }
        } else if (key("StartEnd=")) {
            readCutRegion(valueOf(line), r.ResultParts, re);
        }
        break;
    case ResultLink:
        // These values keep their outer spaces, unlike URL in [Result]. ThisPage is true for
        // exactly "1"; any other text sets it back to false.
        if (key("RegExp="))
            r.LinkRegExp = valueOf(line);
        else if (key("URL="))
            r.LinkURL = valueOf(line);
        else if (key("ThisPage="))
            r.ThisPage = valueOf(line) == QLatin1String("1");
        break;
    case Continue:
        if (key("RegExp=")) {
            r.ContinueRegExp = valueOf(line);
        } else if (key("URL=")) {
            r.ContinueURL = valueOf(line);
        } else if (key("Increment=")) {
            readIncrement(valueOf(line), r.Increments);
        } else if (key("Submit=")) {
            const QStringList fields = split(valueOf(line), QLatin1Char(','), 2);
            const auto number = fields.size() == 2 ? toNumber(fields[0]) : std::nullopt;
            // This leaves the switch, so a line without a comma or a numeric index changes neither
            // the form index nor the method.
            if (!number)
                break;
            // An index outside 16 bits keeps the old one, yet the method below is still set.
            // "2,POST" gives index 2 and true; a space after the comma makes it false.
            if (const auto formIdx = toInt16(*number))
                r.ContinueFormIdx = *formIdx;
            r.ContinueIsPost = fields[1].toLower() == QLatin1String("post");
        }
        break;
    case Title:
        if (key("RegExp="))
            r.TitleRegExp = valueOf(line);
        else if (key("Title="))
            r.Title = valueOf(line);
        else if (key("StartEnd="))
            readCutRegion(valueOf(line), r.TitleParts, re);
        else if (key("BeforeReplace="))
            readReplaceRule(line, r.T1, re);
        else if (key("AfterReplace="))
            readReplaceRule(line, r.T2, re);
        break;
    case Body:
        // Body expands "\r", "\n" and "\t", which Title does not. Replace rules go to B1 or B2 by
        // key, as they go to T1 or T2 for the title.
        if (key("RegExp="))
            r.BodyRegExp = valueOf(line);
        else if (key("Body="))
            r.Body = applyEscape(valueOf(line), EscControls);
        else if (key("StartEnd="))
            readCutRegion(valueOf(line), r.BodyParts, re);
        else if (key("BeforeReplace="))
            readReplaceRule(line, r.B1, re);
        else if (key("AfterReplace="))
            readReplaceRule(line, r.B2, re);
        else if (key("SymbolReplace="))
            readSymbolRule(line, r.Symbols);
        else if (key("SymbolURL="))
            r.SymbolURL = trimSpaces(valueOf(line));
        break;
    default:
        break;
    }
}

// Indexes are 1-based; outside the list the result is an empty string or 0. A rule may hold an
// empty To or a zero Offset, so these values alone do not mark the end of a list.
#define FERLANE_RULE_GETTER(Type, IndexType, name, list, field)                                   \
    Type CModuleParam::name(IndexType idx) const                                                  \
    {                                                                                             \
        const auto* rule = itemAt(m_result.list, idx);                                            \
        return rule ? rule->field : Type();                                                       \
    }
FERLANE_RULE_GETTER(QString, qint32, Get_ResultPartStart, ResultParts, Start)
FERLANE_RULE_GETTER(QString, qint32, Get_ResultPartEnd, ResultParts, End)
FERLANE_RULE_GETTER(QString, qint32, Get_TitlePartStart, TitleParts, Start)
FERLANE_RULE_GETTER(QString, qint32, Get_TitlePartEnd, TitleParts, End)
FERLANE_RULE_GETTER(QString, qint32, Get_BodyPartStart, BodyParts, Start)
FERLANE_RULE_GETTER(QString, qint32, Get_BodyPartEnd, BodyParts, End)
FERLANE_RULE_GETTER(QString, int, Get_IncrementName, Increments, Name)
FERLANE_RULE_GETTER(QString, int, Get_IncrementFirst, Increments, First)
FERLANE_RULE_GETTER(qint32, int, Get_IncrementOffset, Increments, Offset)
FERLANE_RULE_GETTER(QString, int, Get_B1From, B1, From)
FERLANE_RULE_GETTER(QString, int, Get_B1To, B1, To)
FERLANE_RULE_GETTER(QString, int, Get_B2From, B2, From)
FERLANE_RULE_GETTER(QString, int, Get_B2To, B2, To)
FERLANE_RULE_GETTER(QString, int, Get_S_RegExp, Symbols, RegExp)
FERLANE_RULE_GETTER(QString, int, Get_S_From, Symbols, From)
FERLANE_RULE_GETTER(QString, int, Get_S_To, Symbols, To)
FERLANE_RULE_GETTER(QString, int, Get_T1From, T1, From)
FERLANE_RULE_GETTER(QString, int, Get_T1To, T1, To)
FERLANE_RULE_GETTER(QString, int, Get_T2From, T2, From)
FERLANE_RULE_GETTER(QString, int, Get_T2To, T2, To)
#undef FERLANE_RULE_GETTER
