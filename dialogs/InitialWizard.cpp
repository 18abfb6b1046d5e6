/*
 * Leads through four pages kept as m_page 0 to 3: an introduction, volume, speed and a choice of
 * style. Initialize prepares the page titles, activation starts at page 0, and Back and Next
 * change m_page and let Show_Page redraw and speak the page. Arrow keys change the level or style
 * of the current page. A level is applied and stored at each step, so closing early keeps it,
 * while the style is written only by Next on the last page, which then closes the dialog.
 */
#include "dialogs/InitialWizard.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/DialogServices.h"
#include "textentry/mSpeakTextBox.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

void put(int n, const QString& value)
{
    // Without settings the value is dropped.
    if (GlobalDef::g_Settings)
        GlobalDef::g_Settings->Set_(n, value);
}

}  // namespace

InitialWizard::InitialWizard(QWidget* parent)
    : DialogFrame(parent), m_frame(new QGroupBox(this)), m_comment(new QPlainTextEdit(m_frame)), m_level(new QLabel(m_frame)),
      m_bar(new QProgressBar(m_frame)), m_msg(new QLabel(m_frame))
{
    setObjectName(QStringLiteral("InitialWizard"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const int lefts[3] = {4905, 6390, 7785};
    const int widths[3] = {1290, 1290, 3270};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_buttons[i]->setGeometry(Twips(lefts[i]), Twips(2820), Twips(widths[i]), Twips(480));
    }
    m_buttons[1]->setDefault(true);
    m_frame->setGeometry(Twips(195), Twips(180), Twips(10845), Twips(2505));
    m_comment->setReadOnly(true);
    m_comment->setFrameShape(QFrame::NoFrame);
    // The explanation takes no focus, so the focus stays among the buttons; Show_Page speaks its
    // text.
    m_comment->setFocusPolicy(Qt::NoFocus);
    m_comment->setGeometry(Twips(210), Twips(300), Twips(10455), Twips(1575));
    m_level->setGeometry(Twips(420), Twips(1920), Twips(2910), Twips(345));
    m_bar->setRange(0, 10);
    m_bar->setGeometry(Twips(3555), Twips(1920), Twips(5820), Twips(375));
    m_msg->setAlignment(Qt::AlignCenter);
    m_msg->setGeometry(Twips(960), Twips(2025), Twips(8160), Twips(375));
    setFixedSize(Twips(11220), Twips(3420));
    connect(m_buttons[0], &QPushButton::clicked, this, &InitialWizard::Back);
    connect(m_buttons[1], &QPushButton::clicked, this, &InitialWizard::Next);
    connect(m_buttons[2], &QPushButton::clicked, this, &DialogFrame::Unload);
}

void InitialWizard::Initialize()
{
    m_button_speak = false;
    m_titles.clear();
    // The titles also serve as the keys of the pages' help entries. An entry "a,b" gives two
    // titles with the suffix, and the loop below adds two empty ones to reach four.
    for (const QString& part : Str(Caption::WizardPages).split(QLatin1Char(',')))
        m_titles.append(part + Str(Caption::PageSuffix));
    while (m_titles.size() < 4)
        m_titles.append(QString());
    Dialogs::Services().Do_InitialSetting();
}

void InitialWizard::Load_Step()
{
    Apply_InterfaceFont({m_frame, m_level, m_msg, m_buttons[0], m_buttons[1], m_buttons[2]});
    setWindowTitle(Str(Caption::WizardCaption));
    m_buttons[0]->setText(Str(Caption::WizardBack));
    m_buttons[1]->setText(Str(Caption::WizardNext));
    m_buttons[2]->setText(Str(Caption::WizardCancel));
    m_buttons[0]->setEnabled(false);
    m_buttons[1]->setFocus();
}

void InitialWizard::Unload_Step()
{
    SpeakStop();
    mSpeakTextBox::Unhook_TextBox();
    mSpeakTextBox::Close_Ime();
}

// True when the volume and speed pages are left out, so that page 0 and page 3 are neighbours;
// Next and Back must both ask this.
bool InitialWizard::Skips_Levels()
{
    DialogServices& s = Dialogs::Services();
    return s.IsAllSpeakSR() || s.Get_VoiceSourceID() == 1;
}

void InitialWizard::On_Activate()
{
    // Page and style start over with each activation; levels already stored stay.
    m_page = 0;
    m_style = 1;
    Show_Page();
    Dialogs::Services().Block_SRVoice();
}

void InitialWizard::Show_Page()
{
    const QString title = m_titles.value(m_page);
    m_frame->setTitle(title);
    m_comment->setPlainText(Dialogs::Services().Get_DlgHelp(title));
    mSpeakTextBox::Close_Ime();
    QString extra;
    m_buttons[0]->setEnabled(m_page != 0);
    m_buttons[1]->setText(Str(Button_Entry(1)));
    m_level->setVisible(m_page == 1 || m_page == 2);
    m_bar->setVisible(m_page == 1 || m_page == 2);
    m_msg->setVisible(m_page == 3);
    if (m_page == 1 || m_page == 2) {
        // Page 1 gives MainVolume and page 2 the number after it, so MainSpeed must directly
        // follow MainVolume, and the speed caption the volume caption.
        const int setting = Option::MainVolume - 1 + m_page;
        m_level->setText(Str(Caption::WizardVolume - 1 + m_page) + Setting(setting));
        // A progress bar ignores a value outside its range, so a stored 15 is shown as 10.
        m_bar->setValue(std::clamp(SettingInt(setting), 0, 10));
    } else if (m_page == 3) {
        m_buttons[1]->setFocus();
        // Quiet, because the style's name goes into the page's own speech below; a separate one
        // would be purged by it.
        Show_StyleChoice(true);
        extra = Str(Caption::ValueBefore) + m_msg->text() + Str(Caption::ValueAfter);
    }
    // Lets the new page be painted before it is spoken.
    QCoreApplication::processEvents();
    // The value phrase is a part of its own after the explanation's last sentence.
    Speak(title + Str(Caption::CommaSeparator) + captions::joinParts(m_comment->toPlainText(), extra));
}

void InitialWizard::Show_StyleChoice(bool quiet)
{
    m_msg->setText(Str(Caption::WizardStyleNormal - 1 + m_style));
    if (!quiet)
        Speak(m_msg->text());
}

void InitialWizard::Step_Level(int delta, int setting, int entry)
{
    int value = SettingInt(setting);
    // Steps stay within 1 to 10: 10 stays 10 going up and 1 stays 1 going down. The value is
    // applied, spoken and stored even then, so the user hears the limit.
    if (delta > 0 && value < 10)
        ++value;
    else if (delta < 0 && value > 1)
        --value;
    // Applied before speaking, so the number is heard at the new level.
    if (setting == Option::MainVolume)
        Dialogs::Services().Set_Volume(value, false);
    else
        Dialogs::Services().Set_Speed(value, false);
    Speak(Str(entry) + QString::number(value));
    put(setting, QString::number(value));
    m_level->setText(Str(entry) + QString::number(value));
    m_bar->setValue(std::clamp(value, 0, 10));
}

void InitialWizard::Back()
{
    // With the levels skipped, 3 becomes 1 here and 0 below; otherwise 3 becomes 2.
    if (m_page == 3 && Skips_Levels())
        m_page = 1;
    m_page = std::max(0, m_page - 1);
    // Page 0 disables Back, which moves the focus off it; the button that gets the focus then is
    // not announced.
    if (m_page == 0)
        m_button_speak = false;
    Show_Page();
}

void InitialWizard::Next()
{
    if (m_page == 0) {
        m_page = Skips_Levels() ? 3 : 1;
    } else if (m_page < 3) {
        ++m_page;
    } else {
        static const char* const k24[] = {"0", "1", "0"};
        // Style 2 writes "1" to the three settings, the second font name and size 28; styles 1 and
        // 3 write "0" and size 11. The font entries must follow each other in the order of the
        // styles.
        const int i = m_style - 1;
        put(Option::ColourScheme, QString::fromLatin1(k24[i]));
        put(Option::ReadingHighlight, QString::fromLatin1(k24[i]));
        put(Option::WindowState, QString::fromLatin1(k24[i]));
        put(Option::Font, Str(Caption::WizardFontNormal + i));
        put(Option::FontSize, m_style == 2 ? QStringLiteral("28") : QStringLiteral("11"));
        put(Option::SiteTree, QStringLiteral("1"));
        // In the other cases DialogSounds keeps its stored value.
        if (m_style == 3 || Dialogs::Services().Get_VoiceSourceID() == 1)
            put(Option::DialogSounds, QStringLiteral("0"));
        Unload();
        return;
    }
    Show_Page();
}

int InitialWizard::Button_Entry(int i) const
{
    // The button is spoken as it reads: on the last page Next reads Finish.
    return i == 1 && m_page == 3 ? Caption::WizardFinish : Caption::WizardBack + i;
}

void InitialWizard::On_FocusIn(QWidget* widget)
{
    for (int i = 0; i < 3; ++i) {
        if (widget != m_buttons[i])
            continue;
        if (m_button_speak) {
            if (GlobalDef::g_StringTable)
                Speak(GlobalDef::g_StringTable->Get_AtFocus(Button_Entry(i), CStringTable::Button));
        } else {
            // The first focus after a reset only arms the announcement, leaving the page's text to
            // be heard.
            m_button_speak = true;
        }
    }
}

bool InitialWizard::On_KeyDown(QKeyEvent* event)
{
    if (GlobalDef::g_PulldownOpen)
        return false;
    const int k = event->key();
    if (k == Qt::Key_Escape) {
        // While text is being composed, Esc belongs to the input method.
        if (mSpeakTextBox::IsImeComposing())
            return false;
        Unload();
        return true;
    }
    const bool up = k == Qt::Key_Up || k == Qt::Key_Right;
    const bool down = k == Qt::Key_Down || k == Qt::Key_Left;
    // Page 0 has nothing to step, so its arrow keys go on to the buttons; on the other pages they
    // are swallowed and do not move the focus.
    if ((!up && !down) || m_page == 0)
        return false;
    if (m_page == 1)
        Step_Level(up ? 1 : -1, Option::MainVolume, Caption::WizardVolume);
    else if (m_page == 2)
        Step_Level(up ? 1 : -1, Option::MainSpeed, Caption::WizardSpeed);
    else {
        // Going up runs 1, 2, 3, 1. Going down, 1 gives (2 % 3) + 1 = 3, 3 gives 2 and 2 gives 1.
        m_style = up ? (m_style % 3) + 1 : ((m_style + 1) % 3) + 1;
        Show_StyleChoice(false);
    }
    return true;
}

bool InitialWizard::On_KeyUp(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && !GlobalDef::g_PulldownOpen) {
        Show_DlgHelp();
        return true;
    }
    return false;
}
