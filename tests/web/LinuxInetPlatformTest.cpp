/*
 * Feeds LinuxInetPlatform made-up interface flags through an overridden InterfaceFlags() and
 * checks the connection state it derives, then checks that the real system's list holds a loopback
 * interface.
 */
#include "web/LinuxInetPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <net/if.h>

namespace {

// This machine with the given interfaces' flags.
class MachineWith : public LinuxInetPlatform {
public:
    explicit MachineWith(QList<unsigned> flags) : m_flags(std::move(flags)) {}

protected:
    QList<unsigned> InterfaceFlags() const override { return m_flags; }

private:
    QList<unsigned> m_flags;
};

// All three bits belong together: the last test looks for an interface that has each of them set.
constexpr unsigned kLoopback = IFF_LOOPBACK | IFF_UP | IFF_RUNNING;

}  // namespace

TEST(LinuxInetPlatform, OnlyAnInterfaceOtherThanLoopbackThatIsUpAndRunningIsALan)
{
    // An interface other than loopback is enough for kConfigured, even when it is down; kLan also
    // needs both IFF_UP and IFF_RUNNING.
    const struct {
        const char* what;
        QList<unsigned> flags;
        bool configured;
        bool lan;
    } cases[] = {
        {"no interface", {}, false, false},
        {"loopback only", {kLoopback, kLoopback}, false, false},
        {"a cable pulled out", {kLoopback, IFF_UP | IFF_BROADCAST}, true, false},
        {"an interface switched off", {kLoopback, IFF_RUNNING}, true, false},
        {"an interface up and running", {kLoopback, IFF_UP | IFF_RUNNING | IFF_BROADCAST}, true, true},
    };
    for (const auto& c : cases) {
        MachineWith machine(c.flags);
        // With -1 each bit is set, so a call that left the flags alone would fail the rows that
        // expect a bit to be clear.
        int flags = -1;
        EXPECT_EQ(machine.Get_ConnectedState(flags), c.lan) << c.what;
        EXPECT_EQ(machine.Is_EthernetOperational(), c.lan) << c.what;
        EXPECT_EQ((flags & InetPlatform::kConfigured) != 0, c.configured) << c.what;
        EXPECT_EQ((flags & InetPlatform::kLan) != 0, c.lan) << c.what;
    }
}

TEST(LinuxInetPlatform, TheSystemListsItsLoopbackInterface)
{
    const QList<unsigned> flags = LinuxInetPlatform::SystemInterfaceFlags();
    EXPECT_TRUE(std::any_of(flags.begin(), flags.end(), [](unsigned f) { return (f & kLoopback) == kLoopback; }));
}
