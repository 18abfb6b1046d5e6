/*
 * Calls the shutdown exports against a private bus and compares both the returned code and the
 * exact lines the fake logind recorded, so a missing, extra or reordered request fails as well as
 * a wrong code. The expected lines hold no " interactive" mark, which makes each comparison also a
 * check that the caller did not allow authorization prompts. Some tests send all their requests to
 * a single logind, while the outcome tables take a new bus for each row. The last tests cover an
 * absent service and the guard in Ask.
 */
#include "libs/shutdown/Tesmoor.h"

#include "PrivateSystemBus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kGet = QStringLiteral("Properties.Get org.freedesktop.login1.Manager BlockInhibited");
const QString kOwnSession = QStringLiteral("Session.Terminate path=/org/freedesktop/login1/session/auto");

struct Export {
    const char* name;
    int32_t (*function)(int32_t);
};
const Export kLogoff{"tmLogoff", tmLogoff};
const Export kReboot{"tmReboot", tmReboot};
const Export kShutdown{"tmShutdown", tmShutdown};
const Export kPoweroff{"tmPoweroff", tmPoweroff};

// One call against a fake logind started with `options`, on a bus of its own.
struct Outcome {
    const char* what;
    QStringList options;
    Export call;
    int32_t force;
    int32_t code;
    // The whole record in order, including calls logind refused.
    QStringList calls;
};

class TesmoorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_bus.IsUp()) << "dbus-daemon did not start"; }

    // Each row needs a bus of its own, because the failures are fixed when logind starts and its
    // record only grows. The inner bus takes over the address variable while it lives, and its Ask
    // accepts no other folder, not even the fixture's. A logind that does not start ends the whole
    // table, since ASSERT returns from this function.
    static void ExpectOutcomes(const std::vector<Outcome>& outcomes)
    {
        for (const Outcome& c : outcomes) {
            PrivateSystemBus bus;
            ASSERT_TRUE(bus.StartLogind(c.options)) << c.what;
            EXPECT_EQ(bus.Ask(c.call.function, c.force), c.code) << c.what << " " << c.force;
            EXPECT_EQ(bus.Calls(), c.calls) << c.what << " " << c.force;
        }
    }

    PrivateSystemBus m_bus;
};

}  // namespace

TEST_F(TesmoorTest, EachExportAsksLogindForItsActionWithoutInteraction)
{
    struct Case {
        Export call;
        int32_t force;
        QStringList calls;
    };
    // Logoff sends the same call whatever the force value. For the others the nonzero values tried
    // here, 1, 7 and -1, give flags 16 at once, while 0 first reads the block list and then sends
    // flags 1.
    const Case cases[] = {
        {kLogoff, 0, {kOwnSession}},
        {kLogoff, 1, {kOwnSession}},
        {kLogoff, -1, {kOwnSession}},
        {kPoweroff, -1, {QStringLiteral("Manager.PowerOffWithFlags 16")}},
        {kPoweroff, 0, {kGet, QStringLiteral("Manager.PowerOffWithFlags 1")}},
        {kReboot, 0, {kGet, QStringLiteral("Manager.RebootWithFlags 1")}},
        {kReboot, 1, {QStringLiteral("Manager.RebootWithFlags 16")}},
        {kShutdown, 7, {QStringLiteral("Manager.HaltWithFlags 16")}},
        {kShutdown, 0, {kGet, QStringLiteral("Manager.HaltWithFlags 1")}},
    };
    ASSERT_TRUE(m_bus.StartLogind());
    QStringList expected;
    // The record is cumulative: three logoffs and the forced power-off leave four lines, and the
    // unforced power-off after them adds two, making six.
    for (const Case& c : cases) {
        EXPECT_EQ(m_bus.Ask(c.call.function, c.force), 0) << c.call.name << " " << c.force;
        expected += c.calls;
        EXPECT_EQ(m_bus.Calls(), expected) << c.call.name << " " << c.force;
    }
}

TEST_F(TesmoorTest, RefusalsComeBackAsTheirCodes)
{
    const QString powerOff = QStringLiteral("Manager.PowerOffWithFlags 16");
    // Apart from the last row, one refused call must end the matter, with no second attempt by the
    // plain method. In the last row the unknown flags method leads to plain Reboot, and the code
    // comes from that second refusal.
    ExpectOutcomes({
        {"polkit refuses", {QStringLiteral("--fail"), QStringLiteral("PowerOffWithFlags=org.freedesktop.DBus.Error.AccessDenied")},
         kPoweroff, -1, TM_ERROR_PRIVILEGE_NOT_HELD, {powerOff}},
        {"polkit would have to ask",
         {QStringLiteral("--fail"), QStringLiteral("PowerOffWithFlags=org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")},
         kPoweroff, -1, TM_ERROR_PRIVILEGE_NOT_HELD, {powerOff}},
        {"a lock blocks even the forced request",
         {QStringLiteral("--fail"), QStringLiteral("PowerOffWithFlags=org.freedesktop.login1.BlockedByInhibitorLock")},
         kPoweroff, -1, TM_ERROR_BUSY, {powerOff}},
        {"already shutting down", {QStringLiteral("--fail"), QStringLiteral("HaltWithFlags=org.freedesktop.login1.OperationInProgress")},
         kShutdown, 1, TM_ERROR_SHUTDOWN_IN_PROGRESS, {QStringLiteral("Manager.HaltWithFlags 16")}},
        {"no session", {QStringLiteral("--fail"), QStringLiteral("Terminate=org.freedesktop.login1.NoSuchSession")},
         kLogoff, 0, TM_ERROR_NO_SUCH_LOGON_SESSION, {kOwnSession}},
        {"no answer", {QStringLiteral("--fail"), QStringLiteral("RebootWithFlags=org.freedesktop.DBus.Error.NoReply")},
         kReboot, 1, TM_ERROR_TIMEOUT, {QStringLiteral("Manager.RebootWithFlags 16")}},
        {"an error nobody expects", {QStringLiteral("--fail"), QStringLiteral("PowerOffWithFlags=com.example.Odd")},
         kPoweroff, 1, TM_ERROR_FUNCTION_FAILED, {powerOff}},
        {"the lock list cannot be read", {QStringLiteral("--fail"), QStringLiteral("Get=org.freedesktop.DBus.Error.AccessDenied")},
         kReboot, 0, TM_ERROR_PRIVILEGE_NOT_HELD, {kGet}},
        {"a fallback refused",
         {QStringLiteral("--fail"), QStringLiteral("RebootWithFlags=org.freedesktop.DBus.Error.UnknownMethod"),
          QStringLiteral("--fail"), QStringLiteral("Reboot=org.freedesktop.DBus.Error.AccessDenied")},
         kReboot, 1, TM_ERROR_PRIVILEGE_NOT_HELD,
         {QStringLiteral("Manager.RebootWithFlags 16"), QStringLiteral("Manager.Reboot false")}},
    });
}

TEST_F(TesmoorTest, AnOlderLogindTakesThePlainNonInteractiveCall)
{
    // Before the skip flag, logind refuses it as an invalid argument; before the flags, it
    // does not know the method.
    ASSERT_TRUE(m_bus.StartLogind({QStringLiteral("--fail"), QStringLiteral("PowerOffWithFlags=org.freedesktop.DBus.Error.InvalidArgs"),
                                   QStringLiteral("--fail"), QStringLiteral("HaltWithFlags=org.freedesktop.DBus.Error.UnknownMethod")}));
    // The flags call is refused each time and the plain method then succeeds, so the result is 0
    // and the earlier refusal does not show.
    EXPECT_EQ(m_bus.Ask(tmPoweroff, -1), 0);
    EXPECT_EQ(m_bus.Ask(tmShutdown, 0), 0);
    EXPECT_EQ(m_bus.Calls(), (QStringList{QStringLiteral("Manager.PowerOffWithFlags 16"), QStringLiteral("Manager.PowerOff false"),
                                          kGet, QStringLiteral("Manager.HaltWithFlags 1"), QStringLiteral("Manager.Halt false")}));
}

TEST_F(TesmoorTest, ABlockingLockStopsOnlyTheRequestWithoutForce)
{
    // The list is separated by colons and compared word by word: "sleep:shutdown:idle" blocks,
    // while "shutdowns:idle" does not and the request goes on with flags 1.
    const auto blocked = [](const char* list) { return QStringList{QStringLiteral("--block-inhibited"), QLatin1String(list)}; };
    const QString checked = QStringLiteral("Manager.PowerOffWithFlags 1");
    ExpectOutcomes({
        {"shutdown among others", blocked("sleep:shutdown:idle"), kPoweroff, 0, TM_ERROR_BUSY, {kGet}},
        {"shutdown alone", blocked("shutdown"), kPoweroff, 0, TM_ERROR_BUSY, {kGet}},
        {"forced past it", blocked("shutdown"), kPoweroff, -1, 0, {QStringLiteral("Manager.PowerOffWithFlags 16")}},
        {"a longer word is another lock", blocked("shutdowns:idle"), kPoweroff, 0, 0, {kGet, checked}},
        {"nothing blocked", blocked(""), kPoweroff, 0, 0, {kGet, checked}},
    });
}

TEST_F(TesmoorTest, NoLogindOrNoBusIsReportedNotFatal)
{
    // The bus is up here but nobody owns logind's name; after PointAtNothing there is no bus to
    // connect to. Both must give the same code.
    EXPECT_EQ(m_bus.Ask(tmPoweroff, -1), TM_ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(m_bus.Ask(tmLogoff, 0), TM_ERROR_SERVICE_NOT_ACTIVE);
    m_bus.PointAtNothing();
    EXPECT_EQ(m_bus.Ask(tmReboot, 0), TM_ERROR_SERVICE_NOT_ACTIVE);
    EXPECT_EQ(m_bus.Ask(tmPoweroff, 1), TM_ERROR_SERVICE_NOT_ACTIVE);
}

TEST_F(TesmoorTest, TheTestsRefuseToRunAgainstAnyOtherBus)
{
    // A stand-in function: should the guard ever fail, nothing reaches a real bus.
    const auto harmless = +[](int32_t) -> int32_t { return 0; };
    // A socket elsewhere, an empty value and another transport each miss the prefix Ask demands.
    // The death test runs the statement in a child process, so the changed variable does not reach
    // this one.
    for (const char* address : {"unix:path=/var/run/dbus/system_bus_socket", "", "tcp:host=127.0.0.1,port=1"}) {
        EXPECT_DEATH(
            {
                qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
                m_bus.Ask(harmless, 0);
            },
            "Refusing to run")
            << address;
    }
}
