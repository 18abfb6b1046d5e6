#pragma once

#include "dialogs/DialogFrame.h"
#include "dialogs/MultiSelectorModel.h"

#include <memory>

class CFormState;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;

// The list chooser: candidates above, chosen entries below, walked and chosen by keys that it
// takes before its lists do. The chosen full paths come back in GlobalDef::g_SelectResult
// joined by TAB, their number in g_SelectCount; Esc and the close box write nothing.
// Opener: g_SelectResult := ""; Initialize(message, 0, start folder, group_select, limit);
// Show_Modal(); read g_SelectResult.
class MultiSelector : public DialogFrame {
    Q_OBJECT
public:
    explicit MultiSelector(QWidget* parent = nullptr);
    ~MultiSelector() override;

    void Initialize(const QString& message, int selector_type, const QString& cur_dir, int group_select, int select_num);
    MultiSelectorModel& Model() { return m_model; }
    QListWidget* List_Candidate() const { return m_candidates; }
    QListWidget* List_Selected() const { return m_selected; }
    QTimer* Timer_Click() const { return m_timer_click; }
    // The right-click menus: the first item cancels, the second acts on the clicked entry.
    QMenu* menuCandidateSelect() const { return m_menu_candidate_select; }
    QMenu* menuCandidateGo() const { return m_menu_candidate_go; }
    QMenu* menuSelectedDelete() const { return m_menu_selected_delete; }

protected:
    void Load_Step() override;
    void Unload_Step() override;
    bool On_KeyDown(QKeyEvent* event) override;
    bool On_KeyUp(QKeyEvent* event) override;
    void On_Activate() override;
    void On_FocusIn(QWidget* widget) override;
    void On_MouseUp(QWidget* widget, QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Sync();
    void Set_Action(int code);
    void Mark_ActiveList();
    // The active list, said when a list gets the focus unless Tab will say it.
    void Speak_FocusedList();
    void Arrange();
    QMenu* Make_PopupMenu(const char* name, const char* cancel_name, const char* act_name, const QString& act_text);
    void Show_PopupMenu(QListWidget* list, const QPoint& pos);

    MultiSelectorModel m_model;
    QListWidget* m_candidates;
    QListWidget* m_selected;
    QLabel* m_label_candidate;
    QLabel* m_label_selected;
    QLabel* m_label3;
    QPushButton* m_ok;
    QPushButton* m_up;
    QPushButton* m_down;
    QFrame* m_pic_candidate;
    QFrame* m_pic_selected;
    QTimer* m_timer_action;
    QTimer* m_timer_click;
    QTimer* m_timer_number;
    QTimer* m_timer_end;
    QMenu* m_menu_candidate_select;
    QMenu* m_menu_candidate_go;
    QMenu* m_menu_selected_delete;
    std::unique_ptr<CFormState> m_form_state;
    std::unique_ptr<DialogWindowPlace> m_place;
    bool m_space_held = false;
};
