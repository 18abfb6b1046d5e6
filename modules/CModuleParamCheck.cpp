// The checks a module must pass before anyone may use it, in their fixed order; the first
// fault alone is reported.
#include "modules/CModuleParam.h"

#include "core/VbRegExp.h"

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

QString num(qsizetype n)
{
    return QString::number(n);
}

// The four checks that [Title] and [Body] share: a pattern needs its template and must
// compile, and so must the From of every before-rule and after-rule. `section` is the message
// up to the section's name.
QString checkHitText(const QString& section, const QString& pattern, const QString& filled,
                     const QList<ReplaceRule>& before, const QList<ReplaceRule>& after, VbRegExp& re)
{
    if (!pattern.isEmpty() && filled.isEmpty())
        return section + QStringLiteral("セクションに記述漏れがあります");
    if (!compiles(pattern, re))
        return section + QStringLiteral("セクションの正規表現に文法エラーがあります");
    if (const qsizetype k = firstBroken(before, &ReplaceRule::From, re))
        return section + QStringLiteral("セクションの") + num(k) + QStringLiteral("番目のBeforeReplaceに文法エラーがあります");
    if (const qsizetype k = firstBroken(after, &ReplaceRule::From, re))
        return section + QStringLiteral("セクションの") + num(k) + QStringLiteral("番目のAfterReplaceに文法エラーがあります");
    return {};
}

}  // namespace

QString CModuleParam::validate(const QString& path, VbRegExp& re) const
{
    if (m_name.isEmpty())
        return path + QStringLiteral("にモジュール名がありません");
    const QString prefix = m_name + QStringLiteral("モジュールの");
    const qsizetype pages = m_pages.size();
    if (pages == 0)
        return m_name + QStringLiteral("モジュールにInputセクションがありません");

    bool urlSeen = false;
    for (qsizetype i = 1; i <= pages; ++i) {
        const InputPage& p = m_pages.at(i - 1);
        const QString section = prefix + num(i) + QStringLiteral("番目のInputセクションの");
        if (!p.URL.isEmpty()) {
            urlSeen = true;
            if (!isAddress(p.URL, re))
                return section + QStringLiteral("URLが正しくありません");
        }
        if (const qsizetype j = firstBroken(p.RegSelects, &InputRegSelect::RegExp, re))
            return section + num(j) + QStringLiteral("番目のRegSelect正規表現に文法エラーがあります");
        if (!compiles(p.RegCommentPattern, re))
            return section + QStringLiteral("RegComment正規表現に文法エラーがあります");
        if (p.Order.size() > 9)
            return section + QStringLiteral("入力項目数が上限を超えています");
        // A form to submit needs a page to come from: this one, an earlier one or the next.
        if (i < pages && m_pages.at(i).URL.isEmpty() && !urlSeen && p.FormIdx > 0)
            return section + QStringLiteral("Submitが正しくありません");
    }
    if (m_pages.last().FormIdx == 0)
        return prefix + num(pages) + QStringLiteral("番目のInputセクションのSubmitが正しくありません");

    const ResultRules& r = m_result;
    if (!r.ResultURL.isEmpty() && !isAddress(r.ResultURL, re))
        return prefix + QStringLiteral("ResultセクションのURLが正しくありません");
    if (r.Hit.isEmpty())
        return prefix + QStringLiteral("ResultセクションのHitが未記入です");
    if (!compiles(r.Hit, re))
        return prefix + QStringLiteral("ResultセクションのHit正規表現に文法エラーがあります");
    if (!compiles(r.Delimiter, re))
        return prefix + QStringLiteral("ResultセクションのDelimiter正規表現に文法エラーがあります");
    if (r.LinkRegExp.isEmpty() != r.LinkURL.isEmpty())
        return prefix + QStringLiteral("ResultLinkセクションに記述漏れがあります");
    if (r.ContinueRegExp.isEmpty() != r.ContinueURL.isEmpty())
        return prefix + QStringLiteral("Continueセクションに記述漏れがあります");

    if (QString fault = checkHitText(prefix + QStringLiteral("Title"), r.TitleRegExp, r.Title, r.T1, r.T2, re);
        !fault.isEmpty())
        return fault;
    if (QString fault = checkHitText(prefix + QStringLiteral("Body"), r.BodyRegExp, r.Body, r.B1, r.B2, re);
        !fault.isEmpty())
        return fault;
    if (const qsizetype k = firstBroken(r.Symbols, &SymbolRule::RegExp, re))
        return prefix + QStringLiteral("Bodyセクションの") + num(k) + QStringLiteral("番目のSymbolReplaceの正規表現に文法エラーがあります");
    return {};
}
