/*
 * Answers a module's input page from prepared answers instead of a user. Initialize walks the
 * inputs in page order, records each result straight in the search session, and hands the search
 * an answer at once when the page needs no user. Otherwise ShowModal supplies the scripted
 * response for that page. Each opening also appends the page number and the message to lists that
 * stay readable afterwards.
 */
#include "search/ScriptedInputDialog.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "modules/CModuleParam.h"
#include "modules/InputPage.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearch.h"
#include "search/CSearchSession.h"

namespace {

// Ignores case and surrounding spaces, so " Checked " counts as ticked. Other texts, such as "yes"
// or an empty answer, count as unticked.
bool isTicked(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("checked")
        || v == QLatin1String("on");
}

// The entry whose label (or value) is the answer; 0 when none.
int entryFor(CSearchSession& session, int kind, int n, const QString& tag, int count, const QString& answer)
{
    // All labels are tried before any value, so an answer that is the label of entry 3 and the
    // value of entry 1 selects entry 3.
    for (int e = 1; e <= count; ++e) {
        if (session.Get_CtrlOptionLabel(kind, n, tag, e, false) == answer)
            return e;
    }
    for (int e = 1; e <= count; ++e) {
        const QString label = session.Get_CtrlOptionLabel(kind, n, tag, e, false);
        if (session.Get_CtrlOptionValue_by_Label(kind, n, tag, label, 1) == answer)
            return e;
    }
    return 0;
}

}  // namespace

// Records everything during this call, before ShowModal runs, so the options are in the session
// whatever response is scripted for the page.
void ScriptedInputDialog::Initialize(CSearch& search, int input_idx, bool foward, bool /*comment_off*/,
                                     const QString& prev_message, const QString& default_key)
{
    m_search = &search;
    m_page = input_idx;
    openedPages.append(input_idx);
    messages.append(prev_message);
    CModuleParam& param = *search.m_param;
    CSearchSession& session = *search.m_session;
    QString key = default_key;

    // These counters and flags gather what the self-answer after the loop needs: whether something
    // must be asked, and whether the declared lists still hold entries.
    int asked = 0;       // text, area and check inputs
    int lists = 0;       // lists still in use
    bool manyEntries = false;
    bool declaresLists = false;
    int regsel = 0;
    for (int k = 1; k <= param.Get_InputOrderNum(input_idx); ++k) {
        const int kind = param.Get_InputOrder(input_idx, k);
        const int n = param.Get_InputOrderCtrlIdx(input_idx, k).toInt();
        switch (kind) {
        case KindText:
        case KindArea: {
            ++asked;
            const QString tag = kind == KindText ? param.Get_InputTextTag(input_idx, n) : param.Get_InputAreaTag(input_idx, n);
            QString value = session.Get_CtrlValue(kind, n, tag);
            // A scripted answer beats the default key, which beats the session's value. The key is
            // used up by the first input numbered 1 even when an answer then replaces it.
            if (!key.isEmpty() && n == 1) {
                value = key;
                key.clear();
            }
            // Tests for presence, not content, so a scripted empty text clears the field.
            if (m_answers.contains(tag))
                value = m_answers.value(tag);
            session.Add_Option(tag, value, value);
            break;
        }
        case KindSelect:
        case KindRadio: {
            declaresLists = true;
            const QString tag = kind == KindSelect ? param.Get_InputSelectTag(input_idx, n) : param.Get_InputRadioTag(input_idx, n);
            const int m = session.Get_CtrlOptionNum(kind, n, tag);
            if (m <= 0) {
                // An option recorded earlier for a list that is now empty is removed, but only
                // when moving forward.
                if (foward)
                    session.Delete_Option(tag);
                break;
            }
            ++lists;
            manyEntries = manyEntries || m > 1;
            int entry = session.Get_CtrlValue(kind, n, tag).toInt();
            if (m_answers.contains(tag)) {
                // An answer that matches no entry is ignored, and the session's entry stays.
                if (const int e = entryFor(session, kind, n, tag, m, m_answers.value(tag)); e > 0)
                    entry = e;
            }
            // Entries count from 1, so with three entries a stored 0 becomes 1 and a 7 becomes 3.
            // The exit above for m <= 0 matters here, since std::clamp needs an upper bound no
            // lower than 1.
            entry = std::clamp(entry, 1, m);
            const QString label = session.Get_CtrlOptionLabel(kind, n, tag, entry, false);
            session.Add_Option(tag, session.Get_CtrlOptionValue_by_Label(kind, n, tag, label, 1), label);
            break;
        }
        case KindRegSelect: {
            declaresLists = true;
            // Counted by order on the page; the control index n isn't used for this kind.
            ++regsel;
            const int m = session.Get_CtrlOptionNum(KindRegSelect, regsel, QString());
            const int items = param.Get_InputRegSelItemNum(input_idx, regsel);
            if (m <= 0) {
                if (foward) {
                    for (int i = 1; i <= items; ++i)
                        session.Delete_Option(param.Get_InputRegSelItemTag(input_idx, regsel, i));
                }
                break;
            }
            ++lists;
            manyEntries = manyEntries || m > 1;
            const QString first = param.Get_InputRegSelItemTag(input_idx, regsel, 1);
            int entry = session.Get_CtrlValue(KindRegSelect, regsel, first).toInt();
            if (m_answers.contains(first)) {
                // Only labels are compared here, not values. The loop doesn't stop at a match, so
                // among equal labels the last one wins.
                for (int e = 1; e <= m; ++e) {
                    if (session.Get_CtrlOptionLabel(KindRegSelect, regsel, first, e, false) == m_answers.value(first))
                        entry = e;
                }
            }
            entry = std::clamp(entry, 1, m);
            const QString label = session.Get_CtrlOptionLabel(KindRegSelect, regsel, first, entry, false);
            // One chosen entry fills several fields: each item goes under its own control name
            // with its own value, and all share the entry's label.
            for (int i = 1; i <= items; ++i) {
                session.Add_Option(session.Get_RegselCtrlName(regsel, entry, i),
                                   session.Get_CtrlOptionValue_by_Label(KindRegSelect, regsel, first, label, i), label);
            }
            break;
        }
        case KindCheck: {
            ++asked;
            const QString tag = param.Get_InputCheckTag(input_idx, n);
            // The session's state counts as ticked only when it is exactly "1"; the wider
            // spellings apply to scripted answers.
            bool ticked = session.Get_CtrlValue(KindCheck, n, tag) == QLatin1String("1");
            if (m_answers.contains(tag))
                ticked = isTicked(m_answers.value(tag));
            if (ticked) {
                QString value = param.Get_InputCheckValue(input_idx, n);
                if (value.isEmpty() && search.m_hform)
                    value = search.m_hform->Get_FormCtrlValue2(HtmlCheckbox, param.Get_InputFormIdx(input_idx), tag);
                const QString label
                    = GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(Caption::Checked) : QString();
                session.Add_Option(tag, value, label);
            } else {
                // An unticked box leaves no option behind, so a value from an earlier pass isn't
                // submitted.
                session.Delete_Option(tag);
            }
            break;
        }
        default:
            break;
        }
    }

    int response = DlgOk;
    // Follows the same rule as DynCreatePage::Initialize. Going forward, one list with a single
    // entry gives DlgPass, and two declared lists that are both empty give DlgFail. One text input
    // or a list with two entries keeps DlgOk, which here means the page still needs ShowModal.
    if (asked == 0 && !manyEntries) {
        if (lists > 0)
            response = foward ? DlgPass : DlgBack;
        else if (!foward)
            response = DlgBack;
        else
            response = declaresLists ? DlgFail : DlgPass;
    }
    // A failed page adds no submit or hidden fields. Their values come from the session.
    if (response != DlgFail) {
        const QString submit = param.Get_SubmitTag(input_idx);
        if (!submit.isEmpty())
            session.Add_Option(submit, session.Get_CtrlValue(HtmlSubmit, 0, submit), QString());
        for (int i = 1; i <= param.Get_InputHiddenNum(input_idx); ++i) {
            const QString tag = param.Get_InputHiddenTag(input_idx, i);
            if (!tag.isEmpty())
                session.Add_Option(tag, session.Get_CtrlValue(HtmlHidden, i, tag), QString());
        }
    }
    // DlgOk isn't passed on, because ShowModal gives the answer then. Calling ShowModal after a
    // self-answer would replace that answer.
    if (response != DlgOk)
        search.Set_Dlg_Response(response);
}

// Uses the page number stored by Initialize; a page without a scripted response is answered with
// DlgOk.
void ScriptedInputDialog::ShowModal()
{
    if (m_search)
        m_search->Set_Dlg_Response(m_pageResponses.value(m_page, DlgOk));
}
