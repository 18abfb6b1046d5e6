#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class CSearch;
class CModuleParam;
class CSearchSession;
class CHtmlFormAnalizer;

// One input page of the search input dialog without its widgets: which slots the page uses,
// what they start with, whether the page answers itself, what OK records in the session and
// what the closing answers. The dialog's view copies the user's edits into the slots before
// OK and speaks the texts this model composes; the scripted dialog of headless runs fills the
// slots from its answers and goes through the same steps.
class DynCreatePage {
public:
    static constexpr int kSlots = 9;

    enum class ListKind { None, Select, Radio, RegSelect };
    // The focused control, as the speech and the keys need it.
    enum class Focus { None, Text, Area, Select, Radio, RegSelect, Check, Ok };

    // One slot of the dialog: the controls of the k-th input of the page. A control is in use
    // exactly when its tag is not empty (the field name; "1" for the label).
    struct Slot {
        int kind = 0;  // module input kind of the slot's input; 0 when the page has no k-th input
        int n = 0;     // the input's number within its kind
        QString labelTag;
        QString labelCaption;
        QString ctrlTag;
        QString checkCaption;
        QString text;          // text box or area
        QStringList entries;   // list entries as shown (numbered when the module numbers them)
        int chosen = -1;       // 0-based chosen entry; -1 none
        bool checked = false;
        bool isAlpha = false;
        ListKind listKind = ListKind::None;

        bool inUse() const { return !ctrlTag.isEmpty(); }
        bool isList() const { return listKind != ListKind::None; }
    };

    enum class Opening { Shown, ShownUnlaid, Answered };

    // Where OK records a text field's value in its input history (the text, the history name).
    // Without a writer no history is kept.
    void Set_HistoryWriter(std::function<void(const QString&, const QString&)> writer)
    {
        m_addHistory = std::move(writer);
    }

    // Fills the slots from the page and the session. Answered: the page answered itself
    // (the answer is already with the search run and the closing has run).
    Opening Initialize(CSearch& search, int input_idx, bool foward, bool comment_off,
                       const QString& prev_message, const QString& default_key);

    // OK: false (and the warning spoken) when every text box and area of a page with text
    // inputs is empty; otherwise every input is recorded in the session.
    bool Command_OK();
    // Esc without modifiers and outside a composition.
    void Escape();
    // Settles the answer as the dialog closes; gives it. Runs once per opening.
    int Form_Unload();

    // The texts spoken when the dialog opens and when a control gets the focus; the pending
    // announcement goes in front of the first focus text and is then used up.
    void Activate();
    QString focusText(int slot);
    QString okFocusText() const;
    QString checkStateText(bool checked) const;
    // The first slot whose control is in use (0-based); -1 when none.
    int firstInUse() const;
    // The field's history name; "" when the input keeps no history.
    QString historyName(int slot) const;
    bool noHistory(int slot) const;

    Slot& slot(int i) { return m_slots[static_cast<size_t>(i)]; }
    const Slot& slot(int i) const { return m_slots[static_cast<size_t>(i)]; }
    Focus focusKind(int i) const;

    QString caption() const { return m_caption; }
    QString comment() const;
    QString help() const;
    bool hasArea() const;
    bool activated() const { return m_activated; }
    bool okFlag() const { return m_ok; }
    int page() const { return m_page; }
    bool unloaded() const { return m_unloaded; }
    int response() const { return m_response; }

private:
    QString Get_InputValue(int kind, int k, QString& label, int entry, int item);
    void rememberDefault(const QString& name, const QString& value);
    void answerSelf(int answer, bool ok);
    void setResponse(int answer);

    CSearch* m_search = nullptr;
    CModuleParam* m_param = nullptr;
    CSearchSession* m_session = nullptr;
    CHtmlFormAnalizer* m_hform = nullptr;
    int m_page = 0;
    bool m_foward = true;
    bool m_commentMuted = false;
    QString m_prevMessage;
    QString m_defaultKey;
    QString m_caption;
    QString m_pending;
    int m_response = 0;
    bool m_ok = false;
    bool m_selfAnswered = false;
    bool m_activated = false;
    bool m_unloaded = false;
    int m_inputs = 0;  // inputs shown by the slots (at most nine)
    std::array<Slot, kSlots> m_slots;
    std::function<void(const QString&, const QString&)> m_addHistory;
};
