/*
 * Turns one input page of a search module into dialog slots, and the edited slots back into
 * options of the search session. Initialize loads the slots and may settle the page at once
 * through answerSelf. Otherwise Activate, Command_OK and Escape serve the open dialog, and
 * Form_Unload comes last. Command_OK records the page's ordered inputs and sets m_ok; Form_Unload
 * reads that flag to decide whether the submit and hidden fields are added too. A cancel travels
 * through the shared GlobalDef::g_LineEditResult, which Initialize and Activate clear and
 * Form_Unload tests.
 */
#include "search/DynCreatePage.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "modules/CModuleParam.h"
#include "modules/InputPage.h"
#include "platform/SettingsStore.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearch.h"
#include "search/CSearchSession.h"

#include <algorithm>

namespace {

const QString kApp = QStringLiteral("ferlane");

QString str(int n)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

// Falls back to the bare caption when there is no string table, so the control's name is still
// spoken; str() gives an empty text in that case.
QString atFocus2(const QString& caption, int kind)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_AtFocus2(caption, kind) : caption;
}

void speak(const QString& text)
{
    if (GlobalDef::g_Speech && !text.isEmpty())
        GlobalDef::g_Speech->Speak(text, false, 0, false, true, true);
}

}  // namespace

// Clears what an earlier opening left behind, so the same object can be opened again; the history
// writer is kept. Without parameters or a session it returns Shown with no slot in use, and
// Command_OK then refuses.
DynCreatePage::Opening DynCreatePage::Initialize(CSearch& search, int input_idx, bool foward, bool comment_off,
                                                 const QString& prev_message, const QString& default_key)
{
    m_search = &search;
    m_param = search.m_param.get();
    m_session = search.m_session.get();
    m_hform = search.m_hform;
    m_page = input_idx;
    m_foward = foward;
    m_prevMessage = prev_message;
    m_defaultKey = default_key;
    // Worked out before the slot loop, because the loop empties m_defaultKey once the key is
    // placed, and Activate needs the answer later.
    m_commentMuted = comment_off || !default_key.isEmpty();
    m_ok = false;
    m_selfAnswered = false;
    m_activated = false;
    m_unloaded = false;
    m_pending.clear();
    m_response = DlgOk;
    m_slots = {};
    // An escape mark left here would make Form_Unload turn even a self-answered page into a cancel
    // or a step back.
    GlobalDef::g_LineEditResult.clear();
    m_caption = search.Get_ModuleName() + str(Caption::SearchSuffix);
    if (!m_param || !m_session)
        return Opening::Shown;

    CModuleParam& param = *m_param;
    CSearchSession& session = *m_session;
    // Inputs past the ninth get no slot. Command_OK loops to the same limit, so slot(k - 1) stays
    // inside the array.
    m_inputs = std::min(param.Get_InputOrderNum(m_page), kSlots);
    int r = 0;
    for (int k = 1; k <= m_inputs; ++k) {
        Slot& s = slot(k - 1);
        s.kind = param.Get_InputOrder(m_page, k);
        s.n = param.Get_InputOrderCtrlIdx(m_page, k).toInt();
        const int n = s.n;
        switch (s.kind) {
        case KindText:
        case KindArea: {
            const bool text = s.kind == KindText;
            s.labelCaption = text ? param.Get_InputTextLabel(m_page, n) : param.Get_InputAreaLabel(m_page, n);
            s.labelTag = QStringLiteral("1");
            s.ctrlTag = text ? param.Get_InputTextTag(m_page, n) : param.Get_InputAreaTag(m_page, n);
            s.isAlpha = text ? param.Get_InputTextIsAlpha(m_page, n) : param.Get_InputAreaIsAlpha(m_page, n);
            s.text = session.Get_CtrlValue(s.kind, n, s.ctrlTag);
            // The default key replaces the session's value in the first text or area input
            // numbered 1, and is then used up. On a page with both text 1 and area 1, the one
            // earlier in the input order gets it.
            if (!m_defaultKey.isEmpty() && n == 1) {
                s.text = m_defaultKey;
                m_defaultKey.clear();
            }
            break;
        }
        case KindSelect:
        case KindRadio:
        case KindRegSelect: {
            const bool reg = s.kind == KindRegSelect;
            // Registered selects are numbered by their order on the page, not by the control index
            // read above. Command_OK counts them the same way, so both sides must stay in step.
            if (reg)
                s.n = ++r;
            const int idx = s.n;
            s.labelTag = QStringLiteral("1");
            if (s.kind == KindSelect) {
                s.labelCaption = param.Get_InputSelectLabel(m_page, idx);
                s.ctrlTag = param.Get_InputSelectTag(m_page, idx);
                s.listKind = ListKind::Select;
            } else if (s.kind == KindRadio) {
                s.labelCaption = param.Get_InputRadioLabel(m_page, idx);
                s.ctrlTag = param.Get_InputRadioTag(m_page, idx);
                s.listKind = ListKind::Radio;
            } else {
                s.labelCaption = param.Get_InputRegSelLabel(m_page, idx);
                s.ctrlTag = param.Get_InputRegSelItemTag(m_page, idx, 1);
                s.listKind = ListKind::RegSelect;
            }
            const QString name = reg ? QString() : s.ctrlTag;
            const int m = session.Get_CtrlOptionNum(s.kind, idx, name);
            if (m > 0) {
                for (int e = 1; e <= m; ++e)
                    s.entries.append(session.Get_CtrlOptionLabel(s.kind, idx, name, e, true));
                // The session counts entries from 1 and the slot from 0. With five entries a
                // stored "3" gives 2, while "6", "0" or a text that is no number gives -1, meaning
                // nothing is chosen.
                const int chosen = session.Get_CtrlValue(s.kind, idx, s.ctrlTag).toInt() - 1;
                s.chosen = chosen >= 0 && chosen < m ? chosen : -1;
                // A single entry leaves nothing to choose, so the page may answer itself without
                // Command_OK ever running. The option is therefore recorded here, and only when
                // moving forward.
                if (m == 1 && m_foward) {
                    if (reg) {
                        for (int i = 1; i <= param.Get_InputRegSelItemNum(m_page, idx); ++i) {
                            QString label;
                            const QString value = Get_InputValue(KindRegSelect, k, label, 0, i);
                            session.Add_Option(session.Get_RegselCtrlName(idx, 1, i), value, label);
                        }
                    } else {
                        QString label;
                        const QString value = Get_InputValue(s.kind, k, label, 1, 1);
                        session.Add_Option(s.ctrlTag, value, label);
                    }
                }
            } else {
                // With no entries left, a value recorded earlier for this field no longer applies
                // and is dropped. Moving back leaves the session as it was.
                if (m_foward) {
                    if (reg) {
                        for (int i = 1; i <= param.Get_InputRegSelItemNum(m_page, idx); ++i)
                            session.Delete_Option(param.Get_InputRegSelItemTag(m_page, idx, i));
                    } else {
                        session.Delete_Option(s.ctrlTag);
                    }
                }
                // Empty tags take the slot out of use, so the check after the loop doesn't count
                // it as a list.
                s.ctrlTag.clear();
                s.labelTag.clear();
            }
            break;
        }
        case KindCheck:
            s.ctrlTag = param.Get_InputCheckTag(m_page, n);
            s.checkCaption = param.Get_InputCheckLabel(m_page, n);
            s.checked = session.Get_CtrlValue(KindCheck, n, s.ctrlTag).toInt() == 1;
            break;
        default:
            break;
        }
    }

    // Text, area and check inputs need the user even when moving backwards, so such a page is
    // shown whatever its lists hold.
    if (param.Get_InputTextNum(m_page) > 0 || param.Get_InputAreaNum(m_page) > 0
        || param.Get_InputCheckNum(m_page) > 0)
        return Opening::Shown;
    bool lists = false;
    for (const Slot& s : m_slots) {
        if (s.isList() && s.inUse()) {
            // One list with a real choice is enough to show the page. Lists with a single entry
            // only set the flag used for the self-answer below.
            if (s.entries.size() > 1)
                return Opening::ShownUnlaid;
            lists = true;
        }
    }
    const bool declares = param.Get_InputSelectNum(m_page) > 0 || param.Get_InputRadioNum(m_page) > 0
        || param.Get_InputRegSelNum(m_page) > 0;
    // Going back skips the page again. Going forward, a page with one single-entry list passes,
    // and so does a page that declares no lists; a page whose declared lists are all empty fails,
    // with ok false so that Form_Unload adds no submit or hidden fields.
    if (!m_foward)
        answerSelf(DlgBack, true);
    else if (lists || !declares)
        answerSelf(DlgPass, true);
    else
        answerSelf(DlgFail, false);
    return Opening::Answered;
}

void DynCreatePage::setResponse(int answer)
{
    m_response = answer;
    m_search->Set_Dlg_Response(answer);
}

// Both flags must be set before Form_Unload runs: m_ok lets it add the submit and hidden fields,
// and m_selfAnswered keeps it from replacing a DlgFail answer with DlgCancel.
void DynCreatePage::answerSelf(int answer, bool ok)
{
    setResponse(answer);
    m_selfAnswered = true;
    m_ok = ok;
    Form_Unload();
}

// Returns the value to submit for the k-th input and puts its display text in label. For lists,
// entry counts from 1, and 0 means the slot's chosen entry; item selects the part of a registered
// select. It also has side effects: text goes to the history, and list and check choices are saved
// as defaults.
QString DynCreatePage::Get_InputValue(int kind, int k, QString& label, int entry, int item)
{
    CModuleParam& param = *m_param;
    CSearchSession& session = *m_session;
    const int n = param.Get_InputOrderCtrlIdx(m_page, k).toInt();
    const QString name = param.Get_InputOrderTag(m_page, k, 1);
    const Slot& s = slot(k - 1);
    switch (kind) {
    case KindText:
        label = s.text;
        if (!param.Get_InputTextNoHist(m_page, n) && m_addHistory)
            m_addHistory(s.text, historyName(k - 1));
        return s.text;
    case KindArea:
        // The label of an area is cut to 20 characters, while the value keeps the whole text.
        label = s.text.left(20);
        return s.text;
    case KindSelect:
    case KindRadio:
    case KindRegSelect: {
        // The label is fetched with the last argument false, unlike the slot's entries, because it
        // serves as the key for the value lookup that follows.
        if (entry > 0)
            label = session.Get_CtrlOptionLabel(kind, n, name, entry, false);
        else if (s.chosen >= 0)
            label = session.Get_CtrlOptionLabel(kind, n, name, s.chosen + 1, false);
        else
            label.clear();
        const QString value = session.Get_CtrlOptionValue_by_Label(kind, n, name, label, item);
        // An empty tag marks a list that had no entries, so no default is touched. When the module
        // wants no default, an empty text is saved, which overwrites one kept earlier.
        if (!s.ctrlTag.isEmpty()) {
            bool keep = false;
            if (kind == KindSelect)
                keep = !param.Get_InputSelectNoDefault(m_page, n);
            else if (kind == KindRadio)
                keep = !param.Get_InputRadioNoDefault(m_page, n);
            rememberDefault(name, keep ? label : QString());
        }
        return value;
    }
    case KindCheck: {
        QString value;
        if (s.checked) {
            value = param.Get_InputCheckValue(m_page, n);
            // The module's own value comes first; the analysed form is asked only when that is
            // empty.
            if (value.isEmpty() && m_hform)
                value = m_hform->Get_FormCtrlValue2(HtmlCheckbox, param.Get_InputFormIdx(m_page), name);
            label = str(Caption::Checked);
        } else {
            label = str(Caption::NotChecked);
        }
        // The stored word is fixed rather than taken from the caption, so it doesn't depend on the
        // string table.
        rememberDefault(name, s.checked && !param.Get_InputCheckNoDefault(m_page, n) ? QStringLiteral("Checked")
                                                                                     : QString());
        return value;
    }
    default:
        label.clear();
        return QString();
    }
}

void DynCreatePage::rememberDefault(const QString& name, const QString& value)
{
    // A default that cannot be written is simply not remembered.
    platform::settingsStore().saveSetting(kApp, CSearchSession::defaultOptionSection(m_param->Get_FileName(), m_page),
                                          name, value);
}

// Works from the slots, so the view's edits must be copied in before the call. It doesn't close
// the dialog or set an answer: the DlgOk from Initialize stands unless Form_Unload changes it.
bool DynCreatePage::Command_OK()
{
    if (!m_param || !m_session)
        return false;
    CModuleParam& param = *m_param;
    if (param.Get_InputTextNum(m_page) > 0 || param.Get_InputAreaNum(m_page) > 0) {
        // Slots of other kinds count as empty here, so a ticked box or a chosen entry doesn't make
        // up for missing text. One filled text box or area is enough.
        const bool allEmpty = std::all_of(m_slots.begin(), m_slots.end(), [](const Slot& s) {
            return !(s.kind == KindText || s.kind == KindArea) || s.text.isEmpty();
        });
        if (allEmpty) {
            speak(str(Caption::TypeSearchWord));
            return false;
        }
    }
    int r = 0;
    for (int k = 1; k <= m_inputs; ++k) {
        const int kind = param.Get_InputOrder(m_page, k);
        if (kind == KindRegSelect) {
            ++r;
            for (int i = 1; i <= param.Get_InputRegSelItemNum(m_page, r); ++i) {
                QString label;
                const QString value = Get_InputValue(KindRegSelect, k, label, 0, i);
                // The control name takes the entry counted from 1: chosen 2 gives 3, and no choice
                // gives 0. Each item of the entry is recorded under its own name.
                m_session->Add_Option(m_session->Get_RegselCtrlName(r, slot(k - 1).chosen + 1, i), value, label);
            }
        } else {
            QString label;
            const QString value = Get_InputValue(kind, k, label, 0, 1);
            m_session->Add_Option(param.Get_InputOrderTag(m_page, k, 1), value, label);
        }
    }
    m_ok = true;
    return true;
}

// Only leaves a mark; the answer is worked out when Form_Unload runs.
void DynCreatePage::Escape()
{
    GlobalDef::g_LineEditResult = GlobalDef::kEscapeCancel;
}

int DynCreatePage::Form_Unload()
{
    if (m_unloaded || !m_search)
        return m_response;
    // Set before any work, so a second close returns the settled answer without recording the
    // fields again.
    m_unloaded = true;
    if (m_ok && m_param && m_session) {
        CModuleParam& param = *m_param;
        const int form = param.Get_InputFormIdx(m_page);
        const QString submit = param.Get_SubmitTag(m_page);
        if (!submit.isEmpty()) {
            QString value = param.Get_SubmitValue(m_page);
            if (value.isEmpty() && m_hform)
                value = m_hform->Get_FormCtrlValue2(HtmlSubmit, form, submit);
            m_session->Add_Option(submit, value, QString());
        }
        for (int h = 1; h <= param.Get_InputHiddenNum(m_page); ++h) {
            const QString name = param.Get_InputHiddenTag(m_page, h);
            QString value = param.Get_InputHiddenValue(m_page, h);
            if (value.isEmpty() && m_hform)
                value = m_hform->Get_FormCtrlValue2(HtmlHidden, form, name);
            // The value is sought in three steps: the module's setting, the form's hidden control,
            // then any control of that name. The option is added even if all three give nothing.
            if (value.isEmpty() && m_hform)
                value = m_hform->Get_FormCtrlValue2(HtmlAnyValue, form, name);
            m_session->Add_Option(name, value, QString());
        }
    }
    // Escape is tested first and so wins over an earlier OK. On page 1 it cancels the search; on
    // page 3 it steps back.
    if (GlobalDef::g_LineEditResult == GlobalDef::kEscapeCancel)
        setResponse(m_page == 1 ? DlgCancel : DlgBack);
    else if (!m_ok && !m_selfAnswered)
        setResponse(DlgCancel);
    return m_response;
}

// Queues the previous message, then the caption on page 1 only, then the comment when moving
// forward and not muted. focusText speaks the queue, so this must run before the first focus text
// is asked for.
void DynCreatePage::Activate()
{
    if (m_activated)
        return;
    m_pending = m_prevMessage;
    if (m_page == 1)
        m_pending = captions::joinParts(m_pending, m_caption);
    if (m_foward && !m_commentMuted)
        m_pending = captions::joinParts(m_pending, comment());
    m_prevMessage.clear();
    m_activated = true;
    // An escape marked before the dialog became active is discarded.
    GlobalDef::g_LineEditResult.clear();
}

// Using up the queue here keeps the opening announcement from being repeated at each change of
// focus. A slot without a control still consumes it.
QString DynCreatePage::focusText(int i)
{
    const Slot& s = slot(i);
    QString text = m_pending;
    m_pending.clear();
    switch (focusKind(i)) {
    case Focus::Text:
    case Focus::Area:
        return captions::joinParts(text, atFocus2(s.labelCaption, 2) + s.text);
    case Focus::Check:
        return captions::joinParts(text, atFocus2(s.checkCaption, 4) + checkStateText(s.checked));
    case Focus::Select:
    case Focus::Radio:
    case Focus::RegSelect:
        return captions::joinParts(text, atFocus2(s.labelCaption, 3) + (s.chosen >= 0 ? s.entries.value(s.chosen) : QString()));
    default:
        return text;
    }
}

QString DynCreatePage::okFocusText() const
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_AtFocus(Caption::SearchInputOk, 1) : QString();
}

QString DynCreatePage::checkStateText(bool checked) const
{
    return str(checked ? Caption::Checked : Caption::NotChecked);
}

int DynCreatePage::firstInUse() const
{
    for (int i = 0; i < kSlots; ++i) {
        if (slot(i).inUse())
            return i;
    }
    return -1;
}

DynCreatePage::Focus DynCreatePage::focusKind(int i) const
{
    const Slot& s = slot(i);
    switch (s.kind) {
    case KindText: return Focus::Text;
    case KindArea: return Focus::Area;
    case KindCheck: return Focus::Check;
    case KindSelect: return Focus::Select;
    case KindRadio: return Focus::Radio;
    case KindRegSelect: return Focus::RegSelect;
    default: return Focus::None;
    }
}

// True for every kind but a text box, and also while there are no parameters. historyName relies
// on that second case before it dereferences m_param.
bool DynCreatePage::noHistory(int i) const
{
    const Slot& s = slot(i);
    return s.kind != KindText || !m_param || m_param->Get_InputTextNoHist(m_page, s.n);
}

QString DynCreatePage::historyName(int i) const
{
    if (noHistory(i))
        return QString();
    // Reduced to one safe file name, so a field tag never reaches outside hist/.
    return CSearchSession::historyName(m_param->Get_FileName(), m_page, slot(i).ctrlTag);
}

QString DynCreatePage::comment() const
{
    return m_param ? m_param->Get_InputComment(m_page) : QString();
}

QString DynCreatePage::help() const
{
    return m_param ? m_param->Get_Help() : QString();
}

bool DynCreatePage::hasArea() const
{
    return m_param && m_param->Get_InputAreaNum(m_page) > 0;
}
