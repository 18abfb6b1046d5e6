// Reading of the [Input] section and the getters over input pages and their controls.
#include "modules/CModuleParam.h"

#include "core/VbRegExp.h"
#include "modules/ModuleText.h"

using namespace ModuleText;

namespace {

// A flag of a control line: the two characters at a 0-based position are exactly ",1".
bool flagAt(const QString& text, qsizetype position)
{
    // QString::mid clips at the end of the text, so a line too short to reach `position` gives
    // false. In "Text,1,0=Name,q" the pair at 4 is ",1", which is true, and the pair at 6 is ",0",
    // which is false.
    return text.mid(position, 2) == QLatin1String(",1");
}

// The text between a control's key word and the first "=" (nothing without "=").
QString flagText(const QString& line, qsizetype keyLength)
{
    // The callers have matched the key word already and it holds no "=", so eq is at least
    // keyLength and mid gets no negative length. "Select,1,0,1=Sort,s" with keyLength 6 gives
    // ",1,0,1"; "Select=Sort,s" gives an empty text, in which no flag is set.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(keyLength, eq - keyLength);
}

// The Label or Tag of the control that an entry of the ordered list names (not a RegSelect).
QString labelOrTag(const InputPage& p, const OrderEntry& e, bool label)
{
    // Index is 1-based and was taken from the list's size right after the control was appended, so
    // Index - 1 is a valid place as long as controls are not removed. The lambda is generic
    // because the lists hold different record types that share the names Label and Tag.
    auto pick = [&](const auto& list) {
        const auto& control = list.at(e.Index - 1);
        return label ? control.Label : control.Tag;
    };
    // KindRegSelect ends in the default branch with an empty text; both callers handle that kind
    // before they come here.
    switch (e.Kind) {
    case KindText: return pick(p.Texts);
    case KindArea: return pick(p.Areas);
    case KindSelect: return pick(p.Selects);
    case KindRadio: return pick(p.Radios);
    case KindCheck: return pick(p.Checks);
    default: return {};
    }
}

// Far beyond any comment a dialog shows; bounds what a fetched page can make of a template.
constexpr qsizetype kMaxComment = qsizetype(1) << 20;

// Undoes both escapes on one field. The comma escape was applied last, so it is undone first. This
// has to wait until the splitting is over, or escaped separators would count as real ones.
QString restoreCommaSemicolon(const QString& field)
{
    // EscControls is not undone here, although RegSelect lines apply it as well.
    return restore(restore(field, EscComma), EscSemicolon);
}

}  // namespace

// Sorts one line of an [Input] section by how it begins, case included; a line that fits no key is
// ignored. Control keys are matched without their "=", because flags may stand in between, as in
// "Text,1,0=". No key is the beginning of another, so the order of the tests does not affect the
// outcome.
void CModuleParam::readInputKey(const QString& line)
{
    // Keys belong to the page opened by the latest [Input] header. The list cannot be empty here,
    // since readLine appends a page whenever it enters this section.
    InputPage& page = m_pages.last();
    if (line.startsWith(QLatin1String("Comment="))) {
        page.Comment = trimSpaces(valueOf(line));
    } else if (line.startsWith(QLatin1String("RegComment="))) {
        // An empty value returns at once and keeps a pattern and template read from an earlier
        // RegComment line.
        QString value = trimSpaces(valueOf(line));
        if (value.isEmpty())
            return;
        // The escapes go in before the split so that an escaped comma does not divide the value.
        value = applyEscape(applyEscape(value, EscComma), EscControls);
        // No field limit is given, so a plain comma too many yields a third field and the whole
        // line is dropped. A comma inside the pattern or the template must therefore be escaped.
        const QStringList fields = split(value, QLatin1Char(','));
        if (fields.size() != 2)
            return;
        page.RegCommentPattern = restore(fields[0], EscComma);
        page.RegCommentTemplate = restore(fields[1], EscComma);
    } else if (line.startsWith(QLatin1String("Text"))) {
        readTextControl(page, line, KindText);
    } else if (line.startsWith(QLatin1String("Area"))) {
        readTextControl(page, line, KindArea);
    } else if (line.startsWith(QLatin1String("Select"))) {
        readChoiceControl(page, line, KindSelect);
    } else if (line.startsWith(QLatin1String("Radio"))) {
        readChoiceControl(page, line, KindRadio);
    } else if (line.startsWith(QLatin1String("RegSelect"))) {
        readRegSelectControl(page, line);
    } else if (line.startsWith(QLatin1String("Check"))) {
        readTextControl(page, line, KindCheck);
    } else if (line.startsWith(QLatin1String("Hidden="))) {
        // The value is not trimmed in this branch, unlike Comment and URL.
        const QString value = valueOf(line);
        if (value.isEmpty())
            return;
        const QStringList fields = split(applyEscape(value, EscComma), QLatin1Char(','), 2);
        // A hidden field with a tag alone is kept with an empty value. It gets no entry in Order,
        // so the getters that walk the visible controls do not meet it.
        page.Hiddens.append({restore(fields[0], EscComma),
                             fields.size() > 1 ? restore(fields[1], EscComma) : QString()});
    } else if (line.startsWith(QLatin1String("Submit="))) {
        readSubmit(page, valueOf(line));
    } else if (line.startsWith(QLatin1String("URL="))) {
        page.URL = trimSpaces(valueOf(line));
    } else if (line.startsWith(QLatin1String("Judge="))) {
        const QString value = valueOf(line);
        if (value.isEmpty())
            return;
        // Both escapes are applied before the split, and the comma escape is undone per field
        // afterwards.
        const QStringList fields =
            split(applyEscape(applyEscape(value, EscComma), EscControls), QLatin1Char(','), 3);
        if (fields.size() < 2)
            return;
        // The first field is trimmed but not restored, the other two are restored but not trimmed.
        // A missing third field leaves the message empty; a line with fewer than two fields adds
        // no judge.
        page.Judges.append({trimSpaces(fields[0]), restore(fields[1], EscComma),
                            fields.size() > 2 ? restore(fields[2], EscComma) : QString()});
    } else if (line.startsWith(QLatin1String("AutoJump="))) {
        // Any value other than "1" turns the flag off, so the last AutoJump line of a page
        // decides.
        page.AutoJump = trimSpaces(valueOf(line)) == QLatin1String("1");
    }
}

// Reads number, method, tag and value of the form to send. "Submit=1,post,go,Search" gives form 1,
// IsPost true, tag "go" and value "Search". Number and method are required; tag and value keep
// what they held when the line stops before them.
void CModuleParam::readSubmit(InputPage& page, const QString& value)
{
    if (value.isEmpty())
        return;
    const QStringList fields = split(applyEscape(value, EscComma), QLatin1Char(','), 4);
    if (fields.size() < 2)
        return;
    // A first field that is no number drops the whole line, before anything on the page has
    // changed.
    const auto number = toNumber(fields[0]);
    if (!number)
        return;
    // A number that toInt16 does not accept leaves FormIdx as it was, yet the method, tag and
    // value of the line are still taken.
    if (const auto formIdx = toInt16(*number))
        page.FormIdx = *formIdx;
    // Case does not matter, but the field is not trimmed here. Anything other than "post" makes it
    // a non-post request.
    page.IsPost = fields[1].toLower() == QLatin1String("post");
    if (fields.size() >= 3)
        page.SubmitTag = restore(fields[2], EscComma);
    if (fields.size() == 4)
        page.SubmitValue = restore(fields[3], EscComma);
}

// Text, Area and Check lines: flags at fixed places of the whole line, then Label,Tag[,Value]
// (and for Check a fourth field "checked").
void CModuleParam::readTextControl(InputPage& page, const QString& line, int kind)
{
    QString value = valueOf(line);
    if (value.isEmpty())
        return;
    // Area lines are split and stored raw: they have no comma escape to apply or to undo.
    const bool escaped = kind != KindArea;
    if (escaped)
        value = applyEscape(value, EscComma);
    // Check lines have one field more than the others, for the word "checked".
    const QStringList fields = split(value, QLatin1Char(','), kind == KindCheck ? 4 : 3);
    if (fields.size() < 2)
        return;
    // Hands out fields by 0-based number and gives an empty text past the end, so a line with just
    // a label and a tag ends up with an empty value.
    auto field = [&](int n) {
        if (n >= fields.size())
            return QString();
        return escaped ? restore(fields[n], EscComma) : fields[n];
    };
    int index = 0;
    if (kind == KindText) {
        // The flag places count from the start of the line, not from the value: 4 is the first
        // character after "Text", and 6 starts the second pair.
        page.Texts.append({field(0), field(1), field(2), flagAt(line, 4), flagAt(line, 6)});
        index = static_cast<int>(page.Texts.size());
    } else if (kind == KindArea) {
        // One flag is taken here, from place 6, which is the second pair after "Area". The pair at
        // 4 is not looked at.
        page.Areas.append({field(0), field(1), field(2), flagAt(line, 6)});
        index = static_cast<int>(page.Areas.size());
    } else {
        // The word counts in the fourth field only: "Check=Exact,ex,1,checked" is checked, while
        // "Check=Exact,ex,checked" is unchecked and has "checked" as its value.
        const bool checked = fields.size() == 4 && fields[3].toLower() == QLatin1String("checked");
        page.Checks.append({field(0), field(1), field(2), checked, flagAt(line, 5)});
        index = static_cast<int>(page.Checks.size());
    }
    // Has to come after the append above, because index is the list's new size and so the 1-based
    // number of this control. Lines rejected earlier leave neither a control nor an order entry,
    // which keeps the two in step.
    page.Order.append({kind, index});
}

// Select and Radio lines: flags between the key word and "=", then items separated by ";":
// Label,Tag first, then OptionLabel,OptionValue[,selected].
void CModuleParam::readChoiceControl(InputPage& page, const QString& line, int kind)
{
    // The lengths 6 and 5 are those of "Select" and "Radio". Cutting the key word off lets both
    // kinds use the same flag places.
    const QString flags = flagText(line, kind == KindSelect ? 6 : 5);
    QString value = valueOf(line);
    if (value.isEmpty())
        return;
    // Two levels of splitting follow, by ";" and then by ",", so both separators are hidden first.
    // restoreCommaSemicolon brings them back field by field.
    value = applyEscape(applyEscape(value, EscSemicolon), EscComma);
    const QStringList items = split(value, QLatin1Char(';'));
    // Select and Radio share one record type, so from here on they differ just in the list and in
    // the kind stored in Order.
    QList<InputChoice>& list = kind == KindSelect ? page.Selects : page.Radios;
    InputChoice* control = nullptr;
    for (qsizetype n = 0; n < items.size(); ++n) {
        // Stray semicolons make empty items, which are passed over. An empty first item makes no
        // control, though, so the next non-empty item with two fields ends the reading.
        if (items[n].isEmpty())
            continue;
        const QStringList fields = split(items[n], QLatin1Char(','), 3);
        if (fields.size() < 2)
            continue;
        if (n == 0) {
            // Starts the control with no options and a SelectedIdx of 0, meaning none selected.
            // Flag places 0 and 4 are the first and third pair; with ",0,0,1" the first is false
            // and the third true.
            list.append({restoreCommaSemicolon(fields[0]), restoreCommaSemicolon(fields[1]), {}, 0,
                         flagAt(flags, 0), flagAt(flags, 4)});
            page.Order.append({kind, static_cast<int>(list.size())});
            // The pointer stays valid for the rest of the loop because the list grows in the n ==
            // 0 pass alone. Another append to the same list could move the records and leave it
            // dangling.
            control = &list.last();
            continue;
        }
        // Items of a line whose first item made no control have nothing to join.
        if (!control)
            return;
        control->Options.append({restoreCommaSemicolon(fields[0]), restoreCommaSemicolon(fields[1])});
        // The number is the count of options kept so far, so skipped items do not shift it.
        // "Sort,s;New,1;bad;Old,2,selected" keeps two options and sets SelectedIdx to 2. When
        // several are marked, the last one wins.
        if (fields.size() == 3 && fields[2].toLower() == QLatin1String("selected"))
            control->SelectedIdx = static_cast<int>(control->Options.size());
    }
}

// RegSelect lines: Label,RegExp,OptionLabel then items Tag,Value separated by ";".
void CModuleParam::readRegSelectControl(InputPage& page, const QString& line)
{
    // Place 4 is the third pair after "RegSelect", the same place that Select and Radio use for
    // their second flag.
    const bool numbring = flagAt(flagText(line, 9), 4);
    QString value = valueOf(line);
    if (value.isEmpty())
        return;
    // EscControls is applied here but not for Select and Radio, whose lines carry no pattern.
    value = applyEscape(applyEscape(applyEscape(value, EscSemicolon), EscComma), EscControls);
    const QStringList pieces = split(value, QLatin1Char(';'));
    // The first piece is the header and needs its three fields, so a semicolon in the pattern must
    // be escaped or it would end the header early.
    const QStringList header = split(pieces.first(), QLatin1Char(','), 3);
    // Items of a line whose header made no control are dropped with it.
    if (header.size() != 3)
        return;
    InputRegSelect control{restoreCommaSemicolon(header[0]), restoreCommaSemicolon(header[1]),
                           restoreCommaSemicolon(header[2]), {}, numbring};
    // Items without a comma are skipped and take no number. A control may end up with no items and
    // is still kept.
    for (qsizetype n = 1; n < pieces.size(); ++n) {
        const QStringList fields = split(pieces[n], QLatin1Char(','), 2);
        if (fields.size() < 2)
            continue;
        control.Items.append({restoreCommaSemicolon(fields[0]), restoreCommaSemicolon(fields[1])});
    }
    // The control is built apart and appended once complete, with its order entry following so
    // that the size is its 1-based number.
    page.RegSelects.append(control);
    page.Order.append({KindRegSelect, static_cast<int>(page.RegSelects.size())});
}

const InputPage* CModuleParam::page(int input_idx) const
{
    // Numbers below 1 or above the page count give null, and the getters turn that into their
    // empty answer.
    return itemAt(m_pages, input_idx);
}

int CModuleParam::Get_InputFormIdx(int input_idx) const
{
    // Rejects a bad number before it becomes a start index; past this test input_idx - 1 is at
    // least 0.
    if (!page(input_idx))
        return 0;
    // Looks from this page onward for the first positive form number, so a page without a form of
    // its own borrows the one of a later page. With form numbers 0, 0, 2 page 1 answers 2. Earlier
    // pages are not consulted.
    for (qsizetype i = input_idx - 1; i < m_pages.size(); ++i) {
        if (m_pages[i].FormIdx > 0)
            return m_pages[i].FormIdx;
    }
    return 0;
}

bool CModuleParam::IsPost(int input_idx, bool is_result) const
{
    // The result page is reached from the last input page, so that page's method counts.
    if (is_result)
        return !m_pages.isEmpty() && m_pages.last().IsPost;
    // A page is reached by the request of the page before it, so IsPost(2, false) reports the
    // method of page 1. Page 1 has none before it and answers false. Testing page(input_idx) as
    // well makes a number one past the last page answer false, although a page before it exists.
    const InputPage* before = input_idx >= 2 && page(input_idx) ? page(input_idx - 1) : nullptr;
    return before && before->IsPost;
}

bool CModuleParam::IsSubmit(int input_idx) const
{
    // Looks one page back like IsPost: the page counts as submitted to when the page before it
    // names a form.
    const InputPage* before = input_idx >= 2 && page(input_idx) ? page(input_idx - 1) : nullptr;
    return before && before->FormIdx > 0;
}

QString CModuleParam::Get_InputComment(int input_idx) const
{
    // Gives the text of the "Comment=" key, or what Make_InputRegComment last put in its place.
    const InputPage* p = page(input_idx);
    return p ? p->Comment : QString();
}

QString CModuleParam::Get_InputRegCommentPattern(int input_idx) const
{
    const InputPage* p = page(input_idx);
    return p ? p->RegCommentPattern : QString();
}

bool CModuleParam::Make_InputRegComment(int input_idx, const QString& html)
{
    // True covers both success and having nothing to do; false is kept for a pattern that hit its
    // limit.
    if (!page(input_idx))
        return true;
    // page() gives a const pointer, so the page is indexed again to be changed. The test above has
    // proved the number valid.
    InputPage& p = m_pages[input_idx - 1];
    if (p.RegCommentPattern.isEmpty() || p.RegCommentTemplate.isEmpty())
        return true;
    VbRegExp re(p.RegCommentPattern, true, false);
    if (!re.isValid())
        return true;
    // The pattern comes from a downloaded file and runs on a web page: a pattern that runs away
    // stops at the engine's limits, which the caller hears of.
    const QList<VbMatch> matches = re.Execute(html);
    // Has to come before the test for no matches: a search cut short may have found nothing, and
    // that would clear the comment instead of keeping it.
    if (re.hitLimit())
        return false;
    // A search that ran to its end without a match empties the comment, since an older text would
    // not belong to this page.
    if (matches.isEmpty()) {
        p.Comment.clear();
        return true;
    }
    // Just the first match fills the template. The reference leads into matches, which lives until
    // the method returns.
    const QStringList& groups = matches.first().SubMatches;
    QString text = p.RegCommentTemplate;
    // From the highest number down, so "$12" is never read as "$1" and a digit.
    for (int n = 100; n >= 1; --n) {
        // With template "$2 of $1" and groups "10" and "3", pass 2 gives "3 of $1" and pass 1
        // gives "3 of 10". "$0" is not a mark and stays in the text.
        const QString mark = QLatin1Char('$') + QString::number(n);
        const qsizetype count = text.count(mark);
        if (count == 0)
            continue;
        // The template asks for a group the pattern does not have. The work so far is in a local
        // text, so the page keeps its old comment.
        if (n > groups.size())
            return true;
        // A sub-match holding marks is filled again by the lower passes, so a page could make
        // the text grow without end; such a fill is given up like an impossible one.
        const QString& group = groups.at(n - 1);
        // Works out the length before replacing, so the oversized text is not built at all. With
        // 20 characters, two marks "$1" and a group of 50 the result is 20 + 2 * (50 - 2) = 116.
        if (text.size() + count * (group.size() - mark.size()) > kMaxComment)
            return true;
        text.replace(mark, group);
    }
    // The page is written once the template is completely filled, so the returns above leave no
    // half-filled comment. The template itself is not changed and can be filled again from another
    // page.
    p.Comment = text;
    return true;
}

int CModuleParam::Get_InputOrderNum(int input_idx) const
{
    // Counts the visible controls of the page over all kinds, and is the upper end for the
    // positions used below.
    const InputPage* p = page(input_idx);
    return p ? static_cast<int>(p->Order.size()) : 0;
}

int CModuleParam::Get_InputOrder(int input_idx, int position) const
{
    const InputPage* p = page(input_idx);
    // A bad page and a bad position give the same answer, 0.
    const OrderEntry* e = p ? itemAt(p->Order, position) : nullptr;
    return e ? e->Kind : 0;
}

int CModuleParam::Get_InputOrder2(int input_idx, const QString& ctrl_name) const
{
    // Position 0 means that no control has this name, so the kind is looked up for a real position
    // only.
    const int position = Get_InputOrderIdx(input_idx, ctrl_name);
    return position ? Get_InputOrder(input_idx, position) : 0;
}

QString CModuleParam::Get_InputOrderCtrlIdx(int input_idx, int position) const
{
    const InputPage* p = page(input_idx);
    const OrderEntry* e = p ? itemAt(p->Order, position) : nullptr;
    // Gives the control's number within its own kind, as text. For the lines Text, Select, Text
    // the entry at position 3 is the second Text, so the answer is "2". An empty text stands for a
    // bad page or position.
    return e ? QString::number(e->Index) : QString();
}

int CModuleParam::Get_InputOrderCtrlIdx2(int input_idx, const QString& ctrl_name) const
{
    const int position = Get_InputOrderIdx(input_idx, ctrl_name);
    // page() needs no null test here: a position other than 0 was found on that page, so the page
    // exists.
    return position ? page(input_idx)->Order.at(position - 1).Index : 0;
}

int CModuleParam::Get_InputOrderIdx(int input_idx, const QString& ctrl_name) const
{
    const int count = Get_InputOrderNum(input_idx);
    for (int position = 1; position <= count; ++position) {
        // Passing 1 means that a RegSelect is found by the tag of its first item, not by the tags
        // of later ones. If two controls share a tag, the one earlier in the file is found.
        if (Get_InputOrderTag(input_idx, position, 1) == ctrl_name)
            return position;
    }
    return 0;
}

QString CModuleParam::Get_InputOrderLabel(int input_idx, int position) const
{
    const InputPage* p = page(input_idx);
    const OrderEntry* e = p ? itemAt(p->Order, position) : nullptr;
    if (!e)
        return {};
    // RegSelects have a Label but no Tag, so they do not fit the shared helper and are read
    // directly.
    if (e->Kind == KindRegSelect)
        return p->RegSelects.at(e->Index - 1).Label;
    return labelOrTag(*p, *e, true);
}

QString CModuleParam::Get_InputOrderTag(int input_idx, int position, int regsel_idx) const
{
    // `regsel_idx` is the 1-based item of a RegSelect and is ignored for the other kinds. A
    // RegSelect without such an item gives an empty text.
    const InputPage* p = page(input_idx);
    const OrderEntry* e = p ? itemAt(p->Order, position) : nullptr;
    if (!e)
        return {};
    if (e->Kind == KindRegSelect) {
        // A RegSelect has no Tag of its own: each of its items names a field.
        const InputRegSelItem* item = itemAt(p->RegSelects.at(e->Index - 1).Items, regsel_idx);
        return item ? item->Tag : QString();
    }
    return labelOrTag(*p, *e, false);
}

// The control getters: each looks its record up through the page's list of that kind, so a
// bad page or index answers with the field's empty value.
#define FERLANE_CONTROL_GETTERS(Kind, member)                                                     \
    int CModuleParam::Get_Input##Kind##Num(int input_idx) const                                   \
    {                                                                                             \
        const InputPage* p = page(input_idx);                                                     \
        return p ? static_cast<int>(p->member.size()) : 0;                                        \
    }
// Each line defines one counting getter, whose name is pasted together from its first argument:
// Text makes Get_InputTextNum. A text search for the full name therefore does not lead here. A
// page that does not exist counts 0 controls.
FERLANE_CONTROL_GETTERS(Text, Texts)
FERLANE_CONTROL_GETTERS(Area, Areas)
FERLANE_CONTROL_GETTERS(Select, Selects)
FERLANE_CONTROL_GETTERS(Radio, Radios)
FERLANE_CONTROL_GETTERS(Check, Checks)
FERLANE_CONTROL_GETTERS(RegSel, RegSelects)
#undef FERLANE_CONTROL_GETTERS

#define FERLANE_FIELD_GETTER(Type, name, member, field)                                           \
    Type CModuleParam::name(int input_idx, int idx) const                                         \
    {                                                                                             \
        const InputPage* p = page(input_idx);                                                     \
        const auto* c = p ? itemAt(p->member, idx) : nullptr;                                     \
        return c ? c->field : Type();                                                             \
    }
FERLANE_FIELD_GETTER(QString, Get_InputTextLabel, Texts, Label)
FERLANE_FIELD_GETTER(QString, Get_InputTextTag, Texts, Tag)
FERLANE_FIELD_GETTER(QString, Get_InputTextValue, Texts, Value)
FERLANE_FIELD_GETTER(bool, Get_InputTextNoHist, Texts, NoHist)
FERLANE_FIELD_GETTER(bool, Get_InputTextIsAlpha, Texts, IsAlpha)
FERLANE_FIELD_GETTER(QString, Get_InputAreaLabel, Areas, Label)
FERLANE_FIELD_GETTER(QString, Get_InputAreaTag, Areas, Tag)
FERLANE_FIELD_GETTER(QString, Get_InputAreaValue, Areas, Value)
FERLANE_FIELD_GETTER(bool, Get_InputAreaIsAlpha, Areas, IsAlpha)
FERLANE_FIELD_GETTER(QString, Get_InputSelectLabel, Selects, Label)
FERLANE_FIELD_GETTER(QString, Get_InputSelectTag, Selects, Tag)
FERLANE_FIELD_GETTER(int, Get_InputSelectSelectedIdx, Selects, SelectedIdx)
FERLANE_FIELD_GETTER(bool, Get_InputSelectNoDefault, Selects, NoDefault)
FERLANE_FIELD_GETTER(bool, Get_InputSelectNumbring, Selects, Numbring)
FERLANE_FIELD_GETTER(int, Get_InputSelectOptionNum, Selects, Options.size())
FERLANE_FIELD_GETTER(QString, Get_InputRadioLabel, Radios, Label)
FERLANE_FIELD_GETTER(QString, Get_InputRadioTag, Radios, Tag)
FERLANE_FIELD_GETTER(int, Get_InputRadioSelectedIdx, Radios, SelectedIdx)
FERLANE_FIELD_GETTER(bool, Get_InputRadioNoDefault, Radios, NoDefault)
FERLANE_FIELD_GETTER(bool, Get_InputRadioNumbring, Radios, Numbring)
FERLANE_FIELD_GETTER(int, Get_InputRadioOptionNum, Radios, Options.size())
FERLANE_FIELD_GETTER(QString, Get_InputCheckLabel, Checks, Label)
FERLANE_FIELD_GETTER(QString, Get_InputCheckTag, Checks, Tag)
FERLANE_FIELD_GETTER(bool, Get_InputCheckChecked, Checks, Checked)
FERLANE_FIELD_GETTER(bool, Get_InputCheckNoDefault, Checks, NoDefault)
FERLANE_FIELD_GETTER(QString, Get_InputCheckValue, Checks, Value)
FERLANE_FIELD_GETTER(QString, Get_InputRegSelLabel, RegSelects, Label)
FERLANE_FIELD_GETTER(QString, Get_InputRegSelRegExp, RegSelects, RegExp)
FERLANE_FIELD_GETTER(QString, Get_InputRegSelOptionLabel, RegSelects, OptionLabel)
FERLANE_FIELD_GETTER(bool, Get_InputRegSelNumbring, RegSelects, Numbring)
FERLANE_FIELD_GETTER(int, Get_InputRegSelItemNum, RegSelects, Items.size())
FERLANE_FIELD_GETTER(QString, Get_InputHiddenTag, Hiddens, Tag)
FERLANE_FIELD_GETTER(QString, Get_InputHiddenValue, Hiddens, Value)
FERLANE_FIELD_GETTER(QString, Get_InputJudgeProc, Judges, Proc)
FERLANE_FIELD_GETTER(QString, Get_InputJudgeRegExp, Judges, RegExp)
FERLANE_FIELD_GETTER(QString, Get_InputJudgeMessage, Judges, Message)
#undef FERLANE_FIELD_GETTER

#define FERLANE_ITEM_GETTER(name, member, items, field)                                           \
    QString CModuleParam::name(int input_idx, int idx, int item_idx) const                        \
    {                                                                                             \
        const InputPage* p = page(input_idx);                                                     \
        const auto* c = p ? itemAt(p->member, idx) : nullptr;                                     \
        const auto* item = c ? itemAt(c->items, item_idx) : nullptr;                              \
        return item ? item->field : QString();                                                    \
    }
FERLANE_ITEM_GETTER(Get_InputSelectOptionLabel, Selects, Options, Label)
FERLANE_ITEM_GETTER(Get_InputSelectOptionValue, Selects, Options, Value)
FERLANE_ITEM_GETTER(Get_InputRadioOptionLabel, Radios, Options, Label)
FERLANE_ITEM_GETTER(Get_InputRadioOptionValue, Radios, Options, Value)
FERLANE_ITEM_GETTER(Get_InputRegSelItemTag, RegSelects, Items, Tag)
FERLANE_ITEM_GETTER(Get_InputRegSelItemValue, RegSelects, Items, Value)
#undef FERLANE_ITEM_GETTER

#define FERLANE_PAGE_GETTER(Type, name, field)                                                    \
    Type CModuleParam::name(int input_idx) const                                                  \
    {                                                                                             \
        const InputPage* p = page(input_idx);                                                     \
        return p ? p->field : Type();                                                             \
    }
FERLANE_PAGE_GETTER(QString, Get_SubmitTag, SubmitTag)
FERLANE_PAGE_GETTER(QString, Get_SubmitValue, SubmitValue)
FERLANE_PAGE_GETTER(int, Get_InputHiddenNum, Hiddens.size())
FERLANE_PAGE_GETTER(QString, Get_InputURL, URL)
FERLANE_PAGE_GETTER(int, Get_InputJudgeNum, Judges.size())
FERLANE_PAGE_GETTER(bool, Get_InputAutoJump, AutoJump)
#undef FERLANE_PAGE_GETTER

QString CModuleParam::Get_NextURL(int input_idx) const
{
    // Needed before the indexing below, which relies on a number between 1 and the page count.
    if (!page(input_idx))
        return {};
    // After the last page comes the result page. For the others the 1-based number used as a
    // 0-based place is already the next page: input_idx 1 of 3 reads place 1, which is page 2. The
    // last page has to be tested first, because its number would be one past the end. The answer
    // is empty when the next page names no URL.
    return input_idx == Get_InputNum() ? m_result.ResultURL : m_pages.at(input_idx).URL;
}
