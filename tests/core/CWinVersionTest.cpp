/*
 * Feeds CWinVersion from two sources and compares what its getters return: the FERLANE_WINVER
 * environment variable, and a whole platform::WindowsVersion put in place through a testing hook.
 * Both sources are process-wide, so a test that sets one also takes it away again. The source has
 * to be in place before Initialize runs, because the getters are read after that.
 */
#include "core/CWinVersion.h"

#include "platform/WindowsVersion.h"

#include <gtest/gtest.h>

namespace {
// The destructor passes nullopt, so a table row's version is gone before the next row sets its
// own.
struct VersionOverride {
    explicit VersionOverride(const platform::WindowsVersion& v) { platform::setWindowsVersionForTesting(v); }
    ~VersionOverride() { platform::setWindowsVersionForTesting(std::nullopt); }
};
}  // namespace

TEST(CWinVersion, DefaultIsTheNtLineSixOne)
{
    // A value inherited from the shell would replace the 6.1 expected below.
    qunsetenv("FERLANE_WINVER");
    CWinVersion v;
    // Before Initialize the numbers are zero, yet the text already reads "Win3.1".
    EXPECT_EQ(v.Get_MajorVersion(), 0);
    EXPECT_EQ(v.Get_VersionInfo(), QStringLiteral("Win3.1 build.0 "));
    ASSERT_TRUE(v.Initialize());
    EXPECT_TRUE(v.IsNT());
    EXPECT_EQ(v.Get_MajorVersion(), 6);
    EXPECT_EQ(v.Get_MinorVersion(), 1);
    EXPECT_EQ(v.Get_VersionInfo(), QStringLiteral("WinNT6.1 build.7601 Service Pack 1"));
}

TEST(CWinVersion, EnvironmentOverrideForTests)
{
    struct Case {
        const char* env;
        int major;
        int minor;
        int build;
        int platform;
        const char* info;
    };
    // The space after the build number belongs to the text even when no service pack follows.
    // "junk" cannot be read as a version and gives the default, 6.1.7601.
    const Case cases[] = {
        {"5.1.2600", 5, 1, 2600, 2, "WinNT5.1 build.2600 "},
        {"4.10.2222", 4, 10, 2222, 1, "Win98 build.2222 "},
        {"4.0.950.1", 4, 0, 950, 1, "Win95 build.950 "},
        {"7.0.1", 7, 0, 1, 2, "WinNT7.0 build.1 "},
        {"junk", 6, 1, 7601, 2, "WinNT6.1 build.7601 Service Pack 1"},
    };
    for (const Case& c : cases) {
        qputenv("FERLANE_WINVER", c.env);
        CWinVersion v;
        v.Initialize();
        EXPECT_EQ(v.Get_MajorVersion(), c.major) << c.env;
        EXPECT_EQ(v.Get_MinorVersion(), c.minor) << c.env;
        EXPECT_EQ(v.Get_BuildNumber(), c.build) << c.env;
        EXPECT_EQ(v.Get_PlatformId(), c.platform) << c.env;
        EXPECT_EQ(v.Get_VersionInfo(), QString::fromUtf8(c.info)) << c.env;
    }
    qunsetenv("FERLANE_WINVER");
}

TEST(CWinVersion, DetailedVersionText)
{
    struct Case {
        int major, minor, platform;
        const char* csd;
        int spMajor, suite, product, shellMinor;
        bool is64;
        const char* expected;
    };
    // Some names need more than major and minor: 5.1 is Pro with suite 0x100 but Home with 0x300,
    // and 6.2 becomes Win8.1 or Win10 by shellMinor 3 or 10.
    const Case cases[] = {
        {5, 1, 2, "Service Pack 3", 3, 0x100, 0, 0, false, "WinXP-Pro(SP3) [32bit]"},
        {5, 1, 2, "", 0, 0x300, 0, 0, false, "WinXP-Home [32bit]"},
        {6, 1, 2, "Service Pack 1", 1, 0, 48, 0, true, "Win7 Professional(SP1) [64bit]"},
        {6, 0, 2, "", 0, 0, 3, 0, false, "WinVista HomePremium [32bit]"},
        {6, 2, 2, "", 0, 0, 4, 3, true, "Win8.1 Enterprise [64bit]"},
        {6, 2, 2, "", 0, 0, 4, 10, true, "Win10 Enterprise [64bit]"},
        {6, 4, 2, "", 0, 0, 500, 0, true, "Win?? Unknown [64bit]"},
        {4, 0, 1, "C", 0, 0, 0, 0, false, "Win95-OSR2"},
        {4, 0, 2, "", 0, 0, 0, 0, false, "WinNT4.0"},
        {4, 10, 1, " A ", 0, 0, 0, 0, false, "Win98SE"},
        {4, 90, 1, "", 0, 0, 0, 0, false, "WinME"},
        {3, 51, 2, "", 0, 0, 0, 0, false, "WinNT3.51"},
        {9, 0, 2, "", 0, 0, 0, 0, false, "Win??"},
    };
    for (const Case& c : cases) {
        platform::WindowsVersion w;
        w.major = c.major;
        w.minor = c.minor;
        w.platformId = c.platform;
        w.csdVersion = QString::fromUtf8(c.csd);
        w.servicePackMajor = c.spMajor;
        w.suiteMask = c.suite;
        w.productType = c.product;
        w.shellMinor = c.shellMinor;
        w.host64Bit = c.is64;
        VersionOverride o(w);
        CWinVersion v;
        v.Initialize();
        EXPECT_EQ(v.Get_VersionInfo2(), QString::fromUtf8(c.expected)) << c.expected;
    }
    // The word brings its own leading space, so it can be joined straight to a name such as
    // "Win7".
    EXPECT_EQ(CWinVersion::EditionWord(22), QStringLiteral(" StorageServer"));
    EXPECT_EQ(CWinVersion::EditionWord(0), QStringLiteral(" Unknown"));
}
