#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "web/CInetConnect.h"
#include "core/DialUpService.h"
#include "core/GlobalDefFiles.h"
#include "web/InetDialUp.h"
#include "web/LinuxInetPlatform.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// A system with a configurable state and phonebook that records what was dialled.
class FakeInet : public InetPlatform {
public:
    bool queryOk = false;
    int flags = 0;
    bool ethernet = false;
    bool remote = false;
    bool onlineSwitchWorks = true;
    QStringList phonebook;
    int dialResult = 0;

    QStringList dialled;  // "name|unattended"
    QList<quintptr> hungUp;
    // These differ from the 42 that Dial hands out, so the contents of hungUp tell whether the
    // dialled handle or the enumerated connections were closed.
    QList<quintptr> active{7, 8};

    // The flags are handed over even when the query reports failure, so a caller has to go by the
    // return value.
    bool Get_ConnectedState(int& f) override
    {
        f = flags;
        return queryOk;
    }
    // Only a switch to online can succeed; a request to go offline gets false.
    bool Set_ConnectedState(bool online) override { return online && onlineSwitchWorks; }
    bool Is_EthernetOperational() override { return ethernet; }
    bool Is_RemoteConnection() override { return remote; }
    bool Enum_Entries(QStringList& entries) override
    {
        entries = phonebook;
        return true;
    }
    // The attempt is recorded and the handle set to 42 before the result is known, so a failed
    // dial leaves both as well.
    int Dial(const QString& entry, bool unattended, quintptr& handle) override
    {
        dialled.append(entry + (unattended ? QStringLiteral("|1") : QStringLiteral("|0")));
        handle = 42;
        return dialResult;
    }
    void HangUp(quintptr handle) override { hungUp.append(handle); }
    bool Enum_Connections(QList<quintptr>& handles) override
    {
        handles = active;
        return true;
    }
    void HangUp_Connection(quintptr handle) override { hungUp.append(handle); }
};

}  // namespace

TEST(CInetConnect, LanConnectionIsNotDialled)
{
    FakeInet fake;
    fake.queryOk = true;
    fake.flags = InetPlatform::kLan | InetPlatform::kConfigured;
    CInetConnect inet;
    inet.Set_Platform(&fake);
    EXPECT_TRUE(inet.Initialize());
    EXPECT_TRUE(inet.UseLAN());
    EXPECT_TRUE(inet.IsConnectionConfigured());
    EXPECT_EQ(inet.Dial(QString(), true), CInetConnect::kLanInUse);
    EXPECT_TRUE(fake.dialled.isEmpty());
}

TEST(CInetConnect, ModemAlreadyUpAndNoPhonebook)
{
    FakeInet fake;
    fake.queryOk = true;
    fake.flags = InetPlatform::kModem;
    CInetConnect inet;
    inet.Set_Platform(&fake);
    // No Initialize() comes before this call, so the modem state has to be found without one from
    // the caller.
    EXPECT_EQ(inet.Dial(QStringLiteral("x"), true), CInetConnect::kAlreadyConnected);

    fake.flags = 0;  // no RAS: no entries
    // The list starts filled so that the check below proves Get_Entries empties it when there is
    // nothing to list.
    QStringList entries{QStringLiteral("stale")};
    inet.Initialize();
    EXPECT_EQ(inet.Get_Entries(entries), 0);
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_EQ(inet.Dial(QString(), true), CInetConnect::kNoEntry);
}

TEST(CInetConnect, ChoosesWhatToDial)
{
    // The expected value is written as FakeInet::Dial records it: the entry name, then 1 for
    // unattended or 0 for attended.
    struct Case {
        QStringList phonebook;
        const char* name;
        bool autoDial;
        const char* dialled;
    };
    // A lone entry is dialled unattended whatever name was asked for. With two entries the name
    // must match exactly: "home" does not match "Home", so an empty name is dialled attended. A
    // matching name is dialled unattended only when autoDial is set.
    const Case cases[] = {
        {{QStringLiteral("Only")}, "", false, "Only|1"},
        {{QStringLiteral("Only")}, "Unknown", false, "Only|1"},
        {{QStringLiteral("Home"), QStringLiteral("Work")}, "home", true, "|0"},  // case counts
        {{QStringLiteral("Home"), QStringLiteral("Work")}, "Work", true, "Work|1"},
        {{QStringLiteral("Home"), QStringLiteral("Work")}, "Work", false, "Work|0"},
    };
    for (const Case& c : cases) {
        FakeInet fake;
        fake.queryOk = true;
        fake.flags = InetPlatform::kRasInstalled;
        fake.phonebook = c.phonebook;
        CInetConnect inet;
        inet.Set_Platform(&fake);
        EXPECT_EQ(inet.Dial(QString::fromUtf8(c.name), c.autoDial), 0) << c.name;
        EXPECT_EQ(fake.dialled, QStringList{QString::fromUtf8(c.dialled)}) << c.name;
    }
}

TEST(CInetConnect, HangUpForgetsTheDialledHandleAfterARefresh)
{
    FakeInet fake;
    fake.queryOk = true;
    fake.flags = InetPlatform::kRasInstalled;
    fake.phonebook = {QStringLiteral("Only")};
    CInetConnect inet;
    inet.Set_Platform(&fake);
    ASSERT_EQ(inet.Dial(QString(), true), 0);
    EXPECT_EQ(inet.HangUp(), 0);
    EXPECT_EQ(fake.hungUp, (QList<quintptr>{42}));

    // Initialize() between dialling and hanging up drops the handle 42, so HangUp falls back to
    // the connections the system lists, 7 and 8.
    fake.hungUp.clear();
    ASSERT_EQ(inet.Dial(QString(), true), 0);
    inet.Initialize();
    inet.HangUp();
    EXPECT_EQ(fake.hungUp, (QList<quintptr>{7, 8}));
}

TEST(CInetConnect, OfflineIsSwitchedOnlineWhenConnected)
{
    FakeInet fake;
    fake.queryOk = true;
    // The fake goes on reporting kOffline, so the first result comes from the successful switch to
    // online and the second from the refused one.
    fake.flags = InetPlatform::kLan | InetPlatform::kOffline;
    CInetConnect inet;
    inet.Set_Platform(&fake);
    inet.Initialize();
    EXPECT_FALSE(inet.IsOffline());
    fake.onlineSwitchWorks = false;
    inet.Initialize();
    EXPECT_TRUE(inet.IsOffline());
}

TEST(CInetConnect, FailedQueryFallsBackToTheInterfaces)
{
    FakeInet fake;
    fake.queryOk = false;
    fake.ethernet = true;
    CInetConnect inet;
    inet.Set_Platform(&fake);
    EXPECT_TRUE(inet.Initialize());
    EXPECT_TRUE(inet.UseLAN());
    EXPECT_FALSE(inet.UseModem());
    // The query now succeeds but its flags are 0, which leaves Is_RemoteConnection as the sole
    // sign of a connection.
    fake.ethernet = false;
    fake.queryOk = true;
    fake.remote = true;
    EXPECT_TRUE(inet.Initialize());  // the dial-up note says connected
    EXPECT_FALSE(inet.UseLAN());
}

TEST(CInetConnect, ThisMachineHasNoPhonebook)
{
    CInetConnect inet;
    inet.Initialize();
    EXPECT_FALSE(inet.IsRasInstalled());
    QStringList entries;
    EXPECT_EQ(inet.Get_Entries(entries), 0);
    // Whether the machine running the test has a network is unknown, so either code is accepted.
    const int dial = inet.Dial(QString(), true);
    EXPECT_TRUE(dial == CInetConnect::kLanInUse || dial == CInetConnect::kNoEntry) << dial;
    EXPECT_EQ(inet.HangUp(), 0);
}

TEST(InetDialUp, AutomaticDiallingFailureIsReportedAndStopsTheRequest)
{
    TempHome home;
    // The captions are written first because the table's InitInstance below has to succeed.
    home.writeFixtureCaption(QStringLiteral("ja"));
    home.writeFixtureCaption(QStringLiteral("en"));
    CSettings settings;
    settings.InitInstance();
    CStringTable table;
    ASSERT_TRUE(table.InitInstance());
    // The globals point at locals of this test, so they are set back to null at the end, before
    // those locals go away.
    GlobalDef::g_Settings = &settings;
    GlobalDef::g_StringTable = &table;

    FakeInet fake;
    fake.queryOk = true;
    fake.flags = InetPlatform::kRasInstalled;
    CInetConnect inet;
    inet.Set_Platform(&fake);
    struct Listener : DialUpListener {
        void Disp_Msg(const QString& message, bool error) override
        {
            if (error)
                shown.append(message);
        }
        void Set_NoSpeak(bool) override {}
        QStringList shown;
    } listener;
    InetDialUp dialUp(inet);
    GlobalDef::Set_DialUpService(&dialUp);
    GlobalDef::Set_DialUpListener(&listener);
    const auto connect = [] { return GlobalDef::Connect_DialUp(); };
    const QStringList& shown = listener.shown;

    settings.Set_(Option::UseDialUp, QStringLiteral("1"));
    settings.Set_(Option::DialAutomatically, QStringLiteral("0"));
    EXPECT_TRUE(connect());  // not automatic: nothing dialled
    settings.Set_(Option::DialAutomatically, QStringLiteral("1"));
    EXPECT_FALSE(connect());  // empty phonebook
    // The phonebook and the dial result change with no Initialize() from the test, so each
    // connect() has to look at the system anew.
    fake.phonebook = {QStringLiteral("Only")};
    fake.dialResult = 668;
    EXPECT_FALSE(connect());
    fake.dialResult = 999;
    EXPECT_FALSE(connect());
    fake.dialResult = 0;
    EXPECT_TRUE(connect());
    // Three failures give three messages in order: the empty phonebook, code 668 with a caption of
    // its own, and code 999 with the general caption and the number appended. The two successful
    // calls add none.
    EXPECT_EQ(shown, (QStringList{fixtureString(Caption::NoDialUpConnection), fixtureString(Caption::DialUpCutOff), fixtureString(Caption::DialUpFailed) + QStringLiteral("999")}));

    GlobalDef::Set_DialUpService(nullptr);
    GlobalDef::Set_DialUpListener(nullptr);
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
}
