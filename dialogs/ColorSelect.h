#pragma once

#include "dialogs/DialogFrame.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// The colour settings dialog: four colours of the main window mixed from red, green and blue,
// previewed as the sliders move. Set stores them as the custom colour type; any other way out
// puts back the stored colours. GlobalDef::g_FindResult is its cancel marker:
// "__escape_cancel__" unless Set was chosen ("").
// Opener: Open_Dlg; Show_Modal(); Close_Dlg; compare g_FindResult with the marker.
class ColorSelect : public DialogFrame {
    Q_OBJECT
public:
    explicit ColorSelect(QWidget* parent = nullptr);
    QComboBox* Combo_Target() const { return m_combo; }
    QSlider* Slider_RGB(int i) const { return m_sliders[i]; }
    QLabel* Label_RGB(int i) const { return m_values[i]; }
    QLabel* Label_Sample() const { return m_sample; }
    QPushButton* Command_Set() const { return m_set; }

protected:
    void Load_Step() override;
    void Unload_Step() override;
    bool On_KeyDown(QKeyEvent* event) override;
    bool On_KeyUp(QKeyEvent* event) override;
    void On_Activate() override;
    void On_FocusIn(QWidget* widget) override;

private:
    void Select_Target(int index);
    void Slider_Changed(int i);
    void Apply_Colors(int col_type, qint64 fore, qint64 back, qint64 hiFore, qint64 hiBack);
    void Set();

    QComboBox* m_combo;
    QPushButton* m_set;
    QGroupBox* m_frame;
    QLabel* m_names[3];
    QSlider* m_sliders[3];
    QLabel* m_values[3];
    QLabel* m_sample;
    bool m_intro_spoken = false;
    bool m_hold_apply = false;
};
