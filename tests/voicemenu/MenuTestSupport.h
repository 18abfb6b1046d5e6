#pragma once

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/DebugLog.h"
#include "data/names/ActionCodes.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "speech/CSpeech.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedMenuDialogs.h"
#include "tests/support/TempHome.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/SpokenTextTap.h"
#include "voicemenu/VoiceMenu.h"
#include "web/CMessageData.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The main window as a list of what it was asked to do.
class RecordingHost final : public HeadlessMenuHost {
public:
    void Open_Dlg() override { calls.append(QStringLiteral("Open_Dlg")); }
    void Close_Dlg() override { calls.append(QStringLiteral("Close_Dlg")); }
    void Set_End() override { end = true; }
    bool IsEnd() const override { return end; }
    void Update_Node(int idx, bool) override { calls.append(QStringLiteral("Update_Node %1").arg(idx)); }
    void Set_MessageText(const QString& text) override { message = text; }
    void Set_MessageDocument(const CMessageData& doc) override { message = doc.Get_OrgMessagesText(false); }
    void Set_WindowState(int state) override { calls.append(QStringLiteral("Set_WindowState %1").arg(state)); }
    void Set_ClickInterval(int ms) override { calls.append(QStringLiteral("Set_ClickInterval %1").arg(ms)); }

    QStringList calls;
    QString message;
    bool end = false;
};

// One user's session with the voice menu in a private program folder: the shipped menu files,
// settings in option.ini, speech through the recording engine, a fixture caption whose entry N
// reads "≪N≫" (unless the shipped captions are asked for), and a recording main window.
// Makes the search-site list of the program folder `home` the fixture module alone: the shipped
// module lists are replaced by one naming tests/voicemenu/fixtures/fl_menu.pr1, so the shipped
// search sites stay out of the tests' menus.
bool listOnlyTheFixtureModule(const QString& home);

class MenuSession {
public:
    explicit MenuSession(const QString& lang = QStringLiteral("ja"), bool shippedCaptions = false);
    ~MenuSession();

    // Loads settings, captions and menus and starts the voice menu; false when the menu file
    // did not load (the voice menu is then not started).
    bool start() { return startWith(host, dialogs); }
    // The same with this main window and these dialogs in place of the recording ones.
    bool startWith(MenuHost& window, MenuDialogs& shown);
    // Lets the event loop and automatic reading run until speech rests.
    void settle();
    // What was said since the last call, one "<line type>\t<text>" per text.
    QStringList said();

    // Keys, as the action table runs them.
    void enter() { vm->Entry(false, false, false); settle(); }
    void down() { vm->Select_(1, false, false, false); settle(); }
    void up() { vm->Select_(-1, false, false, false); settle(); }
    void back() { vm->GoBack(); settle(); }
    void top() { vm->GoMain(); settle(); }
    // Moves the cursor to entry k without speaking, then Enter.
    void choose(int k);
    // The position of the first entry of the current list that starts with the text; 0 when none.
    int find(const QString& text) const;

    TempHome home;
    ScopedEnv locale;
    ScopedEnv engine;
    CSettings settings;
    CStringTable strings;
    DebugLog log;
    CMenuData menus;
    CSpeech speech;
    RecordingHost host;
    ScriptedMenuDialogs dialogs;
    std::unique_ptr<SpokenTextTap> tap;
    // Makes the voice menu at start; a plain VoiceMenu unless a test sets its own.
    std::function<std::unique_ptr<VoiceMenu>(CMenuData&, CSpeech&, MenuHost*, MenuDialogs*)> makeMenu;
    std::unique_ptr<VoiceMenu> vm;
    QStringList spoken;
};

// "0\t" + text: a line spoken as plain text.
inline QString line0(const QString& text)
{
    return QStringLiteral("0\t") + text;
}
