/*
 * Drives the bridge library through dlopen and dlsym and checks how it finds, loads, calls and
 * frees ktosusr.dll. Each test points LD_LIBRARY_PATH or PATH at a folder, calls the bridge, then
 * compares return values, captured stdout and the call log of the fake library. The helpers reach
 * the very copy of the fake that the bridge loaded, so they work only while it is in memory. The
 * bridge stays loaded between tests in one process, which is why the fixture starts each with
 * KtosEnd.
 */
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

// The bridge as a host process sees it: loaded by path, its exports bound by name.
struct Bridge {
    // RTLD_LOCAL keeps the bridge's exports out of the global symbol scope; the fake exports some
    // of the same names.
    void* handle = dlopen(PRADLIX_PATH, RTLD_NOW | RTLD_LOCAL);
    // Fn must match the export's real signature, as dlsym checks no types; a missing name gives
    // null, and calling that would crash.
    template <typename Fn>
    Fn fn(const char* name) const
    {
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
    int32_t initialize() const { return fn<int32_t (*)()>("KtosInitialize")(); }
    int32_t status() const { return fn<int32_t (*)()>("KtosStatus")(); }
    int32_t get(int32_t a, int32_t b, int32_t c) const
    {
        return fn<int32_t (*)(int32_t, int32_t, int32_t)>("KtosGetStatus")(a, b, c);
    }
    int32_t set(int32_t a, int32_t b, int32_t c) const
    {
        return fn<int32_t (*)(int32_t, int32_t, int32_t)>("KtosSetStatus")(a, b, c);
    }
    int32_t end() const { return fn<int32_t (*)()>("KtosEnd")(); }
};

std::string fakePath(const char* folder)
{
    return std::string(folder) + "/ktosusr.dll";
}

// The fake's own record of the calls it received; "" when it is not loaded.
std::string fakeLog(const char* folder)
{
    // RTLD_NOLOAD never loads the fake itself, but on success it adds a reference. Without the
    // matching dlclose the library would stay in memory after the bridge frees it, and the unload
    // checks would fail.
    void* fake = dlopen(fakePath(folder).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!fake)
        return {};
    // Copied before dlclose, because the buffer lives inside the fake.
    const std::string log = reinterpret_cast<const char* (*)()>(dlsym(fake, "FakeKtos_Log"))();
    dlclose(fake);
    return log;
}

// Sets what KtosStatus returns (status) and what both KtosGetStatus and KtosSetStatus return
// (value). Call it after the bridge has loaded the fake; before that the assertion fails, which
// leaves this helper but not the calling test.
void fakeAnswers(const char* folder, int32_t status, int32_t value)
{
    void* fake = dlopen(fakePath(folder).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(fake, nullptr);
    reinterpret_cast<void (*)(int32_t, int32_t)>(dlsym(fake, "FakeKtos_Answer"))(status, value);
    dlclose(fake);
}

bool fakeLoaded(const char* folder)
{
    void* fake = dlopen(fakePath(folder).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (fake)
        dlclose(fake);
    return fake != nullptr;
}

class PradlixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(bridge.handle, nullptr) << dlerror();
        // Lets go of a library the previous test loaded, so that a fresh load starts with an empty
        // log and the answers 1 and 0. The result is not checked: before the first test there is
        // nothing to free.
        bridge.end();
    }
    Bridge bridge;
};

TEST_F(PradlixTest, ExportsItsFiveNames)
{
    for (const char* name : {"KtosEnd", "KtosGetStatus", "KtosInitialize", "KtosSetStatus", "KtosStatus"})
        EXPECT_NE(dlsym(bridge.handle, name), nullptr) << name;
}

TEST_F(PradlixTest, StatusBeforeInitializeLoadsTheLibraryFirst)
{
    // The system loader reads LD_LIBRARY_PATH at process start, so a change made here counts only
    // because the bridge looks at the variable itself.
    ScopedEnv path("LD_LIBRARY_PATH", FAKE_KTOS_COMPLETE_DIR);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bridge.status(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // One line only: loading the library makes no recorded call of its own.
    EXPECT_EQ(fakeLog(FAKE_KTOS_COMPLETE_DIR), "KtosStatus()\n");
}

TEST_F(PradlixTest, ValuesPassThroughUnchangedInOrder)
{
    ScopedEnv path("LD_LIBRARY_PATH", FAKE_KTOS_COMPLETE_DIR);
    ASSERT_EQ(bridge.initialize(), 1);
    // The lowest int32 value is written as a subtraction because 2147483648 does not fit an int
    // literal. Negative and extreme values would show any clamping or narrowing on the way.
    fakeAnswers(FAKE_KTOS_COMPLETE_DIR, -7, -2147483647 - 1);
    EXPECT_EQ(bridge.get(30, 0, 0), -2147483647 - 1);
    EXPECT_EQ(bridge.set(30, 3, -5), -2147483647 - 1);
    EXPECT_EQ(bridge.status(), -7);
    EXPECT_EQ(fakeLog(FAKE_KTOS_COMPLETE_DIR),
              "KtosGetStatus(30,0,0)\nKtosSetStatus(30,3,-5)\nKtosStatus()\n");
}

TEST_F(PradlixTest, AbsentLibraryGivesZeroAndSaysSoAtEveryCall)
{
    ScopedEnv path("LD_LIBRARY_PATH", "/nonexistent");
    testing::internal::CaptureStdout();
    EXPECT_EQ(bridge.initialize(), 0);
    EXPECT_EQ(bridge.status(), 0);
    EXPECT_EQ(bridge.get(30, 0, 0), 0);
    EXPECT_EQ(bridge.set(30, 3, 0), 0);
    // One message for each of the four calls: a failed load is tried again every time, not
    // remembered.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string() +
                                                          "can't load ktosusr.dll\n"
                                                          "can't load ktosusr.dll\n"
                                                          "can't load ktosusr.dll\n"
                                                          "can't load ktosusr.dll\n");
}

TEST_F(PradlixTest, LibraryInTheCurrentFolderIsNotLoaded)
{
    ScopedEnv path("LD_LIBRARY_PATH", "");
    // Empty PATH entries traditionally mean the current folder, so this names it three times,
    // twice by emptiness and once by the dot.
    ScopedEnv pathVar("PATH", "::.");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(FAKE_KTOS_COMPLETE_DIR), 0);
    testing::internal::CaptureStdout();
    // Results are kept and checked only after the folder is restored, so a failure cannot leave
    // later tests running in the fake's folder.
    const int32_t result = bridge.initialize();
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(said, "can't load ktosusr.dll\n");
}

// A ktosusr.dll in a PATH folder, or in an LD_LIBRARY_PATH folder that others can write into,
// is never loaded: its constructor would run inside the program.
TEST_F(PradlixTest, ALibraryWhereOthersCanPutItNeverRuns)
{
    const struct {
        const char* what;
        bool onPath;  // else on LD_LIBRARY_PATH
        mode_t folderMode;
    } cases[] = {
        {"a PATH folder of the user's", true, 0700},
        {"a group-writable LD_LIBRARY_PATH folder", false, 0770},
        {"a world-writable LD_LIBRARY_PATH folder", false, 0777},
        {"a sticky world-writable LD_LIBRARY_PATH folder", false, 01777},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so a marker from one case cannot count against the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("lib"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MARKER_LIBRARY), folder + QStringLiteral("/ktosusr.dll")));
        // mkdir's mode is subject to the umask; chmod sets the exact bits the case is about.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        const QString marker = dir.filePath(QStringLiteral("marker"));
        ScopedEnv markerVar("FERLANE_TEST_MARKER", QFile::encodeName(marker));
        ScopedEnv path("PATH", c.onPath ? QFile::encodeName(folder) : QByteArray("/usr/bin:/bin"));
        // The place not under test holds no copy, so only the folder of the case could supply the
        // library.
        ScopedEnv libraryPath("LD_LIBRARY_PATH", c.onPath ? QByteArray("/nonexistent") : QFile::encodeName(folder));
        testing::internal::CaptureStdout();
        EXPECT_EQ(bridge.initialize(), 0) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't load ktosusr.dll\n") << c.what;
        // The return value alone would not prove this: the marker library exports none of the Ktos
        // functions, so it could run its constructor and still give 0. The file shows whether it
        // ran.
        EXPECT_FALSE(QFileInfo::exists(marker)) << c.what;
    }
}

TEST_F(PradlixTest, MissingSetStatusLeavesTheOthersForwarding)
{
    ScopedEnv path("LD_LIBRARY_PATH", FAKE_KTOS_PARTIAL_DIR);
    testing::internal::CaptureStdout();
    // 0 here means incomplete, not absent: the library stays loaded and the functions it does have
    // are forwarded.
    EXPECT_EQ(bridge.initialize(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't get func pointer. (KtosSetStatus)\n");
    fakeAnswers(FAKE_KTOS_PARTIAL_DIR, 4, 3);
    EXPECT_EQ(bridge.status(), 4);
    EXPECT_EQ(bridge.get(30, 0, 0), 3);
    // 0 comes from the bridge; a forwarded call would have returned 3 and left a line in the log.
    EXPECT_EQ(bridge.set(30, 1, 0), 0);
    EXPECT_EQ(fakeLog(FAKE_KTOS_PARTIAL_DIR), "KtosStatus()\nKtosGetStatus(30,0,0)\n");
}

TEST_F(PradlixTest, AFunctionMissingFromANewLoadIsNotCalledThroughTheLibraryFreedBefore)
{
    {
        ScopedEnv path("LD_LIBRARY_PATH", FAKE_KTOS_COMPLETE_DIR);
        ASSERT_EQ(bridge.initialize(), 1);
        EXPECT_NE(bridge.end(), 0);
        // The rest proves something only if the first library is really gone, since a kept
        // KtosSetStatus pointer would then lead into unmapped memory.
        ASSERT_FALSE(fakeLoaded(FAKE_KTOS_COMPLETE_DIR));
    }
    ScopedEnv path("LD_LIBRARY_PATH", FAKE_KTOS_PARTIAL_DIR);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bridge.initialize(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't get func pointer. (KtosSetStatus)\n");
    fakeAnswers(FAKE_KTOS_PARTIAL_DIR, 4, 3);
    // Called first after the second load, so a pointer left from the complete library would show
    // here.
    EXPECT_EQ(bridge.set(30, 1, 0), 0);
    EXPECT_EQ(bridge.get(30, 0, 0), 3);
    EXPECT_EQ(fakeLog(FAKE_KTOS_PARTIAL_DIR), "KtosGetStatus(30,0,0)\n");
}

TEST_F(PradlixTest, EndFreesOnceAndTheNextCallLoadsAgain)
{
    ScopedEnv path("LD_LIBRARY_PATH", FAKE_KTOS_COMPLETE_DIR);
    ASSERT_EQ(bridge.initialize(), 1);
    EXPECT_NE(bridge.end(), 0);
    // Nonzero means something was freed, 0 that nothing was held.
    EXPECT_EQ(bridge.end(), 0);
    EXPECT_FALSE(fakeLoaded(FAKE_KTOS_COMPLETE_DIR));
    EXPECT_EQ(bridge.status(), 1);
    EXPECT_TRUE(fakeLoaded(FAKE_KTOS_COMPLETE_DIR));
}

// A second initialize takes another hold on the library, and one end gives back only one. The
// library therefore stays in memory, while the second end returns 0.
TEST_F(PradlixTest, TwoInitializesAndOneEndLeaveTheLibraryLoaded)
{
    ScopedEnv path("LD_LIBRARY_PATH", FAKE_KTOS_COMPLETE_DIR);
    ASSERT_EQ(bridge.initialize(), 1);
    ASSERT_EQ(bridge.initialize(), 1);
    EXPECT_NE(bridge.end(), 0);
    EXPECT_TRUE(fakeLoaded(FAKE_KTOS_COMPLETE_DIR));
    EXPECT_EQ(bridge.end(), 0);
}

}  // namespace
