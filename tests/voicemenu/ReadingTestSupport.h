#pragma once

// A main window for the find, the reading commands and continuous reading: it answers the find
// dialog from a script, hands out a romaji find, records what it was asked to do and runs the
// all-read timer as the main window does, one step whenever the program rests.
#include "MenuTestSupport.h"

#include "core/GlobalDef.h"
#include "core/MigemoQuery.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "tests/support/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"
#include "tests/support/MigemoPatternTable.h"
#include "voicemenu/CHierarchicalFind.h"

#include <QFile>

class ReadingHost final : public HeadlessMenuHost {
public:
    void Open_Dlg() override { calls.append(QStringLiteral("Open_Dlg")); }
    void Close_Dlg() override { calls.append(QStringLiteral("Close_Dlg")); }
    MigemoQuery* Migemo() override { return migemo; }
    void Update_List(bool) override { calls.append(QStringLiteral("Update_List")); }
    void Update2_List(bool) override { calls.append(QStringLiteral("Update2_List")); }
    void Update_CursorList(int idx, bool centerize) override
    {
        calls.append(QStringLiteral("Update_CursorList %1 %2").arg(idx).arg(centerize));
    }
    void Update_Node(int idx, bool) override { calls.append(QStringLiteral("Update_Node %1").arg(idx)); }
    void Update_Tree(bool) override { calls.append(QStringLiteral("Update_Tree")); }
    void Set_AllReadTimer(bool enabled) override
    {
        timer = enabled;
        calls.append(QStringLiteral("Set_AllReadTimer %1").arg(enabled));
    }

    // The dialogs of the session, with the find dialog answered from `answers` and recorded
    // in `calls` among the window's own steps.
    class Dialogs final : public MenuDialogs {
    public:
        explicit Dialogs(ReadingHost& host) : m_host(host) {}
        void ConfirmYN(const QString& message) override { others->ConfirmYN(message); }
        void LineEdit(const QString& caption, const QString& comment, int history_kind, const QString& preset) override
        {
            others->LineEdit(caption, comment, history_kind, preset);
        }
        void FileSelect(const QString& caption, const QString& comment, const QString& ref_comment, int group_select,
                        const QString& preset) override
        {
            others->FileSelect(caption, comment, ref_comment, group_select, preset);
        }
        void ColorSelect() override { others->ColorSelect(); }
        void EditModeViewer(const QString& text, int caret, bool auto_read, const QString& caption) override
        {
            others->EditModeViewer(text, caret, auto_read, caption);
        }
        void InitialWizard() override { others->InitialWizard(); }
        void FindDlg(const QString& caption) override
        {
            m_host.calls.append(QStringLiteral("FindDlg ") + caption);
            if (!m_host.answers.isEmpty())
                GlobalDef::g_FindResult = m_host.answers.takeFirst();
        }
        MenuDialogs* others = nullptr;

    private:
        ReadingHost& m_host;
    };

    QStringList answers;
    QStringList calls;
    MigemoQuery* migemo = nullptr;
    bool timer = false;
    Dialogs dialogs{*this};
};

// C/Migemo stood in for by the small dictionary of keys and their patterns in
// tests/voicemenu/fixtures/find/migemo-fixture.txt.
class FixtureMigemo final : public MigemoPatternTable {
public:
    FixtureMigemo() : MigemoPatternTable(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/find/migemo-fixture.txt")) {}
};

// Starts the session's voice menu with this main window in place of the recording one (and
// with these dialogs in place of the session's).
inline bool startWithHost(MenuSession& s, MenuHost& host, MenuDialogs* dialogs = nullptr)
{
    return s.startWith(host, dialogs ? *dialogs : s.dialogs);
}

// The main window's all-read timer: one step each time the program rests (not speaking, not
// reading a text, not busy), until the run ends. Bounded, so a run that never ends fails.
// The same with the reading window's find dialog before the session's other dialogs.
inline bool startWithHost(MenuSession& s, ReadingHost& host)
{
    host.dialogs.others = &s.dialogs;
    return startWithHost(s, static_cast<MenuHost&>(host), &host.dialogs);
}

inline int runAllRead(MenuSession& s, ReadingHost& host)
{
    int steps = 0;
    for (; steps < 100 && host.timer && s.vm->IsAllRead(); ++steps) {
        s.settle();
        if (s.vm->Tick_AllRead())
            s.settle();
    }
    return steps;
}

// The fixture search site (tests/voicemenu/fixtures/fl_menu.pr1) on the fixture server, its
// result page taken from `results` (a folder of tests/voicemenu/fixtures) before the common
// pages, the reading pages under /pages, and the voice menu started with the host, searching
// for "lighthouse".
inline bool startOverFixtureSearch(MenuSession& s, ReadingHost& host, FixtureWebServer& web,
                                   ScriptedInputDialog& dialog, const QString& results)
{
    const QString fixtures = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/");
    web.mount(QStringLiteral("/"), fixtures + results);
    web.mount(QStringLiteral("/"), fixtures + QStringLiteral("www"));
    web.mount(QStringLiteral("/pages"), fixtures + QStringLiteral("reading/www"));
    QFile module(fixtures + QStringLiteral("fl_menu.pr1"));
    if (!web.start() || !module.open(QIODevice::ReadOnly))
        return false;
    s.home.writeFile(QStringLiteral("param\\fl_menu.pr1"), web.withPort(module.readAll()));
    if (!listOnlyTheFixtureModule(s.home.path()) || !startWithHost(s, host))
        return false;
    dialog.setAnswer(QStringLiteral("q"), QStringLiteral("lighthouse"));
    s.vm->Set_SearchServices(&dialog, nullptr);
    return true;
}

// Runs the search from the search-site menu: its results in the results menu, nothing selected, what
// was said and done so far forgotten.
inline bool openFixtureResults(MenuSession& s, ReadingHost& host, int count)
{
    s.vm->Change_Menu(Menu::SearchSites);
    s.choose(1);
    s.said();
    host.calls.clear();
    return s.vm->Get_MenuNo() == Menu::SearchResults && s.vm->Get_ItemNum() == count;
}
