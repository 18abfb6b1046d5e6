// VoiceMenu: storing the value chosen in a settings list, and taking live previews back.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "core/CAppColor.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "speech/CSpeech.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CSimpleBrowser.h"

#include "core/CShortCut.h"
#include "core/CWinVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>

using namespace vmenu;

void VoiceMenu::Save_Setting(int field, const QString& value, int d)
{
    m_text = S(39) + Get_Item(d) + S(40);
    if (!Set_Setting(field, value))
        m_text = S(523);
}

bool VoiceMenu::Entry_SettingLeaf(int d, int n)
{
    const QString nMinus1 = QString::number(n - 1);
    switch (m_menu) {
    case 26:
        Save_Setting(64, nMinus1, d);
        m_menudata.InitInstance(GlobalDef::g_Lang, Setting(64) == QLatin1String("1"));
        return true;
    case 27:
    case 28:
        if (!IsNTLine()) {
            m_text = S(364);
            return true;
        }
        if (m_menu == 27) {
            Save_Setting(86, nMinus1, d);
            Save_StartupShortcut();
        } else {
            Save_Setting(87, nMinus1, d);
            Unregist_HotKey();
            Regist_HotKey();
        }
        return true;
    case 37:
        Save_Setting(75, QString::number(n), d);
        m_host->Set_ClickInterval(Setting(75) == QLatin1String("1")
                                      ? 1
                                      : m_menudata.Get_MenuList(37, SettingNumber(75)).toInt());
        return true;
    case 42:
        Set_FullKeyMode(n, d);
        return true;
    case 44:
        Save_Setting(33, nMinus1, d);
        GlobalDef::g_DebugMode = d == 2;
        if (GlobalDef::g_DebugLog)
            GlobalDef::g_DebugLog->Initialize(platform::programFolder(), GlobalDef::g_DebugMode, 1);
        return true;
    case 52:
        Save_Setting(50, nMinus1, d);
        Setup_Http();
        return true;
    case 54:
        Save_Setting(88, nMinus1, d);
        m_favorites->Set_SortType(SettingNumber(88));
        return true;
    case 55:
        Save_Setting(89, nMinus1, d);
        m_favorites->InitInstance(m_host->IsShiftDown(), true);
        return true;
    case 56:
        if (n == 5 && !m_speech.IsActive(5)) {
            m_text = Text(BuiltIn::PcTalkerOnly);
            return true;
        }
        if (n == 3 && m_speech.Get_Num(false, true) == 0) {
            m_text = S(334);
            return true;
        }
        if (m_speech.IsActive(4)) {
            (n == 4 ? GlobalDef::g_ForcePcTalker : GlobalDef::g_Force95Reader) = false;
        } else if (n == 4) {
            GlobalDef::g_ConfirmResult = false;
            if (m_dialogs) {
                m_host->Open_Dlg();
                m_dialogs->ConfirmYN(Text(BuiltIn::Confirm95Reader));
                m_host->Close_Dlg();
            }
            if (!GlobalDef::g_ConfirmResult) {
                m_text = S(26);
                return true;
            }
            GlobalDef::g_Force95Reader = true;
        } else {
            GlobalDef::g_Force95Reader = false;
        }
        Save_Setting(77, QString::number(n), d);
        m_speech.Change_VoiceSource();
        return true;
    case 62:
    case 66: {
        const bool second = m_menu == 66;
        Save_Setting(second ? 8 : 4, QString::number(d), d);
        platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                              second ? QStringLiteral("TTS_Name_S") : QStringLiteral("TTS_Name"),
                                              m_speech.Get_Name(d, second));
        return true;
    }
    case 63:
    case 64:
    case 65:
        Return_Setting(false);
        Save_Setting(m_menu - 58, QString::number(n), d);
        return true;
    case 67:
        Save_Setting(74, nMinus1, d);
        m_speech.Set_NoUse2ndLang(Setting(74) == QLatin1String("1"));
        return true;
    case 97:
        Save_Setting(36, Get_Item(d), d);
        m_host->Switch_Font();
        m_host->Init_Tree();
        return true;
    case 98:
        Save_Setting(22, Get_Item(d), d);
        if (Get_Item(d).toInt() > 27) {
            Set_Setting(23, QStringLiteral("1"));
            m_host->Set_WindowState(2);
        }
        m_host->Switch_FontSize();
        m_host->Switch_TreeView(0);
        m_host->Init_Tree();
        return true;
    case 99:
        Save_Setting(24, nMinus1, d);
        m_host->Switch_Color();
        m_host->update_list_size();
        return true;
    case 102: {
        if (!m_color) {
            Save_Setting(41, nMinus1, d);
            return true;
        }
        const quint32 back = m_color->Get_CurrentColor(2);
        const quint32 high = m_color->Get_CurrentColor(3);
        if (back == high && n == 2) {
            m_text = S(263);
            return true;
        }
        int r1, g1, b1, r2, g2, b2;
        CAppColor::Convert_RGB(back, r1, g1, b1);
        CAppColor::Convert_RGB(high, r2, g2, b2);
        const int sum = std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2);
        Save_Setting(41, nMinus1, d);
        if (sum <= 384 && n == 2)
            m_text = S(264);
        return true;
    }
    case 103:
        if (SettingNumber(22) > 27 && n == 1) {
            m_text = S(262);
            return true;
        }
        Save_Setting(23, nMinus1, d);
        m_host->Set_WindowState(Setting(23) == QLatin1String("1") ? 2 : 0);
        m_host->Switch_FontSize();
        m_host->Switch_TreeView(0);
        return true;
    case 104:
        Save_Setting(35, nMinus1, d);
        m_host->Switch_TreeView(0);
        return true;
    case 105:
        Save_Setting(62, nMinus1, d);
        m_host->Switch_FontSize();
        return true;
    case 106:
    case 107:
    case 108:
    case 109:
        m_text = S(39) + Get_Item(d) + S(40);
        if (m_color) {
            for (int k = 1; k <= 4; ++k)
                Set_Setting(36 + k, QString::number(m_color->Get_CurrentColor(k)));
            Set_Setting(24, QStringLiteral("3"));
            Return_Setting(true);
        }
        return true;
    case 111:
        Save_Setting(83, Get_Item(d), d);
        return true;
    default:
        break;
    }
    int setting = 0;
    int offset = 0;
    if (!PreselectPair(m_menu, setting, offset))
        return false;
    Save_Setting(setting, QString::number(n - offset), d);
    return true;
}

void VoiceMenu::Setting_Dialog(int menu, int n)
{
    if (!m_dialogs) {
        m_text = S(26);
        return;
    }
    if (menu == 21 && n == 4) {
        GlobalDef::g_FileSelectResult = GlobalDef::kCancel;
        m_host->Open_Dlg();
        m_dialogs->FileSelect(S(253), S(254), S(255), 0, Setting(20));
        m_host->Close_Dlg();
        if (GlobalDef::g_FileSelectResult != GlobalDef::kCancel) {
            m_text = Set_Setting(20, GlobalDef::g_FileSelectResult) ? S(38) : S(523);
        } else {
            m_text = S(26);
        }
    } else if (menu == 21) {
        // Entries 5 and 6 choose the outside program for pages (setting 80) and for mail
        // (setting 81).
        Select_ExternalProgram(n - 4);
    } else if (menu == 24) {
        GlobalDef::g_FindResult.clear();
        m_host->Open_Dlg();
        m_dialogs->ColorSelect();
        m_host->Close_Dlg();
        m_text = GlobalDef::g_FindResult == GlobalDef::kEscapeCancel ? S(26) : S(38);
        GlobalDef::g_FindResult.clear();
    } else {
        GlobalDef::g_LineEditResult.clear();
        m_host->Open_Dlg();
        m_dialogs->LineEdit(S(259), S(260), 0, Setting(51));
        m_host->Close_Dlg();
        const QString entry = GlobalDef::g_LineEditResult;
        if (entry == GlobalDef::kEscapeCancel) {
            m_text = S(26);
        } else {
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            bool isPort = false;
            if (colon >= 0)
                entry.mid(colon + 1).toInt(&isPort);
            if (isPort) {
                m_text = Set_Setting(51, entry) ? S(41) : S(523);
                if (Setting(50) == QLatin1String("1"))
                    Setup_Http();
            } else {
                m_text = S(261);
            }
        }
        GlobalDef::g_LineEditResult.clear();
    }
}

void VoiceMenu::Return_Setting(bool no_browser)
{
    switch (m_menu) {
    case 59: m_speech.Set_Volume(SettingNumber(1), false); break;
    case 60: m_speech.Set_Speed(SettingNumber(2), false); break;
    case 61: m_speech.Set_Pitch(SettingNumber(3), false); break;
    case 62: case 63: case 64: case 65: case 66:
        if (m_speech.IsEnable_2ndLang())
            m_speech.Select_(SettingNumber(8), true);
        m_speech.Select_(SettingNumber(4), false);
        m_speech.Set_Volume(SettingNumber(1), false);
        m_speech.Set_Speed(SettingNumber(2), false);
        m_speech.Set_Pitch(SettingNumber(3), false);
        break;
    case 106: case 107: case 108: case 109:
        if (m_color) {
            const int type = SettingNumber(24);
            const qint64 fore = Setting(37).toLongLong();
            const qint64 back = Setting(38).toLongLong();
            m_color->Set_ForeBackColor(m_host->MessageColorTarget(), type, fore, back);
            m_color->Set_ForeBackColor(m_host->ListColorTarget(), type, fore, back);
            m_color->Set_ForeBackColor_Tree(m_host->TreeColorTargetOf(), type, fore, back);
            m_color->Set_HighLightColor(type, Setting(39).toLongLong(), Setting(40).toLongLong());
            m_host->update_list_size();
        }
        break;
    default:
        break;
    }
    if (!no_browser && m_browser)
        m_browser->Clear();
}

bool VoiceMenu::IsNTLine() const
{
    CWinVersion version;
    version.Initialize();
    return version.Get_PlatformId() == 2;
}

void VoiceMenu::Save_StartupShortcut()
{
    // The Startup folder is the desktop's autostart folder; the launcher starts the program
    // with "-STARTUP", which the main window reads at start-up.
    CShortCut link;
    link.InitInstance(1, QStringLiteral("Ferlane"));
    const QString file = link.FilePath();
    if (Setting(86) != QLatin1String("1")) {
        if (!file.isEmpty() && QFile::exists(file) && !QFile::remove(file))
            GlobalDef::Log(QStringLiteral("vmenu:startup shortcut: cannot remove ") + file);
        return;
    }
    const QString folder = platform::programFolder();
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                         : platform::joinPath(folder, QStringLiteral("ferlane"));
    link.SetWorkingDirectory(folder);
    link.SetDescription(QStringLiteral("Ferlane"));
    link.SetArguments(QStringLiteral("-STARTUP"));
    link.SetIconLocation(program);
    link.SetTargetPath(program);
    link.SetWindowStyle(1);
    QString error;
    if (!link.Save(&error))
        GlobalDef::Log(QStringLiteral("vmenu:startup shortcut: ") + error);
}

void VoiceMenu::Set_FullKeyMode(int n, int d)
{
    // The bridge acts only while setting 90 is not "0": turning the mode on stores first,
    // turning it off tells the bridge first.
    if (n == 2) {
        Save_Setting(90, QStringLiteral("1"), d);
        m_speech.Do_EnableKtosInputAuto(true);
    } else {
        m_speech.Do_EnableKtosInputAuto(false);
        Save_Setting(90, QString::number(n - 1), d);
    }
}
