/*
 * Checks the registry stores, in which a key is named by a numeric root and a backslash path. The
 * ini-backed store is judged through its file: one IniRegistry writes and a second one on the same
 * path answers, so nothing the first holds in memory can make a check pass. The memory store
 * serves where only the rules for keys matter.
 */
#include "platform/Registry.h"

#include "tests/support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::IniRegistry;
using platform::RegistryValue;

namespace {
constexpr quint32 HKCR = 0x80000000u;
constexpr quint32 HKCU = 0x80000001u;
constexpr quint32 HKLM = 0x80000002u;
}  // namespace

TEST(RegistryStore, KeysAndTypedValuesSurviveTheFileExactly)
{
    TempHome home;
    const QString file = home.root() + QStringLiteral("/config/ferlane/registry.ini");
    struct Entry {
        quint32 root;
        QString path;
        QString name;
        RegistryValue value;
    };
    // Each entry carries something a line-based file could lose: an empty name, '=' and brackets
    // in a name, blanks at its ends, a literal percent sequence, empty data, and NUL, CR and LF
    // bytes. The lengths are given because a C string would stop at its first NUL; the 18 for the
    // command counts its 17 characters and the closing NUL.
    const QList<Entry> entries = {
        {HKCU, QStringLiteral("Software\\Skyfish\\FocusTalk\\3"), QStringLiteral("Braille-disp_ONOFF"), {4, QByteArray("\1\0\0\0", 4)}},
        {HKCR, QStringLiteral("http\\shell\\open\\command"), QString(), {1, QByteArray("\"/usr/bin/x\" \"%1\"", 18)}},
        {HKLM, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run"), QStringLiteral("@odd=[name];#"), {3, QByteArray("\0\xff\n\r", 4)}},
        {HKCU, QStringLiteral("日本語\\キー [x]"), QStringLiteral(" spaced "), {7, QByteArray("a\0b\0\0", 5)}},
        {HKCU, QStringLiteral("Empty\\Key"), QStringLiteral("%41"), {0, QByteArray()}},
    };
    {
        IniRegistry reg(file);
        for (const Entry& e : entries) {
            ASSERT_TRUE(reg.createKey(e.root, e.path));
            ASSERT_TRUE(reg.setValue(e.root, e.path, e.name, e.value));
        }
        ASSERT_TRUE(reg.createKey(HKCU, QStringLiteral("Only\\A\\Key")));
    }
    IniRegistry back(file);
    for (const Entry& e : entries) {
        const auto v = back.queryValue(e.root, e.path, e.name);
        ASSERT_TRUE(v.has_value()) << e.path.toStdString();
        EXPECT_EQ(v->type, e.value.type);
        EXPECT_EQ(v->data, e.value.data);
    }
    EXPECT_TRUE(back.keyExists(HKCU, QStringLiteral("only\\a\\KEY")));
    EXPECT_FALSE(back.keyExists(HKLM, QStringLiteral("Only")));
    EXPECT_FALSE(back.keyExists(0x80000005u, QString()));
    EXPECT_EQ(*back.subKeyNames(HKCU, QStringLiteral("Software\\Skyfish")), QStringList{QStringLiteral("FocusTalk")});
}

TEST(RegistryStore, DamagedFileIsKeptAsideBeforeItIsReplaced)
{
    TempHome home;
    const QString file = home.root() + QStringLiteral("/config/ferlane/registry.ini");
    ASSERT_TRUE(home.writeFile("../config/ferlane/registry.ini", "[HKEY_CURRENT_USER\\A]\nx=1:zz\n"));
    IniRegistry reg(file);
    // The header for A comes before the bad line, and still A is absent: a damaged file is not
    // taken in part.
    EXPECT_FALSE(reg.keyExists(HKCU, QStringLiteral("A")));
    ASSERT_TRUE(reg.createKey(HKCU, QStringLiteral("B")));
    QFile broken(file + QStringLiteral(".broken"));
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), QByteArray("[HKEY_CURRENT_USER\\A]\nx=1:zz\n"));
    IniRegistry back(file);
    EXPECT_TRUE(back.keyExists(HKCU, QStringLiteral("B")));
}

TEST(RegistryStore, DeletingFollowsTheNtRules)
{
    platform::MemoryRegistry reg;
    reg.createKey(HKCU, QStringLiteral("A\\B"));
    // B keeps A from being deleted; once B is gone A can go, and a second try finds nothing.
    EXPECT_FALSE(reg.deleteKey(HKCU, QStringLiteral("A")));
    EXPECT_TRUE(reg.deleteKey(HKCU, QStringLiteral("a\\b")));
    EXPECT_TRUE(reg.deleteKey(HKCU, QStringLiteral("A")));
    EXPECT_FALSE(reg.deleteKey(HKCU, QStringLiteral("A")));
    // Writing a value does not create its key, and a missing key gives no list at all rather than
    // an empty one.
    EXPECT_FALSE(reg.setValue(HKCU, QStringLiteral("Missing"), QStringLiteral("x"), {1, "a"}));
    EXPECT_FALSE(reg.valueNames(HKCU, QStringLiteral("Missing")).has_value());
}
