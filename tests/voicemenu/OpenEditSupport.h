#pragma once

// A voice-menu session for the opening, search, editing and form-report tests: the fixture
// server on tests/voicemenu/fixtures/openedit/www, two search modules of its own, a main window
// that records what it is asked, and outside programs and sounds that are recorded, not run.
#include "MenuTestSupport.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/ExternalProgram.h"
#include "platform/Sound.h"
#include "tests/support/ScriptedInputDialog.h"
#include "tests/support/FixtureWebServer.h"
#include "web/CMessageData.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#define OPENEDIT_FIXTURES FERLANE_TEST_SOURCE_DIR "/voicemenu/fixtures/openedit"

class EditHost final : public HeadlessMenuHost {
public:
    void Open_Dlg() override { calls.append(QStringLiteral("Open_Dlg")); }
    void Close_Dlg() override { calls.append(QStringLiteral("Close_Dlg")); }
    void Update_List(bool centerize) override { calls.append(QStringLiteral("Update_List %1").arg(centerize)); }
    void Update_CursorList(int idx, bool) override { calls.append(QStringLiteral("Update_CursorList %1").arg(idx)); }
    void Init_Tree() override { calls.append(QStringLiteral("Init_Tree")); }
    void Set_MessageText(const QString& text) override { message = text; }
    void Set_MessageDocument(const CMessageData& doc) override { message = doc.Get_OrgMessagesText(false); }
    void Set_Caption(const QString& text) override { caption = text; }
    void Hide_Progress() override { calls.append(QStringLiteral("Hide_Progress")); }
    void Update2_List(bool) override { calls.append(QStringLiteral("Update2_List")); }
    void Set_Clipboard(const QString& text) override { clipboard = text; }

    QStringList calls;
    QString message;
    QString caption;
    QString clipboard = QStringLiteral("(untouched)");
};

// Programs the voice menu starts and sounds it plays, in the order they happen.
class OutsideWorld final : public platform::SoundPlayer {
public:
    struct Started {
        QString program;
        QStringList arguments;
        QString folder;
    };

    OutsideWorld()
    {
        platform::setSoundPlayer(this);
        platform::setProgramStarterForTesting([this](const QString& program, const QStringList& arguments,
                                                     const QString& folder) {
            events.append(QStringLiteral("start ") + program);
            started.append({program, arguments, folder});
            return true;
        });
    }
    ~OutsideWorld() override
    {
        platform::setProgramStarterForTesting({});
        platform::setSoundPlayer(nullptr);
    }
    void PlaySync(const QString& file) override { events.append(QStringLiteral("sound ") + file); }

    QList<Started> started;
    QStringList events;
};

// Holds back replies of the fixture server until the test opens it: a handler waits on it on
// the server's thread, the test opens it once it has done what it does while the reply is out.
class ReplyGate {
public:
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    bool isOpen()
    {
        std::lock_guard lock(m_mutex);
        return m_open;
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

class OpenEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        web.mount(QStringLiteral("/"), QStringLiteral(OPENEDIT_FIXTURES "/www"));
        dialog.setAnswer(QStringLiteral("q"), QStringLiteral("lighthouse"));
    }
    // A reply still held when the test ends is let go, so the server can stop.
    void TearDown() override { held.open(); }

    // Starts the fixture server (handlers are registered before) and the voice menu with the
    // recording main window; it rests on the top menu. The paged module fetches its further
    // pages under `continuePrefix`.
    void start()
    {
        ASSERT_TRUE(web.start());
        for (const char* name : {"fl_pages.pr1", "fl_one.pr1"}) {
            QFile module(QStringLiteral(OPENEDIT_FIXTURES "/") + QLatin1String(name));
            ASSERT_TRUE(module.open(QIODevice::ReadOnly));
            QByteArray text = module.readAll();
            text.replace("@PORT@$1", "@PORT@" + continuePrefix + "$1");
            s.home.writeFile(QStringLiteral("param\\") + QLatin1String(name), web.withPort(text));
        }
        const QByteArray list = "fl_pages.pr1,Paged search,Results over three pages,Test Author,,2026/01/01,0,\r\n"
                                "fl_one.pr1,Single search,One hit,Test Author,,2026/01/01,0,\r\n";
        for (const char* lang : {"ja", "en"})
            ASSERT_TRUE(s.home.writeFile(QStringLiteral("lang/%1/module.%1").arg(QLatin1String(lang)), list));
        ASSERT_TRUE(s.startWith(host, s.dialogs));
        s.vm->Set_SearchServices(&dialog, nullptr);
        s.settle();
        s.said();
    }

    // Runs the search module `site` (1 paged, 2 single) from the module list.
    void search(int site)
    {
        s.vm->Change_Menu(Menu::SearchSites);
        s.vm->Select_(site, true, true, false);
        s.said();
        s.enter();
    }

    // The number of the first line of the open document with that line type (in the page's
    // language or another, 100 more); 0 when none.
    int lineOfType(int type)
    {
        for (int i = 1; i <= s.vm->Document().Get_MessageMaxNum(); ++i)
            if (s.vm->Document().Get_LineType(i) % 100 == type)
                return i;
        return 0;
    }

    QString url(const QString& path) const { return web.url(path); }

    QByteArray continuePrefix;
    EditHost host;
    OutsideWorld outside;
    ReplyGate held;  // outlives the server, whose handlers wait on it
    FixtureWebServer web;
    MenuSession s;
    ScriptedInputDialog dialog;
};

inline QString S(int n)
{
    return fixtureString(n);
}
