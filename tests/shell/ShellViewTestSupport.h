#pragma once

#include "tests/support/ScriptedMenuDialogs.h"

#include <QTest>

#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "platform/ProgramFolder.h"
#include "shell/MainForm.h"
#include "shell/SiteTreeView.h"
#include "tests/support/RecordingSpeech.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"
#include "voicemenu/VoiceMenu.h"

#include "controls/counter/brevoke.h"
#include "controls/toolbar/Sundrell.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace shell {

// The main window's private views, for tests.
class ShellViewsProbe {
public:
    explicit ShellViewsProbe(MainForm& f) : form(f) {}
    MainForm& form;

    ItemListView& list() { return *form.m_listSelect; }
    SiteTreeView& tree() { return *form.m_treeView; }
    QPlainTextEdit& text() { return *form.m_textMsg; }
    // Where a position of the text view lies in the text it was given.
    int documentOffset(int position) { return form.Document_Offset(position); }
    brevoke& counterRead() { return *form.m_counter; }
    brevoke& counterTotal() { return *form.m_counterTotal; }
    QLabel& labelSel() { return *form.m_labelSel; }
    QLabel& labelTotal() { return *form.m_labelTotal; }
    QWidget& splitter() { return *form.m_imageSplitter; }
    QWidget& dragBar() { return *form.m_pictureSplitter; }
    Sundrell& toolbar() { return *form.m_sundrell; }
    QWidget& picture1() { return *form.m_picture1; }
    QPushButton* button(int i) { return form.m_commandStd[i]; }
    QRect twips(const char* name)
    {
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(name));
        return w ? form.Twips(w) : QRect();
    }
    QRect twips(QWidget* w) { return form.Twips(w); }
    int innerWidth() { return form.InnerWidth(); }
    int innerHeight() { return form.InnerHeight(); }
    double twipsPerPixel() { return form.TwipsPerPixel(); }
    int treeWidth() { return form.m_tree_width; }
    int textHeight() { return form.m_textHeight; }
    int clickCount() { return form.m_clicks.Count(); }
    int clickRow() { return form.m_click_row; }
    QStringList actionMenu() { return form.m_actionMenu; }
    bool splitterDrag() { return form.m_splitter_drag; }
    CAction& action() { return form.m_action; }
    bool inReadView() { return form.m_in_read_view; }
    void tick() { form.Tick(); }
    // True once every key, click and button has done its work: no action is entered or
    // running, and no click or typed number waits for its timer.
    bool idle()
    {
        return !form.m_action.IsEntried(false) && !form.m_action.IsBusy() && !form.m_timerAction.isActive() &&
               !form.m_timerClick.isActive() && !form.m_timerNumber.isActive();
    }
    // The main tick's timer: its timeout signal comes after each run of the tick.
    QTimer& mainTick() { return form.m_timerRead; }

    void switchFontSize() { form.Switch_FontSize(); }
    void switchTreeView(int w) { form.Switch_TreeView(w); }
    void switchColor() { form.Switch_Color(); }
    void switchFont() { form.Switch_Font(); }
    void formResize() { form.Form_Resize(); }
    void initTree() { form.Init_Tree(); }
    void updateTree(bool rename) { form.Update_Tree(rename); }
    void updateNode(int idx, bool all) { form.Update_Node(idx, all); }
    void updateCursorTree(int idx, bool ensure) { form.Update_CursorTree(idx, ensure); }
    void updateList() { form.Update_List(false); }
    void updateCursorList(int idx) { form.Update_CursorList(idx, false); }
    void setCounter(int sel, int total) { form.Set_Counter(sel, total); }
    void interpretClicks() { form.Interpret_Clicks(); }
    int findByInitial(int vk) { return form.Find_ItemByInitial(vk); }
    void pulldown(const QString& text, bool disable)
    {
        bool cancel = false;
        form.On_PulldownMenuEvent(text, disable, cancel);
    }
    void splitterDown() { form.Splitter_Down(); }
    void splitterMove(int x) { form.Splitter_Move(x); }
    void splitterUp() { form.Splitter_Up(); }
    void nodeClick(const QString& key) { form.Tree_NodeClick(key); }
    void treeRightDown() { form.m_tree_rclick = true; }
    void treeFocus(bool focused) { form.Tree_FocusChanged(focused); }
};

// Runs `open`, which brings up a pop-up menu, and hands the menu to `use` as soon as it is up;
// whether it came. The menu runs its own event loop, so a timer looks for it from inside that
// loop, however long the menu takes to come.
inline bool WithPopup(const std::function<void()>& open, const std::function<void(QMenu&)>& use)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && !seen) {
            seen = true;
            poll.stop();
            use(*menu);
        }
    });
    poll.start();
    open();
    const bool came = waitUntil([&] { return seen; });
    poll.stop();
    return came;
}

// A started main window in a private program folder: the shipped data with a fixture caption
// ("≪N≫") and `sites` search sites of our own naming, speech recorded.
class ShellRig {
public:
    explicit ShellRig(const QStringList& sites = {QStringLiteral("Alpha"), QStringLiteral("Beta search"),
                                                  QStringLiteral("Gamma")},
                      const QList<QPair<int, QString>>& settings = {})
        : locale("LC_ALL", QByteArray("ja_JP.UTF-8")), engine("FERLANE_SPEECH_ENGINE", QByteArray("recording"))
    {
        platform::prepareProgramFolder(home.path(), platform::shippedDataFolder());
        home.writeFixtureCaption(QStringLiteral("ja"));
        QByteArray list;
        for (int i = 0; i < sites.size(); ++i)
            list += "site" + QByteArray::number(i + 1) + ".pr1," + sites[i].toUtf8() + ",About it,Author,,2026/01/01,0,\r\n";
        for (const char* lang : {"ja", "en"}) {
            const QString folder = home.path() + QStringLiteral("/lang/") + QLatin1String(lang);
            QDir().mkpath(folder);
            QFile f(folder + QStringLiteral("/module.") + QLatin1String(lang));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(list);
        }
        // Settings written before the start, as the user left them (the wizard has run).
        {
            CSettings s;
            s.InitInstance();
            for (const auto& [n, v] : settings)
                s.Set_(n, v);
        }
        form = std::make_unique<MainForm>(&dialogs);
        started = form->Start();
        if (started) {
            form->Menu()->Set_SpeechOutput(&speech);
            GlobalDef::g_Speech = &speech;
            settle();
        }
    }
    // Ends the window as the exit would leave the store, and starts a new one in the same
    // program folder.
    bool restart()
    {
        form.reset();
        form = std::make_unique<MainForm>(&dialogs);
        started = form->Start();
        if (started) {
            form->Menu()->Set_SpeechOutput(&speech);
            GlobalDef::g_Speech = &speech;
            settle();
        }
        return started;
    }
    void setting(int n, const QString& value) { GlobalDef::g_Settings->Set_(n, value); }
    ~ShellRig()
    {
        form.reset();
        GlobalDef::g_LineType = 0;
        GlobalDef::g_LineText.clear();
    }

    // Delivers the events already posted (layout requests, the window system's answers); it
    // waits for no timer.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Waits until the action asked for has run (the action timer runs it after the request).
    bool settleAction()
    {
        ShellViewsProbe p(*form);
        return waitUntil([&] { return p.idle(); });
    }
    QStringList said()
    {
        QStringList out = speech.spoken;
        speech.spoken.clear();
        return out;
    }
    VoiceMenu& vm() { return *form->Menu(); }
    ShellViewsProbe probe() { return ShellViewsProbe(*form); }

    ScriptedMenuDialogs dialogs;  // the window's dialogs answer from a script, never modally
    TempHome home;
    ScopedEnv locale;
    ScopedEnv engine;
    RecordingSpeech speech;
    std::unique_ptr<MainForm> form;
    bool started = false;
};

}  // namespace shell
