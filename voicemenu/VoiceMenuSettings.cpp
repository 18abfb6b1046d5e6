// VoiceMenu: storing the value chosen in a settings list, and taking live previews back.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "core/CAppColor.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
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

// Stores value under field and leaves the sentence for the user in m_text without speaking it. d
// only picks the entry named in that sentence and may differ from what is stored. If storing
// fails, the sentence is replaced by the failure text.
void VoiceMenu::Save_Setting(int field, const QString& value, int d)
{
    m_text = S(Caption::ChosenBefore) + Get_Item(d) + S(Caption::ChosenAfter);
    if (!Set_Setting(field, value))
        m_text = S(Caption::SettingNotSaved);
}

// Carries out the choice in a settings list: n is the entry's number counted from 1, d its index
// for Get_Item. Returns true once the menu has been dealt with, even if the choice was refused,
// with the words in m_text; false means the menu is no settings list and nothing was stored.
bool VoiceMenu::Entry_SettingLeaf(int d, int n)
{
    // Many settings count from 0 where their lists count from 1, so the second entry is stored as
    // "1".
    const QString nMinus1 = QString::number(n - 1);
    switch (m_menu) {
    case Menu::MenuDetail:
        Save_Setting(Option::MenuDetail, nMinus1, d);
        // The value is read back from the setting instead of taken from n, so the menu texts
        // follow what was really stored.
        m_menudata.InitInstance(GlobalDef::g_Lang, Setting(Option::MenuDetail) == QLatin1String("1"));
        return true;
    case Menu::StartWithComputer:
    case Menu::HotKeyModifiers:
        if (!IsNTLine()) {
            m_text = S(Caption::NotOnThisSystem);
            return true;
        }
        if (m_menu == Menu::StartWithComputer) {
            Save_Setting(Option::StartWithComputer, nMinus1, d);
            Save_StartupShortcut();
        } else {
            Save_Setting(Option::HotKeyModifiers, nMinus1, d);
            // The old key combination is released before the new one is registered, and both
            // happen after the setting has been stored.
            Unregist_HotKey();
            Regist_HotKey();
        }
        return true;
    case Menu::ClickWait:
        // This list stores n itself, not n - 1. The first entry gives the fixed interval 1; for
        // the others the text of the chosen entry is read as the number.
        Save_Setting(Option::ClickWait, QString::number(n), d);
        m_host->Set_ClickInterval(Setting(Option::ClickWait) == QLatin1String("1")
                                      ? 1
                                      : m_menudata.Get_MenuList(Menu::ClickWait, SettingNumber(Option::ClickWait)).toInt());
        return true;
    case Menu::FullKeyMode:
        Set_FullKeyMode(n, d);
        return true;
    case Menu::DebugMode:
        Save_Setting(Option::DebugMode, nMinus1, d);
        GlobalDef::g_DebugMode = d == 2;
        if (GlobalDef::g_DebugLog)
            GlobalDef::g_DebugLog->Initialize(platform::programFolder(), GlobalDef::g_DebugMode, 1);
        return true;
    case Menu::ProxyUse:
        // The setting is stored first, so that the HTTP set-up works from the new choice.
        Save_Setting(Option::ProxyUse, nMinus1, d);
        Setup_Http();
        return true;
    case Menu::FavouritesOrder:
        Save_Setting(Option::FavouritesOrder, nMinus1, d);
        m_favorites->Set_SortType(SettingNumber(Option::FavouritesOrder));
        return true;
    case Menu::LinkFavouritesFolder:
        Save_Setting(Option::LinkFavouritesFolder, nMinus1, d);
        m_favorites->InitInstance(m_host->IsShiftDown(), true);
        return true;
    case Menu::SpeechOutput:
        // The refusals come before anything is stored, so a refused output leaves both the setting
        // and the speaking voice as they were.
        if (n == 5 && !m_speech.IsActive(5)) {
            m_text = Text(BuiltIn::PcTalkerOnly);
            return true;
        }
        if (n == 3 && m_speech.Get_Num(false, true) == 0) {
            m_text = S(Caption::NoEngineVoice);
            return true;
        }
        // If output 4 is active already, no question is needed and only one force flag is dropped:
        // g_ForcePcTalker when 4 is chosen again, g_Force95Reader when another output is chosen.
        if (m_speech.IsActive(4)) {
            (n == 4 ? GlobalDef::g_ForcePcTalker : GlobalDef::g_Force95Reader) = false;
        } else if (n == 4) {
            // The answer is preset to no. A dialog that is closed without an answer, or that
            // cannot be shown at all, then counts as a refusal.
            GlobalDef::g_ConfirmResult = false;
            if (m_dialogs) {
                m_host->Open_Dlg();
                m_dialogs->ConfirmYN(Text(BuiltIn::Confirm95Reader));
                m_host->Close_Dlg();
            }
            if (!GlobalDef::g_ConfirmResult) {
                m_text = S(Caption::Cancelled);
                return true;
            }
            GlobalDef::g_Force95Reader = true;
        } else {
            GlobalDef::g_Force95Reader = false;
        }
        Save_Setting(Option::SpeechOutput, QString::number(n), d);
        // The voice source is changed last, once the force flags and the setting are both in
        // place.
        m_speech.Change_VoiceSource();
        return true;
    case Menu::MainVoiceName:
    case Menu::SecondVoiceName: {
        const bool second = m_menu == Menu::SecondVoiceName;
        // The setting holds the voice's place in the list; the voice's name is stored beside it
        // under a key of its own for each of the two voices.
        Save_Setting(second ? Option::SecondVoiceName : Option::MainVoiceName, QString::number(d), d);
        platform::settingsStore().saveSetting(QStringLiteral("ferlane"), QStringLiteral("Config"),
                                              second ? QStringLiteral("TTS_Name_S") : QStringLiteral("TTS_Name"),
                                              m_speech.Get_Name(d, second));
        return true;
    }
    case Menu::SecondVolume:
    case Menu::SecondSpeed:
    case Menu::SecondPitch:
        // Trying out the second voice changes the live speech, so the stored voices and the main
        // voice's values are put back first. This works only while m_menu is still one of these
        // lists.
        Return_Setting(false);
        // The volume, speed and pitch lists of both voices lie in the order of their settings.
        Save_Setting(m_menu - Menu::MainVolume + Option::MainVolume, QString::number(n), d);
        return true;
    case Menu::UseSecondVoice:
        Save_Setting(Option::UseSecondVoice, nMinus1, d);
        // The stored value is reversed in sense: "1", the second entry, means that the second
        // voice is not used, and "0" means that it is.
        m_speech.Set_NoUse2ndLang(Setting(Option::UseSecondVoice) == QLatin1String("1"));
        return true;
    case Menu::Font:
        Save_Setting(Option::Font, Get_Item(d), d);
        m_host->Switch_Font();
        m_host->Init_Tree();
        return true;
    case Menu::FontSize:
        Save_Setting(Option::FontSize, Get_Item(d), d);
        // Sizes above 27 force window state "1": 27 leaves the window alone, 28 changes it. The
        // case WindowState keeps the same rule from the other side by refusing its first entry at
        // such sizes.
        if (Get_Item(d).toInt() > 27) {
            Set_Setting(Option::WindowState, QStringLiteral("1"));
            m_host->Set_WindowState(2);
        }
        m_host->Switch_FontSize();
        m_host->Switch_TreeView(0);
        m_host->Init_Tree();
        return true;
    case Menu::ColourScheme:
        Save_Setting(Option::ColourScheme, nMinus1, d);
        m_host->Switch_Color();
        m_host->update_list_size();
        return true;
    case Menu::ReadingHighlight: {
        if (!m_color) {
            Save_Setting(Option::ReadingHighlight, nMinus1, d);
            return true;
        }
        const quint32 back = m_color->Get_CurrentColor(2);
        const quint32 high = m_color->Get_CurrentColor(3);
        // With equal colours the highlight could not be seen, so the choice is refused and nothing
        // is stored.
        if (back == high && n == 2) {
            m_text = S(Caption::HighlightSameAsBackground);
            return true;
        }
        int r1, g1, b1, r2, g2, b2;
        CAppColor::Convert_RGB(back, r1, g1, b1);
        CAppColor::Convert_RGB(high, r2, g2, b2);
        // The distance is the sum of the three channel differences, at most 3 * 255 = 765. White
        // against yellow gives 0 + 0 + 255 = 255, which is within 384: the choice is stored, but
        // the user is told that the colours are close.
        const int sum = std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2);
        Save_Setting(Option::ReadingHighlight, nMinus1, d);
        if (sum <= 384 && n == 2)
            m_text = S(Caption::HighlightCloseToBackground);
        return true;
    }
    case Menu::WindowState:
        if (SettingNumber(Option::FontSize) > 27 && n == 1) {
            m_text = S(Caption::NormalWindowRefused);
            return true;
        }
        Save_Setting(Option::WindowState, nMinus1, d);
        // The stored "1" is state 2 for the host, and any other value is state 0.
        m_host->Set_WindowState(Setting(Option::WindowState) == QLatin1String("1") ? 2 : 0);
        m_host->Switch_FontSize();
        m_host->Switch_TreeView(0);
        return true;
    case Menu::SiteTree:
        Save_Setting(Option::SiteTree, nMinus1, d);
        m_host->Switch_TreeView(0);
        return true;
    case Menu::TextToolbar:
        Save_Setting(Option::TextToolbar, nMinus1, d);
        m_host->Switch_FontSize();
        return true;
    case Menu::TextColour:
    case Menu::BackgroundColour:
    case Menu::HighlightTextColour:
    case Menu::HighlightColour:
        m_text = S(Caption::ChosenBefore) + Get_Item(d) + S(Caption::ChosenAfter);
        if (m_color) {
            // All four colours are stored, whichever list was open, because the scheme set below
            // uses them together. The loop relies on the four options lying in a row: k = 1 is
            // TextColour itself and k = 4 the third after it.
            for (int k = 1; k <= 4; ++k)
                Set_Setting(Option::TextColour - 1 + k, QString::number(m_color->Get_CurrentColor(k)));
            Set_Setting(Option::ColourScheme, QStringLiteral("3"));
            // Called after storing, this does not undo the choice but applies the colours just
            // stored to the text, the list and the tree. The argument true leaves the browser
            // alone.
            Return_Setting(true);
        }
        return true;
    case Menu::DialUpEntry:
        Save_Setting(Option::DialUpEntry, Get_Item(d), d);
        return true;
    default:
        break;
    }
    // The remaining lists differ only in their option and in how far their numbering is shifted.
    // With an offset of 1 the third entry is stored as "2".
    int setting = 0;
    int offset = 0;
    if (!PreselectPair(m_menu, setting, offset))
        return false;
    Save_Setting(setting, QString::number(n - offset), d);
    return true;
}

// Handles the entries that need a dialog. The dialogs return nothing directly; their answers
// arrive in GlobalDef variables, which are therefore reset before each dialog opens. The outcome
// is left in m_text, and without dialogs every entry counts as cancelled.
void VoiceMenu::Setting_Dialog(int menu, int n)
{
    if (!m_dialogs) {
        m_text = S(Caption::Cancelled);
        return;
    }
    if (menu == Menu::GeneralSettings && n == 4) {
        // Presetting the cancel value means that a dialog closed without a choice stores nothing.
        GlobalDef::g_FileSelectResult = GlobalDef::kCancel;
        m_host->Open_Dlg();
        m_dialogs->FileSelect(S(Caption::FileProgramCaption), S(Caption::FileProgramComment), S(Caption::FileProgramReference), 0, Setting(Option::FileProgram));
        m_host->Close_Dlg();
        if (GlobalDef::g_FileSelectResult != GlobalDef::kCancel) {
            m_text = Set_Setting(Option::FileProgram, GlobalDef::g_FileSelectResult) ? S(Caption::SettingStored) : S(Caption::SettingNotSaved);
        } else {
            m_text = S(Caption::Cancelled);
        }
    } else if (menu == Menu::GeneralSettings) {
        // Entries 5 and 6 choose the outside program for pages (setting WebProgram) and for
        // mail (setting MailProgram).
        Select_ExternalProgram(n - 4);
    } else if (menu == Menu::DisplaySettings) {
        // The colour dialog answers through the same variable as the search for text, so it is
        // emptied again afterwards and no later search finds a stray answer.
        GlobalDef::g_FindResult.clear();
        m_host->Open_Dlg();
        m_dialogs->ColorSelect();
        m_host->Close_Dlg();
        m_text = GlobalDef::g_FindResult == GlobalDef::kEscapeCancel ? S(Caption::Cancelled) : S(Caption::SettingStored);
        GlobalDef::g_FindResult.clear();
    } else {
        GlobalDef::g_LineEditResult.clear();
        m_host->Open_Dlg();
        m_dialogs->LineEdit(S(Caption::ProxyCaption), S(Caption::ProxyComment), 0, Setting(Option::ProxyServer));
        m_host->Close_Dlg();
        const QString entry = GlobalDef::g_LineEditResult;
        if (entry == GlobalDef::kEscapeCancel) {
            m_text = S(Caption::Cancelled);
        } else {
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            bool isPort = false;
            if (colon >= 0)
                entry.mid(colon + 1).toInt(&isPort);
            if (isPort) {
                m_text = Set_Setting(Option::ProxyServer, entry) ? S(Caption::ProxyStored) : S(Caption::SettingNotSaved);
                // The connection is set up again only if the proxy is in use; otherwise the
                // address simply waits in the settings.
                if (Setting(Option::ProxyUse) == QLatin1String("1"))
                    Setup_Http();
            } else {
                m_text = S(Caption::ProxyRefused);
            }
        }
        GlobalDef::g_LineEditResult.clear();
    }
}

// Lists of voices and colours change the live speech or display while the user moves through them.
// This puts the stored values back, choosing what to restore by m_menu, so it must run before the
// menu changes. In other menus it only clears the browser, and with no_browser not even that.
void VoiceMenu::Return_Setting(bool no_browser)
{
    switch (m_menu) {
    case Menu::MainVolume: m_speech.Set_Volume(SettingNumber(Option::MainVolume), false); break;
    case Menu::MainSpeed: m_speech.Set_Speed(SettingNumber(Option::MainSpeed), false); break;
    case Menu::MainPitch: m_speech.Set_Pitch(SettingNumber(Option::MainPitch), false); break;
    case Menu::MainVoiceName: case Menu::SecondVolume: case Menu::SecondSpeed: case Menu::SecondPitch: case Menu::SecondVoiceName:
        // The second voice is selected before the main one, and volume, speed and pitch follow
        // only once the main voice is selected.
        if (m_speech.IsEnable_2ndLang())
            m_speech.Select_(SettingNumber(Option::SecondVoiceName), true);
        m_speech.Select_(SettingNumber(Option::MainVoiceName), false);
        m_speech.Set_Volume(SettingNumber(Option::MainVolume), false);
        m_speech.Set_Speed(SettingNumber(Option::MainSpeed), false);
        m_speech.Set_Pitch(SettingNumber(Option::MainPitch), false);
        break;
    case Menu::TextColour: case Menu::BackgroundColour: case Menu::HighlightTextColour: case Menu::HighlightColour:
        if (m_color) {
            const int type = SettingNumber(Option::ColourScheme);
            // Colours are unsigned 32-bit values, which may not fit an int, so they are read as
            // 64-bit numbers.
            const qint64 fore = Setting(Option::TextColour).toLongLong();
            const qint64 back = Setting(Option::BackgroundColour).toLongLong();
            m_color->Set_ForeBackColor(m_host->MessageColorTarget(), type, fore, back);
            m_color->Set_ForeBackColor(m_host->ListColorTarget(), type, fore, back);
            m_color->Set_ForeBackColor_Tree(m_host->TreeColorTargetOf(), type, fore, back);
            m_color->Set_HighLightColor(type, Setting(Option::HighlightTextColour).toLongLong(), Setting(Option::HighlightColour).toLongLong());
            m_host->update_list_size();
        }
        break;
    default:
        break;
    }
    if (!no_browser && m_browser)
        m_browser->Clear();
}

// The version is read afresh on each call. Entry_SettingLeaf refuses the start-up and hot key
// settings when this is false.
bool VoiceMenu::IsNTLine() const
{
    CWinVersion version;
    version.Initialize();
    return version.Get_PlatformId() == 2;
}

// Makes the shortcut agree with the stored setting, so the setting must be saved before the call.
// Any value but "1" removes the shortcut. Failures go to the log only and leave m_text as it was.
void VoiceMenu::Save_StartupShortcut()
{
    // The Startup folder is the desktop's autostart folder; the launcher starts the program
    // with "-STARTUP", which the main window reads at start-up.
    CShortCut link;
    link.InitInstance(1, QStringLiteral("Ferlane"));
    const QString file = link.FilePath();
    if (Setting(Option::StartWithComputer) != QLatin1String("1")) {
        // A shortcut that is already gone is no failure; only a file that exists and cannot be
        // removed is logged.
        if (!file.isEmpty() && QFile::exists(file) && !QFile::remove(file))
            GlobalDef::Log(QStringLiteral("vmenu:startup shortcut: cannot remove ") + file);
        return;
    }
    const QString folder = platform::programFolder();
    // Without an application object Qt cannot name the running program, so the path is put
    // together from the program folder.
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

// The parameters stand in the opposite order to those of Entry_SettingLeaf. Both are int, so the
// compiler would not notice a mix-up. Entry 2 stores "1" and entry 1 stores "0".
void VoiceMenu::Set_FullKeyMode(int n, int d)
{
    // The bridge acts only while setting FullKeyMode is not "0": turning the mode on stores first,
    // turning it off tells the bridge first.
    if (n == 2) {
        Save_Setting(Option::FullKeyMode, QStringLiteral("1"), d);
        m_speech.Do_EnableKtosInputAuto(true);
    } else {
        m_speech.Do_EnableKtosInputAuto(false);
        Save_Setting(Option::FullKeyMode, QString::number(n - 1), d);
    }
}
