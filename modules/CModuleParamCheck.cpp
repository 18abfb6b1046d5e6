// The checks a module must pass before anyone may use it, in their fixed order; the first
// fault alone is reported, in the interface language. Section and field names are the module
// file's own keywords and stay as they are written there.
#include "modules/CModuleParam.h"

#include "core/CStringTable.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"

namespace {

const QString kAddressPattern = QStringLiteral("^(https?|file):///?");

bool isAddress(const QString& url, VbRegExp& re)
{
    re.setPattern(kAddressPattern);
    return re.Test(url);
}

// Whether the engine accepts the pattern; what it would match plays no part.
bool compiles(const QString& pattern, VbRegExp& re)
{
    if (pattern.isEmpty())
        return true;
    re.setPattern(pattern);
    return re.isValid();
}

// The number of the first rule whose pattern does not compile; 0 when every one does.
template <typename Rule>
qsizetype firstBroken(const QList<Rule>& rules, QString Rule::*pattern, VbRegExp& re)
{
    for (qsizetype k = 1; k <= rules.size(); ++k) {
        if (!compiles(rules.at(k - 1).*pattern, re))
            return k;
    }
    return 0;
}

// The check's message, entry `entry` filled with the module's name, the section and the
// field, in the interface language.
QString fault(int entry, const QStringList& parts)
{
    // Without captions the fault is still one (an empty text would pass the module).
    const QString text = captions::filled(entry, parts);
    return text.isEmpty() ? parts.join(QStringLiteral(": ")) : text;
}

// "Input 2", "BeforeReplace 1": a numbered section or rule, as the interface language says it.
QString nth(const QString& what, qsizetype n)
{
    return captions::filled(Caption::ModuleNumbered, {what, QString::number(n)});
}

// The four checks that [Title] and [Body] share: a pattern needs its template and must
// compile, and so must the From of every before-rule and after-rule.
QString checkHitText(const QString& name, const QString& section, const QString& pattern, const QString& filled,
                     const QList<ReplaceRule>& before, const QList<ReplaceRule>& after, VbRegExp& re)
{
    if (!pattern.isEmpty() && filled.isEmpty())
        return fault(Caption::ModuleSectionIncomplete, {name, section});
    if (!compiles(pattern, re))
        return fault(Caption::ModulePatternBroken, {name, section, QStringLiteral("RegExp")});
    if (const qsizetype k = firstBroken(before, &ReplaceRule::From, re))
        return fault(Caption::ModulePatternBroken, {name, section, nth(QStringLiteral("BeforeReplace"), k)});
    if (const qsizetype k = firstBroken(after, &ReplaceRule::From, re))
        return fault(Caption::ModulePatternBroken, {name, section, nth(QStringLiteral("AfterReplace"), k)});
    return {};
}

}  // namespace

QString CModuleParam::validate(const QString& path, VbRegExp& re) const
{
    if (m_name.isEmpty())
        return fault(Caption::ModuleNoName, {path});
    const QString& name = m_name;
    const qsizetype pages = m_pages.size();
    if (pages == 0)
        return fault(Caption::ModuleNoInput, {name});

    const QString input = QStringLiteral("Input");
    bool urlSeen = false;
    for (qsizetype i = 1; i <= pages; ++i) {
        const InputPage& p = m_pages.at(i - 1);
        const QString section = nth(input, i);
        if (!p.URL.isEmpty()) {
            urlSeen = true;
            if (!isAddress(p.URL, re))
                return fault(Caption::ModuleValueWrong, {name, section, QStringLiteral("URL")});
        }
        if (const qsizetype j = firstBroken(p.RegSelects, &InputRegSelect::RegExp, re))
            return fault(Caption::ModulePatternBroken, {name, section, nth(QStringLiteral("RegSelect"), j)});
        if (!compiles(p.RegCommentPattern, re))
            return fault(Caption::ModulePatternBroken, {name, section, QStringLiteral("RegComment")});
        if (p.Order.size() > 9)
            return fault(Caption::ModuleTooManyFields, {name, section});
        // A form to submit needs a page to come from: this one, an earlier one or the next.
        if (i < pages && m_pages.at(i).URL.isEmpty() && !urlSeen && p.FormIdx > 0)
            return fault(Caption::ModuleValueWrong, {name, section, QStringLiteral("Submit")});
    }
    if (m_pages.last().FormIdx == 0)
        return fault(Caption::ModuleValueWrong, {name, nth(input, pages), QStringLiteral("Submit")});

    const ResultRules& r = m_result;
    const QString result = QStringLiteral("Result");
    if (!r.ResultURL.isEmpty() && !isAddress(r.ResultURL, re))
        return fault(Caption::ModuleValueWrong, {name, result, QStringLiteral("URL")});
    if (r.Hit.isEmpty())
        return fault(Caption::ModuleFieldMissing, {name, result, QStringLiteral("Hit")});
    if (!compiles(r.Hit, re))
        return fault(Caption::ModulePatternBroken, {name, result, QStringLiteral("Hit")});
    if (!compiles(r.Delimiter, re))
        return fault(Caption::ModulePatternBroken, {name, result, QStringLiteral("Delimiter")});
    if (r.LinkRegExp.isEmpty() != r.LinkURL.isEmpty())
        return fault(Caption::ModuleSectionIncomplete, {name, QStringLiteral("ResultLink")});
    if (r.ContinueRegExp.isEmpty() != r.ContinueURL.isEmpty())
        return fault(Caption::ModuleSectionIncomplete, {name, QStringLiteral("Continue")});

    if (QString f = checkHitText(name, QStringLiteral("Title"), r.TitleRegExp, r.Title, r.T1, r.T2, re); !f.isEmpty())
        return f;
    if (QString f = checkHitText(name, QStringLiteral("Body"), r.BodyRegExp, r.Body, r.B1, r.B2, re); !f.isEmpty())
        return f;
    if (const qsizetype k = firstBroken(r.Symbols, &SymbolRule::RegExp, re))
        return fault(Caption::ModulePatternBroken, {name, QStringLiteral("Body"), nth(QStringLiteral("SymbolReplace"), k)});
    return {};
}
