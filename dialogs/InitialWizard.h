#pragma once

#include "dialogs/DialogFrame.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The first-run wizard: four spoken pages (introduction, speech volume, speech speed, display
// style). The arrow keys set the volume and speed at once and choose the style, whose
// settings Finish writes. The volume and speed pages are left out when a screen reader speaks
// everything or there is no speech.
// Opener (the voice menu's initial setting): Initialize(); Show_Modal().
class InitialWizard : public DialogFrame {
    Q_OBJECT
public:
    explicit InitialWizard(QWidget* parent = nullptr);
    void Initialize();
    int Page() const { return m_page; }
    int Style() const { return m_style; }
    QPushButton* Command1(int i) const { return m_buttons[i]; }
    QPlainTextEdit* Text_Comment() const { return m_comment; }

protected:
    void Load_Step() override;
    void Unload_Step() override;
    bool On_KeyDown(QKeyEvent* event) override;
    bool On_KeyUp(QKeyEvent* event) override;
    void On_Activate() override;
    void On_FocusIn(QWidget* widget) override;

private:
    bool Skips_Levels();
    // The caption entry of button i as the page shows it.
    int Button_Entry(int i) const;
    void Show_Page();
    void Show_StyleChoice(bool quiet);
    void Step_Level(int delta, int setting, int entry);
    void Back();
    void Next();

    QPushButton* m_buttons[3];
    QGroupBox* m_frame;
    QPlainTextEdit* m_comment;
    QLabel* m_level;
    QProgressBar* m_bar;
    QLabel* m_msg;
    QStringList m_titles;
    int m_page = 0;
    int m_style = 1;
    bool m_button_speak = false;
};
