/*
 * Fills in and leaves search input pages by script, working on the page model instead of a window.
 * Initialize remembers the search and page number, lets the model build the page and types the
 * prepared answers into its slots. ShowModal then leaves that page through OK, Esc or a raw
 * response given to the search. It relies on what Initialize stored, so each page needs Initialize
 * first.
 */
#include "tests/support/ScriptedInputDialog.h"

#include "core/GlobalDef.h"
#include "modules/InputPage.h"
#include "search/CSearch.h"
#include "search/CSearchSession.h"

namespace {

// Anything outside these four words, an empty answer included, unticks the box, even one that
// started ticked.
bool isTicked(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("checked")
        || v == QLatin1String("on");
}

}  // namespace

void ScriptedInputDialog::Initialize(CSearch& search, int input_idx, bool foward, bool comment_off,
                                     const QString& prev_message, const QString& default_key)
{
    m_search = &search;
    m_page = input_idx;
    openedPages.append(input_idx);
    messages.append(prev_message);
    // A page the model reports as already answered gets no typing.
    if (m_model.Initialize(search, input_idx, foward, comment_off, prev_message, default_key)
        != DynCreatePage::Opening::Answered)
        Type_Answers();
}

void ScriptedInputDialog::Type_Answers()
{
    // Without a session, text and check fields are still filled, but choice fields keep their
    // starting entry.
    CSearchSession* session = m_search->m_session.get();
    for (int i = 0; i < DynCreatePage::kSlots; ++i) {
        DynCreatePage::Slot& s = m_model.slot(i);
        // Presence is tested, not content, so an empty answer clears a text field while a missing
        // one leaves it alone.
        if (!s.inUse() || !m_answers.contains(s.ctrlTag))
            continue;
        const QString answer = m_answers.value(s.ctrlTag);
        switch (m_model.focusKind(i)) {
        case DynCreatePage::Focus::Text:
        case DynCreatePage::Focus::Area:
            s.text = answer;
            break;
        case DynCreatePage::Focus::Check:
            s.checked = isTicked(answer);
            break;
        case DynCreatePage::Focus::Select:
        case DynCreatePage::Focus::Radio:
        case DynCreatePage::Focus::RegSelect: {
            if (!session)
                break;
            // The entry whose label is the answer, else the one whose value is.
            const QString name = s.kind == KindRegSelect ? QString() : s.ctrlTag;
            const int count = static_cast<int>(s.entries.size());
            int chosen = -1;
            // The session counts entries from 1 and the slot from 0, so a match at e = 3 stores 2.
            // The first match ends the loop, and the value pass below runs only if no label
            // matched.
            for (int e = 1; e <= count && chosen < 0; ++e) {
                if (session->Get_CtrlOptionLabel(s.kind, s.n, name, e, false) == answer)
                    chosen = e - 1;
            }
            for (int e = 1; e <= count && chosen < 0; ++e) {
                const QString label = session->Get_CtrlOptionLabel(s.kind, s.n, name, e, false);
                if (session->Get_CtrlOptionValue_by_Label(s.kind, s.n, name, label, 1) == answer)
                    chosen = e - 1;
            }
            // An answer matching no entry leaves the starting choice in place.
            if (chosen >= 0)
                s.chosen = chosen;
            break;
        }
        default:
            break;
        }
    }
}

void ScriptedInputDialog::ShowModal()
{
    if (!m_search || m_model.unloaded())
        return;
    m_model.Activate();
    const int response = m_pageResponses.value(m_page, DlgOk);
    // On page 2, DlgBack leaves through Esc, whereas DlgCancel goes to the last branch.
    const int escape = m_page == 1 ? DlgCancel : DlgBack;
    if (response == DlgOk) {
        // OK refused (every text field empty, its warning spoken): the script has nothing else
        // to type, and the dialog is closed with its close box, which cancels the search.
        m_model.Command_OK();
        m_model.Form_Unload();
    } else if (response == escape) {
        m_model.Escape();
        m_model.Form_Unload();
    } else {
        // Here the model is neither confirmed nor unloaded; only the search learns the response.
        m_search->Set_Dlg_Response(response);
    }
}
