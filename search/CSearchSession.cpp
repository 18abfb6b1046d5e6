/*
 * Carries one web search across several pages, from the first input page to the result address.
 * After InitInstance, Go moves one page on and builds the address to request from the module's
 * templates, the options stored so far and the last analysed form. Analyze_Html and Set_URL then
 * take in the fetched page, in that order, because the form's action is read from the analysed
 * HTML. The current page number is shared state: the control getters use it to pick the module
 * settings they read. Further result pages go through make_url in mode 2, which advances counting
 * options before writing the address.
 */
#include "search/CSearchSession.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "modules/CModuleParam.h"
#include "modules/InputPage.h"
#include "platform/SettingsStore.h"
#include "web/modUrlEncode.h"
#include "web/UrlResolution.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/SubMatchTemplate.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace {

// First key of each lookup in the settings store; with another value, choices saved under this one
// would no longer be found.
const QString kApp = QStringLiteral("ferlane");

QString beforeQuery(const QString& url)
{
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    return q < 0 ? url : url.left(q);
}

// The platform's number test: digits with an optional sign, decimal point and exponent,
// surrounding spaces allowed.
bool isNumeric(const QString& text, double* value = nullptr)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-')
            && c != QLatin1Char('.') && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return false;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

bool startsWithWebScheme(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Where "scheme://host" of an address ends (at its path, query or fragment); -1 when the
// address does not begin with one.
qsizetype siteEnd(const QString& url)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme <= 0 || url.left(scheme).contains(QLatin1Char('/')))
        return -1;
    qsizetype end = scheme + 3;
    while (end < url.size() && url[end] != QLatin1Char('/') && url[end] != QLatin1Char('?')
           && url[end] != QLatin1Char('#'))
        ++end;
    return end;
}

// Where the query or the fragment begins; the length when there is neither.
qsizetype queryStart(const QString& url, qsizetype from)
{
    for (qsizetype i = from; i < url.size(); ++i) {
        if (url[i] == QLatin1Char('?') || url[i] == QLatin1Char('#'))
            return i;
    }
    return url.size();
}

// The base's folder: up to its last "/", which is looked for before the query and the fragment
// (a "/" in a query value is no folder). A site address without a path counts as its root.
QString baseFolder(const QString& url)
{
    const qsizetype site = siteEnd(url);
    if (site >= 0 && (site >= url.size() || url[site] != QLatin1Char('/')))
        return url.left(site) + QLatin1Char('/');
    const qsizetype end = queryStart(url, std::max<qsizetype>(site, 0));
    const qsizetype slash = end == 0 ? -1 : url.lastIndexOf(QLatin1Char('/'), end - 1);
    return slash < 0 ? QString() : url.left(slash + 1);
}

// Removes "./" and "x/../" from the path of an address in one pass over its segments, as
// browsers do: with the result of removing every "/./" and then the first "/x/../" (x any other
// segment, ".." too) again and again. The query and the fragment are left as they are, and a
// ".." never climbs over the host of "scheme://host": above the site's root it is dropped.
QString removeDotSegments(const QString& url)
{
    const qsizetype site = siteEnd(url);
    const bool hasSite = site >= 0;
    // Without a site the path starts at the first "/", so in "a/b/../c" the leading "a" is never
    // removed and the result is "a/c".
    const qsizetype pathStart = hasSite ? site : url.indexOf(QLatin1Char('/'));
    if (pathStart < 0 || pathStart >= url.size() || url[pathStart] != QLatin1Char('/'))
        return url;
    const qsizetype pathEnd = queryStart(url, pathStart);
    const QStringView path = QStringView(url).mid(pathStart + 1, pathEnd - pathStart - 1);
    const QList<QStringView> segments = path.split(QLatin1Char('/'));
    const QLatin1String dotDot("..");
    const QLatin1String dot(".");
    QList<QStringView> kept;
    kept.reserve(segments.size());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QStringView s = segments[i];
        // Only a "." or ".." with a slash after it is a step.
        const bool last = i + 1 == segments.size();
        if (s == dot && !last)
            continue;
        if (s == dotDot && !last) {
            // An empty segment, as left by "//", is no folder to step out of, so a ".." after it
            // is kept as text.
            if (!kept.isEmpty() && !kept.last().isEmpty()) {
                kept.removeLast();
                continue;
            }
            // At the root of a site there is nothing above, so the step vanishes; in an address
            // without a site it must stay, since its meaning depends on a base not known here.
            if (hasSite && kept.isEmpty())
                continue;
        }
        kept.append(s);
    }
    QString result = url.left(pathStart + 1);
    result.reserve(url.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += QLatin1Char('/');
        result += kept[i];
    }
    result += QStringView(url).mid(pathEnd);
    return result;
}

}  // namespace

// For module file "shop.txt" and page 2 this gives "DefaultOption\shop.txt\2". rememberedChoice
// reads from this section with the control's name as the key, so whatever saves a choice has to
// use the same section.
QString CSearchSession::defaultOptionSection(const QString& module_file, int page)
{
    return QStringLiteral("DefaultOption\\") + module_file + QLatin1Char('\\') + QString::number(page);
}

// Joins the parts with dots, as in "shop.txt.2.q", and passes the whole name, not each part,
// through Make_SafeFileName.
QString CSearchSession::historyName(const QString& module_file, int page, const QString& field)
{
    QString name = module_file + QLatin1Char('.') + QString::number(page) + QLatin1Char('.') + field;
    GlobalDef::Make_SafeFileName(name);
    return name;
}

// Starts a new search: page 0 makes the first Go land on page 1, and clearing the form data keeps
// an earlier search's controls out of this one. Either pointer may be null; the methods here test
// them before use.
void CSearchSession::InitInstance(CModuleParam* param, CHtmlFormAnalizer* hform)
{
    m_page = 0;
    m_continueCount = 0;
    m_pageUrl.clear();
    m_requestUrl.clear();
    m_actionUrl.clear();
    m_options.clear();
    m_regSelects.clear();
    m_param = param;
    m_hform = hform;
    if (m_hform)
        m_hform->Clear();
}

// Returns true for the result page and false for an input page, so a failure can be told from an
// input page only through ok. With two input pages the calls give false, false, true, and a fourth
// gives false with ok set to false.
bool CSearchSession::Go(bool* ok)
{
    ++m_page;
    if (ok)
        *ok = true;
    const int inputNum = m_param ? m_param->Get_InputNum() : 0;
    // The page number has already moved on when this fails, so another Go does not retry the same
    // page. The result page counts as number inputNum + 1.
    if (!m_param || m_page < 1 || m_page > inputNum + 1) {
        if (ok)
            *ok = false;
        return false;
    }
    const bool result = m_page > inputNum;
    const QString tmpl = result ? m_param->Get_ResultURL() : m_param->Get_InputURL(m_page);
    // The template serves as the page address only until Set_URL supplies the one really loaded.
    if (m_pageUrl.isEmpty())
        m_pageUrl = beforeQuery(tmpl);
    bool built = true;
    if (result) {
        // The action address matters only when the module has no result template; make_url then
        // appends the stored options to it.
        const QString url = make_url(m_actionUrl, 1, &built);
        if (built)
            m_requestUrl = url;
        if (ok)
            *ok = built;
        return true;
    }
    // A page with neither an address nor a submit has nothing to request. The empty request
    // address together with ok true tells the caller so.
    if (tmpl.isEmpty() && !m_param->IsSubmit(m_page)) {
        m_requestUrl.clear();
        return false;
    }
    const QString url = make_url(m_actionUrl, 0, &built);
    if (built)
        m_requestUrl = url;
    if (ok)
        *ok = built;
    return false;
}

// Sets the page that the getters read and from which the next Go counts. With three input pages 5
// becomes 3, so the next Go builds the result address, while 0 makes it start at page 1. Stored
// options are left alone.
void CSearchSession::Set_InputIdx(int n)
{
    if (n < 0)
        return;
    const int inputNum = m_param ? m_param->Get_InputNum() : 0;
    m_page = std::min(n, inputNum);
}

// 0 stands for no form, and Set_URL then leaves the action address as it is.
int CSearchSession::formIdx() const
{
    return m_param ? m_param->Get_InputFormIdx(m_page) : 0;
}

// Call it after Analyze_Html for the same page: the action comes from the form data of the HTML
// analysed last. The query is cut from the page address before it serves as the base.
void CSearchSession::Set_URL(const QString& url)
{
    m_requestUrl = url;
    m_pageUrl = beforeQuery(url);
    const int form = formIdx();
    if (form <= 0 || m_pageUrl.isEmpty() || !m_hform)
        return;
    const QString action = m_hform->Get_FormAction(form);
    // A form without an action submits to its own page, so the page address is used; a relative
    // action is resolved against it.
    m_actionUrl = action.isEmpty() ? m_pageUrl : Concatenate_URL(m_pageUrl, action);
}

// Reads the form data and builds the choice lists of the page's RegSelect rules, one entry for
// each match. Returns false only when a pattern hits the matching limit, and then names the rule
// and its pattern for the caller.
bool CSearchSession::Analyze_Html(const QString& html, QString* stoppedRule, QString* stoppedPattern)
{
    if (m_hform)
        m_hform->Initialize(html);
    // Cleared before the early returns, so a page without rules does not show the choices of the
    // page before.
    m_regSelects.clear();
    if (!m_param)
        return true;
    const int n = m_param->Get_InputRegSelNum(m_page);
    if (n < 1)
        return true;
    // Each rule gets its list even if it will match nothing, so that rule i is found at index i -
    // 1.
    for (int i = 0; i < n; ++i)
        m_regSelects.append(RegSelectList());
    VbRegExp re;
    re.setIgnoreCase(true);
    re.setGlobal(true);
    for (int i = 1; i <= n; ++i) {
        re.setPattern(m_param->Get_InputRegSelRegExp(m_page, i));
        const QList<VbMatch> matches = re.Execute(html);
        // Lists of earlier rules stay filled at this point, while this rule's and the later ones'
        // are empty.
        if (re.hitLimit()) {
            if (stoppedRule)
                *stoppedRule = QStringLiteral("[Input %1] RegSelect rule %2").arg(m_page).arg(i);
            if (stoppedPattern)
                *stoppedPattern = re.Pattern();
            return false;
        }
        const int items = m_param->Get_InputRegSelItemNum(m_page, i);
        for (const VbMatch& m : matches) {
            RegSelectEntry entry;
            // Label, tags and values are templates filled from the same match, so they belong
            // together under one entry.
            entry.label = fillSubMatchTemplate(m_param->Get_InputRegSelOptionLabel(m_page, i), m.SubMatches);
            for (int j = 1; j <= items; ++j) {
                entry.items.append(RegSelectItem{
                    fillSubMatchTemplate(m_param->Get_InputRegSelItemTag(m_page, i, j), m.SubMatches),
                    fillSubMatchTemplate(m_param->Get_InputRegSelItemValue(m_page, i, j), m.SubMatches)});
            }
            m_regSelects[i - 1].append(entry);
        }
    }
    return true;
}

// The pointer leads into m_options and is valid only until that list changes; null means there is
// no such option.
const SessionOption* CSearchSession::option(const QString& name) const
{
    for (const SessionOption& o : m_options) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

void CSearchSession::Add_Option(const QString& name, const QString& value, const QString& label)
{
    // A known name is updated in place, which keeps names unique and leaves the option's position
    // in the built query unchanged.
    for (SessionOption& o : m_options) {
        if (o.name == name) {
            o.value = Decode_Value(value);
            o.label = Decode_Value(label);
            return;
        }
    }
    m_options.append(SessionOption{name, label, value});
}

// Stopping after the first hit is enough because Add_Option keeps names unique, and no index is
// used after the removal.
void CSearchSession::Delete_Option(const QString& name)
{
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options[i].name == name) {
            m_options.removeAt(i);
            return;
        }
    }
}

// idx counts from 1; outside the list the label is empty.
QString CSearchSession::Get_OptionLabel(int idx) const
{
    if (idx < 1 || idx > m_options.size())
        return QString();
    return m_options[idx - 1].label;
}

QString CSearchSession::Get_OptionValue(const QString& name, QString& label) const
{
    // Cleared first, so the caller never keeps an old label when the option is missing. An empty
    // result can mean a missing option or an empty value.
    label.clear();
    const SessionOption* o = option(name);
    if (!o)
        return QString();
    label = o->label;
    return o->value;
}

QString CSearchSession::Get_OptionValue(const QString& name) const
{
    QString label;
    return Get_OptionValue(name, label);
}

QString CSearchSession::rememberedChoice(const QString& ctrl_name) const
{
    if (!m_param)
        return QString();
    return platform::settingsStore().getSetting(kApp, defaultOptionSection(m_param->Get_FileName(), m_page),
                                                ctrl_name, QString());
}

// The meaning of the result depends on the kind: text for text-like controls, an option number
// from 1 for choices, "1" or "0" for checks. Text-like controls take the first non-empty of the
// session's value, the module's and the page's, so an emptied session value falls back to the
// presets.
QString CSearchSession::Get_CtrlValue(int ctrl_type, int ctrl_idx, const QString& ctrl_name) const
{
    if (!m_param)
        return QString();
    const int form = formIdx();
    QString label;
    const QString sessionValue = Get_OptionValue(ctrl_name, label);
    auto pageValue = [&](int kind) { return m_hform ? m_hform->Get_FormCtrlValue2(kind, form, ctrl_name) : QString(); };
    switch (ctrl_type) {
    case KindText:
        if (!sessionValue.isEmpty())
            return sessionValue;
        if (const QString v = m_param->Get_InputTextValue(m_page, ctrl_idx); !v.isEmpty())
            return v;
        return pageValue(HtmlText);
    case KindArea:
        if (!sessionValue.isEmpty())
            return sessionValue;
        if (const QString v = m_param->Get_InputAreaValue(m_page, ctrl_idx); !v.isEmpty())
            return v;
        return pageValue(HtmlTextArea);
    case HtmlHidden:
        if (!sessionValue.isEmpty())
            return sessionValue;
        if (const QString v = m_param->Get_InputHiddenValue(m_page, ctrl_idx); !v.isEmpty())
            return v;
        return pageValue(HtmlHidden);
    case HtmlSubmit:
        if (!sessionValue.isEmpty())
            return sessionValue;
        if (const QString v = m_param->Get_SubmitValue(m_page); !v.isEmpty())
            return v;
        return pageValue(HtmlSubmit);
    case KindSelect:
    case KindRadio: {
        const bool select = ctrl_type == KindSelect;
        const bool noDefault = select ? m_param->Get_InputSelectNoDefault(m_page, ctrl_idx)
                                      : m_param->Get_InputRadioNoDefault(m_page, ctrl_idx);
        // Choices are matched by label, not by value. The session's label comes first, and a
        // remembered one is used only if the module does not forbid defaults.
        QString wanted = label;
        if (wanted.isEmpty() && !noDefault)
            wanted = rememberedChoice(ctrl_name);
        int result = 0;
        if (!wanted.isEmpty()) {
            const int n = select ? m_param->Get_InputSelectOptionNum(m_page, ctrl_idx)
                                 : m_param->Get_InputRadioOptionNum(m_page, ctrl_idx);
            for (int i = 1; i <= n && result == 0; ++i) {
                const QString l = select ? m_param->Get_InputSelectOptionLabel(m_page, ctrl_idx, i)
                                         : m_param->Get_InputRadioOptionLabel(m_page, ctrl_idx, i);
                if (l == wanted)
                    result = i;
            }
            // The page's own options are searched when the module's list has no such label. With
            // options "Red" and "Blue", wanted "Blue" gives 2; a label found nowhere leaves 0.
            if (result == 0 && m_hform) {
                const int pn = m_hform->Get_FormCtrlOptionNum2(ctrl_type, form, ctrl_name);
                for (int i = 1; i <= pn && result == 0; ++i) {
                    if (m_hform->Get_FormCtrlOptionLabel2(ctrl_type, form, ctrl_name, i) == wanted)
                        result = i;
                }
            }
        } else {
            // The presets count only when no label is wanted; a wanted label that is not found
            // does not fall back to them.
            result = select ? m_param->Get_InputSelectSelectedIdx(m_page, ctrl_idx)
                            : m_param->Get_InputRadioSelectedIdx(m_page, ctrl_idx);
            if (result == 0 && m_hform)
                result = m_hform->Get_FormCtrlSelectedIdx2(ctrl_type, form, ctrl_name);
        }
        // Nothing found or preset becomes the first option, so the result is at least "1".
        return QString::number(result < 1 ? 1 : result);
    }
    case KindRegSelect: {
        if (ctrl_idx >= 1 && ctrl_idx <= m_regSelects.size()) {
            const RegSelectList& list = m_regSelects[ctrl_idx - 1];
            for (qsizetype i = 0; i < list.size(); ++i) {
                // The label is the session's alone; remembered choices are not consulted for these
                // lists. No match gives "1", even for an empty list.
                if (list[i].label == label)
                    return QString::number(i + 1);
            }
        }
        return QStringLiteral("1");
    }
    case KindCheck: {
        // A tick the user confirmed earlier in this search comes back as it was.
        if (!sessionValue.isEmpty())
            return QStringLiteral("1");
        // This comes before the remembered state, so a module that forbids defaults shows the box
        // unticked whatever was saved.
        if (m_param->Get_InputCheckNoDefault(m_page, ctrl_idx))
            return QStringLiteral("0");
        QString text = rememberedChoice(ctrl_name);
        if (text.isEmpty())
            text = QStringLiteral("empty");
        // Nothing saved and a saved "empty" are treated alike: the box is ticked if either the
        // module or the page ticks it. Any other saved text decides alone, and only "checked", in
        // any case, ticks.
        if (text == QLatin1String("empty")) {
            const bool checked = m_param->Get_InputCheckChecked(m_page, ctrl_idx)
                || (m_hform && m_hform->Get_CheckChecked2(form, ctrl_name));
            return checked ? QStringLiteral("1") : QStringLiteral("0");
        }
        return text.toLower() == QLatin1String("checked") ? QStringLiteral("1") : QStringLiteral("0");
    }
    default:
        return QString();
    }
}

// The page's options count only when the module lists none; the two lists are never added
// together.
int CSearchSession::Get_CtrlOptionNum(int ctrl_type, int ctrl_idx, const QString& ctrl_name) const
{
    if (!m_param)
        return 0;
    if (ctrl_type == KindSelect || ctrl_type == KindRadio) {
        const int n = ctrl_type == KindSelect ? m_param->Get_InputSelectOptionNum(m_page, ctrl_idx)
                                              : m_param->Get_InputRadioOptionNum(m_page, ctrl_idx);
        if (n != 0)
            return n;
        return m_hform ? m_hform->Get_FormCtrlOptionNum2(ctrl_type, formIdx(), ctrl_name) : 0;
    }
    if (ctrl_type == KindRegSelect) {
        if (ctrl_idx < 1 || ctrl_idx > m_regSelects.size())
            return 0;
        return static_cast<int>(m_regSelects[ctrl_idx - 1].size());
    }
    return 0;
}

// Option 3 labelled "Tokyo" becomes "3. Tokyo" only if both the caller and the module ask for
// numbers. Lookups such as Get_CtrlOptionValue_by_Label compare the plain label, so a numbered one
// will not match there.
QString CSearchSession::Get_CtrlOptionLabel(int ctrl_type, int ctrl_idx, const QString& ctrl_name, int opt_idx,
                                            bool numbring) const
{
    if (!m_param)
        return QString();
    QString label;
    bool numbered = false;
    if (ctrl_type == KindSelect || ctrl_type == KindRadio) {
        const bool select = ctrl_type == KindSelect;
        label = select ? m_param->Get_InputSelectOptionLabel(m_page, ctrl_idx, opt_idx)
                       : m_param->Get_InputRadioOptionLabel(m_page, ctrl_idx, opt_idx);
        if (label.isEmpty() && m_hform)
            label = m_hform->Get_FormCtrlOptionLabel2(ctrl_type, formIdx(), ctrl_name, opt_idx);
        numbered = select ? m_param->Get_InputSelectNumbring(m_page, ctrl_idx)
                          : m_param->Get_InputRadioNumbring(m_page, ctrl_idx);
    } else if (ctrl_type == KindRegSelect) {
        if (ctrl_idx >= 1 && ctrl_idx <= m_regSelects.size() && opt_idx >= 1
            && opt_idx <= m_regSelects[ctrl_idx - 1].size())
            label = m_regSelects[ctrl_idx - 1][opt_idx - 1].label;
        numbered = m_param->Get_InputRegSelNumbring(m_page, ctrl_idx);
    } else {
        return QString();
    }
    if (numbring && numbered)
        return QString::number(opt_idx) + QStringLiteral(". ") + label;
    return label;
}

// Gives the preset only, from the module and then the page; unlike Get_CtrlValue it ignores
// session options and remembered choices. No preset counts as option 1.
QString CSearchSession::Get_CtrlSelectedIdx(int ctrl_type, int ctrl_idx, const QString& ctrl_name) const
{
    if (!m_param)
        return QString();
    if (ctrl_type == KindSelect || ctrl_type == KindRadio) {
        int n = ctrl_type == KindSelect ? m_param->Get_InputSelectSelectedIdx(m_page, ctrl_idx)
                                        : m_param->Get_InputRadioSelectedIdx(m_page, ctrl_idx);
        if (n == 0 && m_hform)
            n = m_hform->Get_FormCtrlSelectedIdx2(ctrl_type, formIdx(), ctrl_name);
        return QString::number(n == 0 ? 1 : n);
    }
    if (ctrl_type == KindRegSelect)
        return QStringLiteral("1");
    return QString();
}

// Turns a chosen label into the value to send. If a select or radio repeats a label, the last one
// wins because the loop runs on; for RegSelect the first one wins. regsel_idx, counted from 1,
// picks the item within that entry.
QString CSearchSession::Get_CtrlOptionValue_by_Label(int ctrl_type, int ctrl_idx, const QString& ctrl_name,
                                                     const QString& label, int regsel_idx) const
{
    if (!m_param)
        return QString();
    if (ctrl_type == KindSelect || ctrl_type == KindRadio) {
        const bool select = ctrl_type == KindSelect;
        const int n = select ? m_param->Get_InputSelectOptionNum(m_page, ctrl_idx)
                             : m_param->Get_InputRadioOptionNum(m_page, ctrl_idx);
        QString result;
        // As in Get_CtrlOptionNum, the page's options are used only when the module lists none,
        // not when the label is missing from its list.
        if (n > 0) {
            for (int i = 1; i <= n; ++i) {
                const QString l = select ? m_param->Get_InputSelectOptionLabel(m_page, ctrl_idx, i)
                                         : m_param->Get_InputRadioOptionLabel(m_page, ctrl_idx, i);
                if (l == label)
                    result = select ? m_param->Get_InputSelectOptionValue(m_page, ctrl_idx, i)
                                    : m_param->Get_InputRadioOptionValue(m_page, ctrl_idx, i);
            }
        } else if (m_hform) {
            const int form = formIdx();
            const int pn = m_hform->Get_FormCtrlOptionNum2(ctrl_type, form, ctrl_name);
            for (int i = 1; i <= pn; ++i) {
                if (m_hform->Get_FormCtrlOptionLabel2(ctrl_type, form, ctrl_name, i) == label)
                    result = m_hform->Get_FormCtrlOptionValue2(ctrl_type, form, ctrl_name, i);
            }
        }
        return result;
    }
    if (ctrl_type == KindRegSelect && ctrl_idx >= 1 && ctrl_idx <= m_regSelects.size()) {
        for (const RegSelectEntry& e : m_regSelects[ctrl_idx - 1]) {
            if (e.label == label) {
                if (regsel_idx >= 1 && regsel_idx <= e.items.size())
                    return e.items[regsel_idx - 1].value;
                return QString();
            }
        }
    }
    return QString();
}

QString CSearchSession::Get_RegselCtrlName(int ctrl_idx, int opt_idx, int item_idx) const
{
    // Both the module's count and the built lists are checked, because m_page can move on while
    // m_regSelects still holds the page analysed last.
    if (!m_param || ctrl_idx < 1 || ctrl_idx > m_param->Get_InputRegSelNum(m_page) || ctrl_idx > m_regSelects.size())
        return QString();
    const RegSelectList& list = m_regSelects[ctrl_idx - 1];
    if (opt_idx < 1 || opt_idx > list.size())
        return QString();
    if (item_idx < 1 || item_idx > m_param->Get_InputRegSelItemNum(m_page, ctrl_idx)
        || item_idx > list[opt_idx - 1].items.size())
        return QString();
    return list[opt_idx - 1].items[item_idx - 1].tag;
}

// ---- Request addresses ----

QString CSearchSession::make_url(const QString& next_form_url, int mode, bool* ok)
{
    if (ok)
        *ok = true;
    // Mode 0 takes the input page's template and mode 1 the result template; in mode 2
    // next_form_url is itself the template. When the template is empty, next_form_url is the
    // address to which the options are added.
    QString tmpl;
    if (mode == 0)
        tmpl = m_param ? m_param->Get_InputURL(m_page) : QString();
    else if (mode == 1)
        tmpl = m_param ? m_param->Get_ResultURL() : QString();
    else if (mode == 2) {
        // Counted before the options are advanced, since Increment_Option treats a count of 1 as
        // the first continuation.
        ++m_continueCount;
        tmpl = next_form_url;
    }

    if (!tmpl.isEmpty()) {
        // Runs before the query is split, so encoded values cannot add "&" or "=" of their own. A
        // placeholder that fills to nothing leaves "name=" open, and the value is then looked up
        // by that name below.
        tmpl = fillPlaceholders(tmpl);
        const qsizetype q = tmpl.indexOf(QLatin1Char('?'));
        if (q >= 0) {
            const QString query = tmpl.mid(q + 1);
            if (!query.isEmpty()) {
                QStringList written;
                for (const QString& part : query.split(QLatin1Char('&'))) {
                    // Empty parts vanish, so "a=1&&b=2" is written as "a=1&b=2".
                    if (part.isEmpty())
                        continue;
                    const QStringList fields = part.split(QLatin1Char('='));
                    // Parts such as "flag" or "a=b=c" are no plain pair and go out as written,
                    // with no filling, counting or encoding.
                    if (fields.size() != 2) {
                        written.append(part);
                        continue;
                    }
                    const QString name = fields[0];
                    if (name.isEmpty())
                        continue;
                    QString value = fields[1];
                    // A value the template leaves open is the user's or the page's text, sent
                    // as the value it is; one the template writes is already part of an address.
                    const bool filled = value.isEmpty();
                    if (filled) {
                        value = Get_OptionValue(name);
                        if (value.isEmpty() && m_hform)
                            value = m_hform->Get_FormCtrlValue2(HtmlAnyValue, formIdx(), name);
                    }
                    // Changes value in place and stores it. With an open "page=", first value 1
                    // and offset 1, the first continuation sends 2 and the next one 3.
                    if (mode == 2 && !Increment_Option(name, value)) {
                        if (ok)
                            *ok = false;
                        return QString();
                    }
                    written.append(name + QLatin1Char('=') + (filled ? encodeFilledValue(value) : Encode_Value(value)));
                }
                tmpl = tmpl.left(q + 1) + written.join(QLatin1Char('&'));
            }
        }
        return tmpl;
    }

    QStringList written;
    // The options are all advanced before any is written, because the second loop reads the new
    // values from m_options.
    for (qsizetype i = 0; mode == 2 && i < m_options.size(); ++i) {
        {
            // Copies, because Increment_Option writes back into this same entry through
            // Add_Option.
            const QString name = m_options[i].name;
            QString value = m_options[i].value;
            if (!Increment_Option(name, value)) {
                if (ok)
                    *ok = false;
                return QString();
            }
        }
    }
    for (const SessionOption& o : m_options)
        written.append(o.name + QLatin1Char('=') + encodeFilledValue(o.value));
    // Without options the result is empty, not the bare next_form_url.
    if (written.isEmpty())
        return QString();
    return next_form_url + QLatin1Char('?') + written.join(QLatin1Char('&'));
}

// Adds the module's offset to an option that has an increment rule. An option without a rule is
// left alone and counts as success; false means that no usable number could be made.
bool CSearchSession::Increment_Option(const QString& name, QString& value)
{
    if (!m_param)
        return true;
    const int n = m_param->Get_IncrementNum();
    int rule = 0;
    for (int i = 1; i <= n && rule == 0; ++i) {
        if (m_param->Get_IncrementName(i) == name)
            rule = i;
    }
    if (rule == 0)
        return true;
    const QString first = m_param->Get_IncrementFirst(rule);
    // The rule's first value replaces the current one on the first continuation, if it is a
    // number, and at any time when the current value is not numeric. If both are text, the next
    // test fails.
    if ((isNumeric(first) && m_continueCount == 1) || !isNumeric(value))
        value = first;
    double number = 0;
    if (!isNumeric(value, &number))
        return false;
    // Rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. nearbyint follows the
    // current rounding mode, which is therefore set here and put back for other code.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(number);
    std::fesetround(saved);
    const double sum = rounded + m_param->Get_IncrementOffset(rule);
    // Checked while still a double, since casting an out-of-range double to an integer is
    // undefined. 2147483647 with offset 1 fails here.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max()
        || sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max())
        return false;
    value = QString::number(static_cast<qint32>(sum));
    // Stored so that the next continuation counts on from it. The empty label drops the option's
    // former one.
    Add_Option(name, value, QString());
    return true;
}

// Resolves url2 against url1. The steps after Resolve work on text alone and serve only when it
// fails.
QString CSearchSession::Concatenate_URL(const QString& url1, const QString& url2)
{
    QString resolved;
    if (UrlResolution::Resolve(url1, url2, resolved))
        return resolved;
    // A base that is no address itself: its folder, or the base before a "/" address.
    if (startsWithWebScheme(url2))
        return url2;
    // "docs/a.html" with "b/../c.html" is joined to "docs/b/../c.html" and shortened to
    // "docs/c.html".
    if (!url2.startsWith(QLatin1Char('/')))
        return removeDotSegments(baseFolder(url1) + url2);
    if (startsWithWebScheme(url1)) {
        // Scheme and host: "^https?://[^/]+".
        const qsizetype host = url1.indexOf(QLatin1String("://")) + 3;
        const qsizetype end = url1.indexOf(QLatin1Char('/'), host);
        if (end != host)
            return (end < 0 ? url1 : url1.left(end)) + url2;
    }
    return url1 + url2;
}

// Fills every "%<name>%" of a template with the value of that option, in one reading of the
// template, so a value is never read as a placeholder. Where the placeholder stands for a query
// value (after the "=" of a query pair) the value is encoded as one, so that "&", "=", "+" and "%"
// reach the site as the user wrote them; elsewhere it goes in as it is.
QString CSearchSession::fillPlaceholders(const QString& tmpl) const
{
    VbRegExp re(QStringLiteral("%<([^>]+)>%"), true, true);
    const QList<VbMatch> matches = re.Execute(tmpl);
    if (matches.isEmpty())
        return tmpl;
    // Taken from the template, so a "?" inside a filled value does not start the query.
    const qsizetype queryAt = tmpl.indexOf(QLatin1Char('?'));
    bool inQuery = false;
    bool inValue = false;
    QString out;
    qsizetype copied = 0;
    // Copies literal template text and tracks whether it ends inside a query value. Only template
    // characters are scanned, so "&" or "=" in an inserted value cannot change the state.
    const auto copyUpTo = [&](qsizetype end) {
        for (qsizetype i = copied; i < end; ++i) {
            const QChar c = tmpl[i];
            if (i == queryAt) {
                inQuery = true;
                inValue = false;
            } else if (inQuery && c == QLatin1Char('&')) {
                inValue = false;
            } else if (inQuery && c == QLatin1Char('=')) {
                inValue = true;
            }
        }
        out += QStringView(tmpl).mid(copied, end - copied);
        copied = end;
    };
    for (const VbMatch& m : matches) {
        copyUpTo(m.FirstIndex);
        // A name without an option gives empty text, so the placeholder simply disappears.
        const QString value = Get_OptionValue(m.SubMatches.value(0));
        // In "/%<d>%?q=%<w>%" the value of d goes in raw, so its "/" still separates folders,
        // while w follows "q=" and is encoded.
        out += inQuery && inValue ? encodeFilledValue(value) : value;
        // Steps over the placeholder itself, which is neither copied nor scanned.
        copied = m.FirstIndex + m.Length;
    }
    copyUpTo(tmpl.size());
    return out;
}

// A value that is only letters, digits, * - . @ _ + and at least one "%" with two hexadecimal
// digits (every "%" so) was encoded by whoever wrote it (a module, a link of the page) and goes
// as it is; any other value is encoded, so "C++" and "100%" are not taken for encoded text.
QString CSearchSession::encodeFilledValue(const QString& text) const
{
    bool escaped = false;
    bool plain = !text.isEmpty();
    for (qsizetype i = 0; i < text.size() && plain; ++i) {
        const char16_t c = text[i].unicode();
        if (c == '%') {
            // The length test comes first, so a "%" at the end is not read past. "50%25" passes as
            // encoded, while in "100%" the two digits are missing.
            plain = i + 2 < text.size() && modUrlEncode::hexDigit(text[i + 1].unicode()) >= 0
                && modUrlEncode::hexDigit(text[i + 2].unicode()) >= 0;
            escaped = true;
            i += 2;
        } else {
            plain = modUrlEncode::isKept(c) || c == '+';
        }
    }
    // Without any escape even plain text goes through the encoder, so a "+" typed by the user is
    // not mistaken for an encoded space.
    return plain && escaped ? text : encodeInCharset(text);
}

// For values the template itself writes, and looser than encodeFilledValue: text made up wholly of
// these characters stays even without an escape, so "A+B" is left alone. This also keeps values
// already encoded by fillPlaceholders from being encoded twice.
QString CSearchSession::Encode_Value(const QString& text) const
{
    static VbRegExp encoded(QStringLiteral("^[%0-9A-Z*\\-.@_+]{1,}$"), true, false);
    if (encoded.Test(text))
        return text;
    return encodeInCharset(text);
}

// No charset set means Shift_JIS. The names are compared exactly, and an unknown one returns the
// text without encoding.
QString CSearchSession::encodeInCharset(const QString& text) const
{
    const QString charset = m_param ? m_param->Get_Charset() : QString();
    if (charset.isEmpty() || charset == QLatin1String("sjis"))
        return modUrlEncode::Encode_SJIS(text, false);
    if (charset == QLatin1String("utf8"))
        return modUrlEncode::Encode_UTF8(text);
    if (charset == QLatin1String("unicode"))
        return modUrlEncode::Encode_Unicode(text);
    if (charset == QLatin1String("euc"))
        return modUrlEncode::Encode_EUC(text);
    return text;
}

QString CSearchSession::Decode_Value(const QString& text) const
{
    static VbRegExp encoded(QStringLiteral("^(%[0-9A-Z]{2}|[*\\-.@_+]){1,}$"), true, false);
    // The whole text has to consist of escapes and the listed marks; one plain letter outside an
    // escape, as in "%41b", leaves it as it is.
    if (!encoded.Test(text))
        return text;
    const QString charset = m_param ? m_param->Get_Charset() : QString();
    if (charset.isEmpty() || charset == QLatin1String("sjis"))
        {
        // All bytes are collected before decoding, because one CP932 character may span two
        // escapes. "%41%42" becomes the bytes 41 and 42 and then "AB".
        QByteArray bytes;
        modUrlEncode::Decode_URL(text, bytes);
        return Cp932::decode(bytes);
    }
    return QString();
}
