/*
 * Lets the user mix one of four colours with red, green and blue sliders and repaints the main
 * window while a slider moves. Picking a target loads its colour into the sliders; moving one
 * mixes the three values and passes them to CAppColor as colour type 3. Set reads the four current
 * colours back from CAppColor, stores them in the settings and clears GlobalDef::g_FindResult
 * before it unloads. Unload_Step then repaints from the settings however the dialog closes, which
 * keeps a stored mix and drops any other.
 */
#include "dialogs/ColorSelect.h"

#include "core/CAppColor.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogServices.h"
#include "textentry/mSpeakTextBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

// Positions are given in twips, so 75 becomes 5 pixels at 96 dpi. Load_Step later moves the frame
// and the button and fixes the window size, because these follow from the height of the combo box.
ColorSelect::ColorSelect(QWidget* parent)
    : DialogFrame(parent), m_combo(new QComboBox(this)), m_set(new QPushButton(this)), m_frame(new QGroupBox(this)),
      m_sample(new QLabel(m_frame))
{
    setObjectName(QStringLiteral("ColorSelect"));
    m_combo->setObjectName(QStringLiteral("Combo_Target"));
    m_combo->setGeometry(Twips(75), Twips(75), Twips(5925), Twips(405));
    m_set->setGeometry(Twips(6195), Twips(45), Twips(1425), Twips(450));
    m_set->setDefault(true);
    m_frame->setGeometry(Twips(75), Twips(510), Twips(7590), Twips(1695));
    const int nameTops[3] = {240, 690, 1170};
    const int sliderTops[3] = {255, 720, 1185};
    const int valueTops[3] = {240, 697, 1155};
    for (int i = 0; i < 3; ++i) {
        m_names[i] = new QLabel(m_frame);
        m_names[i]->setGeometry(Twips(270), Twips(nameTops[i]), Twips(800), Twips(420));
        m_sliders[i] = new QSlider(Qt::Horizontal, m_frame);
        m_sliders[i]->setObjectName(QStringLiteral("Slider_RGB_%1").arg(i));
        m_sliders[i]->setRange(0, 255);
        m_sliders[i]->setSingleStep(1);
        m_sliders[i]->setPageStep(16);
        m_sliders[i]->setTickPosition(QSlider::NoTicks);
        m_sliders[i]->setGeometry(Twips(1155), Twips(sliderTops[i]), Twips(3705), Twips(420));
        m_values[i] = new QLabel(QStringLiteral("0"), m_frame);
        m_values[i]->setGeometry(Twips(4920), Twips(valueTops[i]), Twips(800), Twips(420));
        connect(m_sliders[i], &QSlider::valueChanged, this, [this, i] { Slider_Changed(i); });
    }
    m_sample->setFrameShape(QFrame::Box);
    m_sample->setAutoFillBackground(true);
    m_sample->setGeometry(Twips(5910), Twips(315), Twips(1455), Twips(1185));
    setTabOrder(m_combo, m_set);
    setTabOrder(m_set, m_sliders[0]);
    setTabOrder(m_sliders[0], m_sliders[1]);
    setTabOrder(m_sliders[1], m_sliders[2]);
    connect(m_combo, &QComboBox::currentIndexChanged, this, &ColorSelect::Select_Target);
    connect(m_set, &QPushButton::clicked, this, &ColorSelect::Set);
}

void ColorSelect::Load_Step()
{
    Apply_InterfaceFont({m_set, m_frame, m_names[0], m_names[1], m_names[2], m_values[0], m_values[1], m_values[2], m_sample});
    setWindowTitle(Str(Caption::ColourCaption));
    m_set->setText(Str(Caption::ColourSetButton));
    for (int i = 0; i < 3; ++i)
        m_names[i]->setText(Str(Caption::RedLabel + i));
    // The blocker lasts until the method returns, so filling the list and setting index 0 do not
    // reach Select_Target through the signal. That is why it is called by hand below.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    // The order of these entries fixes the meaning of the combo index: index 0 to 3 stands for
    // colour number 1 to 4 in Select_Target and picks the case in Slider_Changed.
    for (int n = Caption::TextColourTarget; n <= Caption::HighlightColourTarget; ++n)
        m_combo->addItem(Str(n));
    // Set beforehand, so any way of closing that does not pass through Set() counts as a cancel.
    GlobalDef::g_FindResult = GlobalDef::kEscapeCancel;
    m_intro_spoken = false;
    m_combo->setCurrentIndex(0);
    Select_Target(0);
    Apply_TextBoxStyle(m_combo, true);
    const int top = m_combo->y();
    // The combo box's top offset serves as the margin throughout. With top 5, combo height 27 and
    // frame height 113, the frame starts at 37 and ends at 150, and the window is 27 + 113 + 15 =
    // 155 high.
    m_frame->move(m_frame->x(), 2 * top + m_combo->height());
    m_set->move(m_set->x(), GlobalDef::Center_Vertical(m_set->height(), top, m_combo->height()));
    setFixedSize(Twips(7740), m_combo->height() + m_frame->height() + 3 * top);
    m_combo->setFocus();
    Play_OpenSound();
}

void ColorSelect::On_Activate()
{
    m_combo->setFocus();
    Dialogs::Services().Block_SRVoice();
}

void ColorSelect::On_FocusIn(QWidget* widget)
{
    QString text;
    if (widget == m_combo) {
        // The title and help text are spoken only at the first focus after loading. From then on
        // the flag also lets Select_Target speak.
        if (!m_intro_spoken) {
            text = windowTitle() + Str(Caption::ColourHelp);
            m_intro_spoken = true;
        }
        Speak(text + Str(Caption::ColourTargetPrefix) + m_combo->currentText());
    } else if (widget == m_set) {
        mSpeakTextBox::Close_Ime();
        if (GlobalDef::g_StringTable)
            Speak(GlobalDef::g_StringTable->Get_AtFocus(Caption::ColourSetButton, CStringTable::Button));
    } else {
        for (int i = 0; i < 3; ++i)
            if (widget == m_sliders[i]) {
                mSpeakTextBox::Close_Ime();
                Speak(Str(Caption::RedSlider + i) + QString::number(m_sliders[i]->value()));
            }
    }
}

void ColorSelect::Select_Target(int index)
{
    // Qt reports index -1 when a combo box has no current item, and there is no colour to load for
    // it.
    if (index < 0)
        return;
    // While loading, the name stays unspoken here; the first focus on the combo box reads it
    // together with the introduction.
    if (m_intro_spoken)
        Speak(m_combo->itemText(index));
    int rgb[3];
    CAppColor::Convert_RGB(Dialogs::Services().AppColor().Get_CurrentColor(index + 1), rgb[0], rgb[1], rgb[2]);
    // Without the hold, each setValue would send a half-loaded mix to the main window, such as the
    // new red with the old green and blue, and would speak it.
    m_hold_apply = true;
    for (int i = 0; i < 3; ++i) {
        m_sliders[i]->setValue(rgb[i]);
        // setValue emits nothing when the value is unchanged, so the label and sample are
        // refreshed by a direct call. If the value did change, this second call only repeats the
        // same result.
        Slider_Changed(i);
    }
    m_hold_apply = false;
}

void ColorSelect::Slider_Changed(int i)
{
    m_values[i]->setText(QString::number(m_sliders[i]->value()));
    // Red is the low byte, then green, then blue: 255, 128, 0 gives 255 + 128 * 256 = 33023.
    const quint32 mixed = static_cast<quint32>(m_sliders[0]->value()) | (static_cast<quint32>(m_sliders[1]->value()) << 8) |
                          (static_cast<quint32>(m_sliders[2]->value()) << 16);
    QPalette p = m_sample->palette();
    p.setColor(QPalette::Window, QColor(m_sliders[0]->value(), m_sliders[1]->value(), m_sliders[2]->value()));
    m_sample->setPalette(p);
    // The number and the sample above are updated even during a hold; only painting the main
    // window and speaking are skipped.
    if (m_hold_apply)
        return;
    CAppColor& color = Dialogs::Services().AppColor();
    DialogServices& s = Dialogs::Services();
    WidgetColorTarget combo(m_combo);
    switch (m_combo->currentIndex()) {
    case 0:
    case 1: {
        // Text and background colour are set as a pair, so the half not being edited is filled in
        // from the current colours. The combo box is painted too and serves as a preview inside
        // the dialog.
        const bool fore = m_combo->currentIndex() == 0;
        auto apply = [&](ColorTarget* t) {
            color.Set_ForeBackColor(t, 3, fore ? mixed : color.Get_CurrentColor(1), fore ? color.Get_CurrentColor(2) : mixed);
        };
        apply(s.Main_TextMsg());
        apply(s.Main_ListSelect());
        color.Set_ForeBackColor_Tree(s.Main_TreeViewBoard(), 3, fore ? mixed : color.Get_CurrentColor(1),
                                     fore ? color.Get_CurrentColor(2) : mixed);
        apply(&combo);
        break;
    }
    case 2:
        color.Set_HighLightColor(3, mixed, color.Get_CurrentColor(4));
        break;
    case 3:
        color.Set_HighLightColor(3, color.Get_CurrentColor(3), mixed);
        break;
    default:
        break;
    }
    mSpeakTextBox::Close_Ime();
    Speak(Str(Caption::RedSlider + i) + QString::number(m_sliders[i]->value()));
}

void ColorSelect::Set()
{
    CAppColor& color = Dialogs::Services().AppColor();
    if (GlobalDef::g_Settings) {
        // The sliders hold just the selected target, so all four colours come from CAppColor.
        // Colour n goes to option TextColour - 1 + n, which needs the four colour options to be
        // consecutive and in the same order as the colour numbers.
        for (int n = 1; n <= 4; ++n)
            GlobalDef::g_Settings->Set_(Option::TextColour - 1 + n, QString::number(color.Get_CurrentColor(n)));
        GlobalDef::g_Settings->Set_(Option::ColourScheme, QStringLiteral("3"));
    }
    // Must be cleared before Unload(), because Unload_Step reads it to choose the colour type.
    GlobalDef::g_FindResult.clear();
    Unload();
}

void ColorSelect::Apply_Colors(int col_type, qint64 fore, qint64 back, qint64 hiFore, qint64 hiBack)
{
    DialogServices& s = Dialogs::Services();
    CAppColor& color = s.AppColor();
    color.Set_ForeBackColor(s.Main_TextMsg(), col_type, fore, back);
    color.Set_ForeBackColor(s.Main_ListSelect(), col_type, fore, back);
    color.Set_ForeBackColor_Tree(s.Main_TreeViewBoard(), col_type, fore, back);
    color.Set_HighLightColor(col_type, hiFore, hiBack);
}

void ColorSelect::Unload_Step()
{
    // Empty or non-numeric text converts to 0.
    auto num = [](int n) { return Setting(n).trimmed().toLongLong(); };
    // After Set the settings hold the new mix and type 3 is used. After a cancel they still hold
    // the old colours and type, so this call undoes the preview.
    Apply_Colors(GlobalDef::g_FindResult.isEmpty() ? 3 : SettingInt(Option::ColourScheme), num(Option::TextColour), num(Option::BackgroundColour),
                 num(Option::HighlightTextColour), num(Option::HighlightColour));
    SpeakStop();
    mSpeakTextBox::Close_Ime();
    Play_CloseSound();
}

bool ColorSelect::On_KeyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    if (NoModifier() && !mSpeakTextBox::IsImeComposing()) {
        GlobalDef::g_FindResult = GlobalDef::kEscapeCancel;
        Unload();
    }
    // Escape is consumed even when it does not close the dialog, as with a modifier held or an
    // open composition.
    return true;
}

bool ColorSelect::On_KeyUp(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && NoModifier()) {
        Show_DlgHelp();
        return true;
    }
    return false;
}
