#pragma once

#include "search/SearchServices.h"
#include "search/DynCreatePage.h"

#include <QDialog>

#include <array>
#include <memory>

class CFormState;
class FormStateWindow;
class DynComboBox;
class InputDialogServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The search input dialog: one input page of a module as labels, text boxes, areas, lists and
// check boxes, spoken control by control. The page model decides what the page shows and
// records; this window shows it, speaks it and takes the keys.
class DynCreateForm : public QDialog, public SearchInputDialog {
    Q_OBJECT
public:
    explicit DynCreateForm(InputDialogServices* services = nullptr, QWidget* parent = nullptr);
    ~DynCreateForm() override;

    void Initialize(CSearch& search, int input_idx, bool foward, bool comment_off, const QString& prev_message,
                    const QString& default_key) override;
    void ShowModal() override;

    DynCreatePage& model() { return m_page; }
    QLineEdit* textBox(int slot) const { return m_text[static_cast<size_t>(slot)]; }
    QPlainTextEdit* area(int slot) const { return m_area[static_cast<size_t>(slot)]; }
    DynComboBox* select(int slot) const { return m_select[static_cast<size_t>(slot)]; }
    QCheckBox* check(int slot) const { return m_check[static_cast<size_t>(slot)]; }
    QLabel* label(int slot) const { return m_label[static_cast<size_t>(slot)]; }
    QPushButton* okButton() const { return m_ok; }
    QWidget* frameClient() const { return m_frame; }
    // The control of the slot that is in use; null when none.
    QWidget* slotControl(int slot) const;

    void Layout_Controls(bool resize);
    void Change_FontSize(bool larger);
    void Move_ComboIndex(int step);
    void Show_Help();
    void Scroll_ToFocus();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public:
    void done(int result) override;

private:
    void Form_Load();
    void Init_Controls();
    void Set_Captions();
    void fillControls();
    void Form_Activate();
    void Form_KeyDown(QKeyEvent* event, bool& consumed);
    void Form_KeyUp(QKeyEvent* event);
    void Command_OK_Click();
    void Form_Unload();
    void onFocusIn(QWidget* control);
    int slotOf(const QWidget* control) const;
    void speak(const QString& text) const;
    int twips(int value) const;

    InputDialogServices* m_services;
    std::unique_ptr<InputDialogServices> m_defaultServices;
    DynCreatePage m_page;
    QWidget* m_frame = nullptr;
    QLabel* m_comment = nullptr;
    QLabel* m_labelTmp = nullptr;
    std::array<QLabel*, DynCreatePage::kSlots> m_label{};
    std::array<QLineEdit*, DynCreatePage::kSlots> m_text{};
    std::array<QPlainTextEdit*, DynCreatePage::kSlots> m_area{};
    std::array<DynComboBox*, DynCreatePage::kSlots> m_select{};
    std::array<QCheckBox*, DynCreatePage::kSlots> m_check{};
    QPushButton* m_ok = nullptr;
    std::unique_ptr<CFormState> m_formState;
    std::unique_ptr<FormStateWindow> m_formWindow;

    DynCreatePage::Focus m_focus = DynCreatePage::Focus::None;
    int m_focusSlot = 0;
    // The control whose announcement was heard and that has kept the focus since.
    QWidget* m_announced = nullptr;
    bool m_ctrl = false;
    bool m_shift = false;
    bool m_alt = false;
    bool m_open = false;
    bool m_filling = false;
    bool m_laidOut = false;
    int m_baseWidth = 0;
    int m_baseHeight = 0;
};
