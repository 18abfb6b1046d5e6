// VoiceMenu: the action menu (Menu::ActionMenu), the help of the current menu, and the check of the
// help file against the menu file.
#include "voicemenu/VoiceMenu.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "voicemenu/CAction.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/HelpMenu.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"

using namespace vmenu;

void VoiceMenu::Build_ActionMenuList()
{
    const int n = m_action ? m_action->Get_ActionMenuNum() : 0;
    if (n < 1) {
        // Nothing is offered here: back where the action menu was asked for.
        Change_Menu(-1);
        return;
    }
    m_items = QStringList{QString()};
    for (int i = 1; i <= n; ++i) {
        const QString key = m_action->Get_ActionMenuParam(i, 7);
        const QString name = m_action->Get_ActionMenuParam(i, 1);
        m_items.append(key.isEmpty() ? name : name + QStringLiteral("(") + key + QStringLiteral(")"));
    }
    m_suffix = S(Caption::ActionCountBefore) + Count(n, Caption::ActionCountAfter);
}

void VoiceMenu::Entry_ActionMenu(int d)
{
    Change_Menu(-1);
    m_text.clear();
    if (InReadMenu(m_menu)) {
        // The action sees the line the action menu was opened on.
        int type = GlobalDef::g_LineType;
        GlobalDef::g_LineText = m_mdata->Get_Message(0, type, false, false, false);
        GlobalDef::g_LineType = type;
        m_cursor = m_mdata->Get_MessageCurrentNum();
    }
    if (m_action)
        m_action->Entry_ActionMenu(d, true);
}

void VoiceMenu::Help()
{
    if (m_menu == Menu::ActionMenu && m_cursor > 0) {
        if (m_action)
            Speak(m_action->Get_ActionMenuParam(FindIndex(m_cursor), 9));
        return;
    }
    m_readable = false;
    m_reading = false;
    m_host->Open_Dlg();
    const QString name = m_menudata.Get_MenuName(m_menu);
    if (m_dialogs)
        m_dialogs->EditModeViewer(HelpMenu::Global().Get_MenuHelp(name), 0, true, name + S(Caption::HelpViewerSuffix));
    m_host->Close_Dlg();
    // The viewer answers nothing; without this the user comes back to silence.
    Speak(PlaceText());
}

QString VoiceMenu::Text_MenuHelp()
{
    // A maintenance check nothing calls in normal use: one line per menu without help.
    const QString missing = S(Caption::MenuHasNoHelp);
    QStringList report;
    for (int menu = 0; menu < m_menudata.Get_MenuCount(); ++menu) {
        const QString name = m_menudata.Get_MenuName(menu);
        if (HelpMenu::Global().Get_MenuHelp(name).compare(QString(), Qt::CaseInsensitive) == 0) {
            report.append(name + missing);
            GlobalDef::Log(QStringLiteral("vmenu:help: ") + name + missing);
        }
    }
    return report.join(QStringLiteral("\r\n"));
}
