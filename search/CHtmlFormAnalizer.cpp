/*
 * Turns the HTML of a page into a list of forms with their fields, selects and radio groups, and
 * answers queries on that list by 1-based index or by control name. InitInstance has to supply the
 * tag scanner before Initialize can find anything. Initialize copies the text of the forms first
 * and then scans each copy for its controls, because one scanner serves the form, input, select,
 * option and textarea scans in turn. Text is kept as scanned and decoded when a query returns a
 * value or label.
 */
#include "search/CHtmlFormAnalizer.h"

#include "core/EventPump.h"
#include "search/SearchServices.h"

#include <QHash>

namespace {

// Counts are 16-bit in the stored format of the analysis; a page beyond that is not analysed
// further.
constexpr int kMaxCount = 32767;

// Drops the flag for a missing attribute. Code that has to tell a missing attribute from its text
// calls Get_Arg itself, as the value handling below does.
QString arg(SearchTagScanner& tag, int idx, const char* name)
{
    bool noArg = false;
    return tag.Get_Arg(idx, QString::fromLatin1(name), noArg);
}

}  // namespace

// Both objects stay with the caller and must outlive their use here. Without a scanner Initialize
// reports no forms; without chref values and labels come back undecoded.
void CHtmlFormAnalizer::InitInstance(SearchTagScanner* htag, SearchCharRef* chref)
{
    m_htag = htag;
    m_chref = chref;
}

void CHtmlFormAnalizer::Clear()
{
    m_forms.clear();
}

// Returns the number of forms listed. The old list goes first, so a page without forms, or a
// missing scanner, leaves an empty list and not the forms of the page before.
int CHtmlFormAnalizer::Initialize(const QString& html)
{
    Clear();
    if (!m_htag)
        return 0;
    const int count = std::min(m_htag->Initialize(QStringLiteral("form"), html), kMaxCount);
    if (count <= 0)
        return 0;
    EventPump::Shared().Pump_IfDue();
    QStringList texts;
    // This pass has to finish before the controls are read: the read methods initialize the same
    // scanner for other tags, and its indexes then no longer stand for forms.
    for (int i = 1; i <= count; ++i) {
        HtmlFormEntry entry;
        texts.append(m_htag->Get_Text(i, false));
        entry.name = arg(*m_htag, i, "name");
        entry.method = arg(*m_htag, i, "method");
        entry.action = arg(*m_htag, i, "action");
        entry.charset = arg(*m_htag, i, "accept-charset");
        m_forms.append(entry);
    }
    // The scanner counts from 1 and the lists from 0, so texts[0] belongs to form 1.
    for (int i = 0; i < count; ++i) {
        readInputs(m_forms[i], texts[i]);
        EventPump::Shared().Pump_IfDue();
        readSelects(m_forms[i], texts[i]);
        EventPump::Shared().Pump_IfDue();
        readTextAreas(m_forms[i], texts[i]);
        EventPump::Shared().Pump_IfDue();
    }
    return count;
}

// One scan serves all input types: radio buttons are gathered into groups, the other known types
// go to the list of their kind, in page order. A type not named below, such as "image", keeps kind
// 0 and is left out.
void CHtmlFormAnalizer::readInputs(HtmlFormEntry& entry, const QString& text)
{
    const int n = std::min(m_htag->Initialize(QStringLiteral("input"), text), kMaxCount);
    QHash<QString, int> groups;
    for (int j = 1; j <= n; ++j) {
        const QString type = arg(*m_htag, j, "type").toLower();
        bool noValue = false;
        HtmlField field;
        field.name = arg(*m_htag, j, "name");
        field.value = m_htag->Get_Arg(j, QStringLiteral("value"), noValue);
        int kind = 0;
        // HTML takes an input without a type as a text field.
        if (type.isEmpty() || type == QLatin1String("text"))
            kind = HtmlText;
        else if (type == QLatin1String("hidden"))
            kind = HtmlHidden;
        else if (type == QLatin1String("submit"))
            kind = HtmlSubmit;
        else if (type == QLatin1String("checkbox"))
            kind = HtmlCheckbox;
        else if (type == QLatin1String("password"))
            kind = HtmlPassword;
        else if (type == QLatin1String("file"))
            kind = HtmlFile;
        else if (type == QLatin1String("radio")) {
            // Groups by exact name; the index keeps pages with thousands of groups linear.
            auto found = groups.constFind(field.name);
            // The first button of a name opens its group, so groups stand in order of first
            // appearance. Buttons a, b, a give group a with two options and group b with one; the
            // hash holds the 0-based place in entry.radios.
            if (found == groups.cend()) {
                // At the limit a new name is left out, while buttons of groups already listed are
                // still taken.
                if (entry.radios.size() >= kMaxCount)
                    continue;
                entry.radios.append(HtmlChoice{field.name, {}, 0});
                found = groups.insert(field.name, static_cast<int>(entry.radios.size()) - 1);
            }
            // Taken after the append above, which may move the elements of the list.
            HtmlChoice* group = &entry.radios[*found];
            if (group->options.size() >= kMaxCount)
                continue;
            HtmlOption option;
            option.label = m_htag->Get_Text(j, true);
            // A button without a value attribute is known by the text the scanner gives for it.
            option.value = noValue ? option.label : field.value;
            group->options.append(option);
            // The size just after the append is the 1-based index of this button: a checked third
            // button gives 3. If several are checked, the last one wins.
            if (m_htag->Exist_Arg(j, QStringLiteral("checked")))
                group->selected = static_cast<int>(group->options.size());
            continue;
        }
        if (kind == 0 || entry.fields[kind].size() >= kMaxCount)
            continue;
        if (kind == HtmlCheckbox)
            field.checked = m_htag->Exist_Arg(j, QStringLiteral("checked"));
        entry.fields[kind].append(field);
    }
}

// Works in two passes, as Initialize does: the option scan takes the scanner over, so names and
// inner texts of the selects are collected before it starts. entry.selects must be empty on
// arrival, which keeps entry.selects[j] and selectTexts[j] on the same select.
void CHtmlFormAnalizer::readSelects(HtmlFormEntry& entry, const QString& text)
{
    const int n = std::min(m_htag->Initialize(QStringLiteral("select"), text), kMaxCount);
    if (n <= 0)
        return;
    QStringList selectTexts;
    for (int j = 1; j <= n; ++j) {
        entry.selects.append(HtmlChoice{arg(*m_htag, j, "name"), {}, 0});
        selectTexts.append(m_htag->Get_Text(j, false));
    }
    for (int j = 0; j < n; ++j) {
        HtmlChoice& choice = entry.selects[j];
        const int options = std::min(m_htag->Initialize(QStringLiteral("option"), selectTexts[j]), kMaxCount);
        for (int k = 1; k <= options; ++k) {
            bool noValue = false;
            HtmlOption option;
            option.value = m_htag->Get_Arg(k, QStringLiteral("value"), noValue);
            option.label = m_htag->Get_Text(k, true);
            // An option without a value attribute stands for its own label, as in HTML.
            if (noValue)
                option.value = option.label;
            choice.options.append(option);
            // The last marked option wins. With none marked, selected stays 0 and
            // Get_FormCtrlValue returns an empty string; the first option is not assumed.
            if (m_htag->Exist_Arg(k, QStringLiteral("selected")))
                choice.selected = k;
        }
    }
}

// The text between the tags becomes the value. No other tag is scanned in between, so a single
// pass is enough.
void CHtmlFormAnalizer::readTextAreas(HtmlFormEntry& entry, const QString& text)
{
    const int n = std::min(m_htag->Initialize(QStringLiteral("textarea"), text), kMaxCount);
    for (int j = 1; j <= n; ++j)
        entry.fields[HtmlTextArea].append(HtmlField{arg(*m_htag, j, "name"), m_htag->Get_Text(j, true), false});
}

// Turns a 1-based index into an entry, or null when it is out of range; the query methods rely on
// this check. The pointer holds until the next Initialize or Clear.
const HtmlFormEntry* CHtmlFormAnalizer::form(int form_idx) const
{
    if (form_idx < 1 || form_idx > m_forms.size())
        return nullptr;
    return &m_forms[form_idx - 1];
}

// For option labels, which are page text; values go through decodeValue and its attribute rules.
// Names, actions and charsets are returned without either.
QString CHtmlFormAnalizer::decode(const QString& text) const
{
    return m_chref ? m_chref->decode(text) : text;
}

QString CHtmlFormAnalizer::decodeValue(const QString& text) const
{
    return m_chref ? m_chref->decodeAttribute(text) : text;
}

QString CHtmlFormAnalizer::Get_FormName(int form_idx) const
{
    const HtmlFormEntry* f = form(form_idx);
    return f ? f->name : QString();
}

// A form without a method counts as "GET" and "post" comes back as "POST". An empty string
// therefore means that there is no such form.
QString CHtmlFormAnalizer::Get_FormMethod(int form_idx) const
{
    const HtmlFormEntry* f = form(form_idx);
    if (!f)
        return QString();
    return f->method.isEmpty() ? QStringLiteral("GET") : f->method.toUpper();
}

// The action comes back as the page writes it, neither decoded nor joined with the address of the
// page.
QString CHtmlFormAnalizer::Get_FormAction(int form_idx) const
{
    const HtmlFormEntry* f = form(form_idx);
    return f ? f->action : QString();
}

QString CHtmlFormAnalizer::Get_FormCharset(int form_idx) const
{
    const HtmlFormEntry* f = form(form_idx);
    return f ? f->charset : QString();
}

// Also the range check of the other queries: an unknown form or kind gives 0, so no index passes.
// The limit of 1 to 9 keeps ctrl_type inside the fields array, and HtmlAnyValue (100) gives 0 as
// well.
int CHtmlFormAnalizer::Get_FormCtrlNum(int ctrl_type, int form_idx) const
{
    const HtmlFormEntry* f = form(form_idx);
    if (!f || ctrl_type < 1 || ctrl_type > 9)
        return 0;
    if (ctrl_type == HtmlSelect)
        return static_cast<int>(f->selects.size());
    if (ctrl_type == HtmlRadio)
        return static_cast<int>(f->radios.size());
    return static_cast<int>(f->fields[ctrl_type].size());
}

// Null for kinds without options, as well as for an index out of range. Past the range check
// form() cannot be null, since an unknown form has a count of 0.
const HtmlChoice* CHtmlFormAnalizer::choice(int ctrl_type, int form_idx, int idx) const
{
    if (ctrl_type != HtmlSelect && ctrl_type != HtmlRadio)
        return nullptr;
    if (idx < 1 || idx > Get_FormCtrlNum(ctrl_type, form_idx))
        return nullptr;
    const HtmlFormEntry* f = form(form_idx);
    return ctrl_type == HtmlSelect ? &f->selects[idx - 1] : &f->radios[idx - 1];
}

QString CHtmlFormAnalizer::Get_FormCtrlName(int ctrl_type, int form_idx, int idx) const
{
    if (idx < 1 || idx > Get_FormCtrlNum(ctrl_type, form_idx))
        return QString();
    if (const HtmlChoice* c = choice(ctrl_type, form_idx, idx))
        return c->name;
    return form(form_idx)->fields[ctrl_type][idx - 1].name;
}

// For a select or radio group this is the value of the preselected option: selected 2 reads
// options[1]. A check box gives its value whether checked or not; Get_CheckChecked tells the
// state.
QString CHtmlFormAnalizer::Get_FormCtrlValue(int ctrl_type, int form_idx, int idx) const
{
    if (idx < 1 || idx > Get_FormCtrlNum(ctrl_type, form_idx))
        return QString();
    if (ctrl_type == HtmlSelect || ctrl_type == HtmlRadio) {
        const HtmlChoice* c = choice(ctrl_type, form_idx, idx);
        if (c->selected < 1 || c->selected > c->options.size())
            return QString();
        return decodeValue(c->options[c->selected - 1].value);
    }
    return decodeValue(form(form_idx)->fields[ctrl_type][idx - 1].value);
}

// 0 stands for nothing preselected as well as for a control that does not exist; Get_FormCtrlNum
// tells the two apart.
int CHtmlFormAnalizer::Get_FormCtrlSelectedIdx(int ctrl_type, int form_idx, int idx) const
{
    const HtmlChoice* c = choice(ctrl_type, form_idx, idx);
    return c ? c->selected : 0;
}

int CHtmlFormAnalizer::Get_FormCtrlOptionNum(int ctrl_type, int form_idx, int idx) const
{
    const HtmlChoice* c = choice(ctrl_type, form_idx, idx);
    return c ? static_cast<int>(c->options.size()) : 0;
}

QString CHtmlFormAnalizer::Get_FormCtrlOptionValue(int ctrl_type, int form_idx, int idx, int opt_idx) const
{
    const HtmlChoice* c = choice(ctrl_type, form_idx, idx);
    if (!c || opt_idx < 1 || opt_idx > c->options.size())
        return QString();
    return decodeValue(c->options[opt_idx - 1].value);
}

QString CHtmlFormAnalizer::Get_FormCtrlOptionLabel(int ctrl_type, int form_idx, int idx, int opt_idx) const
{
    const HtmlChoice* c = choice(ctrl_type, form_idx, idx);
    if (!c || opt_idx < 1 || opt_idx > c->options.size())
        return QString();
    return decode(c->options[opt_idx - 1].label);
}

bool CHtmlFormAnalizer::Get_CheckChecked(int form_idx, int idx) const
{
    if (idx < 1 || idx > Get_FormCtrlNum(HtmlCheckbox, form_idx))
        return false;
    return form(form_idx)->fields[HtmlCheckbox][idx - 1].checked;
}

// Finds the first control of that exact name, upper and lower case being different. The 0 for an
// unknown name is out of range for the index queries, so the methods ending in 2 pass it on
// unchecked and get their empty answer.
int CHtmlFormAnalizer::Get_FormCtrlIdx(int ctrl_type, int form_idx, const QString& ctrl_name) const
{
    const int n = Get_FormCtrlNum(ctrl_type, form_idx);
    for (int i = 1; i <= n; ++i) {
        if (Get_FormCtrlName(ctrl_type, form_idx, i) == ctrl_name)
            return i;
    }
    return 0;
}

// HtmlAnyValue tries kinds 1 to 7 in number order, so a text field "q" wins over a hidden "q". The
// first kind that has the name decides, even if its value is empty; password and file fields are
// not searched.
QString CHtmlFormAnalizer::Get_FormCtrlValue2(int ctrl_type, int form_idx, const QString& ctrl_name) const
{
    if (ctrl_type == HtmlAnyValue) {
        for (int kind = HtmlText; kind <= HtmlHidden; ++kind) {
            const int idx = Get_FormCtrlIdx(kind, form_idx, ctrl_name);
            if (idx > 0)
                return Get_FormCtrlValue(kind, form_idx, idx);
        }
        return QString();
    }
    return Get_FormCtrlValue(ctrl_type, form_idx, Get_FormCtrlIdx(ctrl_type, form_idx, ctrl_name));
}

int CHtmlFormAnalizer::Get_FormCtrlSelectedIdx2(int ctrl_type, int form_idx, const QString& ctrl_name) const
{
    return Get_FormCtrlSelectedIdx(ctrl_type, form_idx, Get_FormCtrlIdx(ctrl_type, form_idx, ctrl_name));
}

int CHtmlFormAnalizer::Get_FormCtrlOptionNum2(int ctrl_type, int form_idx, const QString& ctrl_name) const
{
    return Get_FormCtrlOptionNum(ctrl_type, form_idx, Get_FormCtrlIdx(ctrl_type, form_idx, ctrl_name));
}

QString CHtmlFormAnalizer::Get_FormCtrlOptionValue2(int ctrl_type, int form_idx, const QString& ctrl_name,
                                                    int opt_idx) const
{
    return Get_FormCtrlOptionValue(ctrl_type, form_idx, Get_FormCtrlIdx(ctrl_type, form_idx, ctrl_name), opt_idx);
}

QString CHtmlFormAnalizer::Get_FormCtrlOptionLabel2(int ctrl_type, int form_idx, const QString& ctrl_name,
                                                    int opt_idx) const
{
    return Get_FormCtrlOptionLabel(ctrl_type, form_idx, Get_FormCtrlIdx(ctrl_type, form_idx, ctrl_name), opt_idx);
}

bool CHtmlFormAnalizer::Get_CheckChecked2(int form_idx, const QString& ctrl_name) const
{
    return Get_CheckChecked(form_idx, Get_FormCtrlIdx(HtmlCheckbox, form_idx, ctrl_name));
}
