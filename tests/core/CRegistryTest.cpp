/*
 * Checks CRegistry's reading, writing, listing and deleting of registry values and its file
 * association keys. The fixture tests run on a MemoryRegistry, into which they put raw bytes and
 * from which they read them back, so both directions of the type conversion are checked against
 * exact data. The last test uses the registry kept in a file instead. A CRegistry is aimed at a
 * value by root key, section and value name before it is used. The registry behind it is one per
 * process, so tests that replace it also reset it.
 */
#include "core/CRegistry.h"

#include "platform/Registry.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Every test gets an empty in-memory registry.
class CRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<platform::MemoryRegistry>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. It
        // only borrows the fake and must not be used after TearDown.
        m_reg = fake.get();
        platform::setRegistry(std::move(fake));
    }
    void TearDown() override { platform::setRegistry(nullptr); }

    // Writes past CRegistry, so a read test does not depend on SetValue choosing the right type
    // and bytes.
    void store(const QString& path, const QString& name, quint32 type, const QByteArray& bytes)
    {
        m_reg->createKey(CRegistry::HKEY_CURRENT_USER, path);
        m_reg->setValue(CRegistry::HKEY_CURRENT_USER, path, name, {type, bytes});
    }
    // Only aims the object and creates nothing, so it can also point at a missing key. An empty
    // name means the key's default value.
    CRegistry at(const QString& path, const QString& name = QString())
    {
        CRegistry r;
        r.SetClassKey(CRegistry::HKEY_CURRENT_USER);
        r.SetSectionKey(path);
        r.SetValueKey(name);
        return r;
    }
    platform::MemoryRegistry* m_reg = nullptr;
};

}  // namespace

TEST_F(CRegistryTest, ReadsConvertByTheStoredType)
{
    const QString key = QStringLiteral("Software\\Skyfish\\FocusTalk\\3");
    struct Case {
        const char* what;
        quint32 type;
        QByteArray bytes;
        QVariant expected;
    };
    // Lengths are given explicitly because the data contains NULs: "abc" with 4 includes the
    // terminator. The DWORD bytes 02 01 00 00 are 2 + 1 * 256 = 258, and type 5 holds the same
    // number with the bytes reversed. The multi-string loses only its last NUL, so 5 bytes give 4
    // characters.
    const QList<Case> cases = {
        {"text with its NUL", 1, QByteArray("abc", 4), QStringLiteral("abc")},
        {"text of size 0", 1, QByteArray(), QString()},
        {"CP932 text", 1, QByteArray("\x93\xfa\x96\x7b\0", 5), QStringLiteral("日本")},
        {"multi-string keeps its NULs", 7, QByteArray("a\0b\0\0", 5), QString::fromUtf16(u"a\0b\0", 4)},
        {"DWORD", 4, QByteArray("\x02\x01\x00\x00", 4), 258},
        {"big-endian DWORD", 5, QByteArray("\x00\x00\x01\x02", 4), 258},
        {"negative DWORD", 4, QByteArray("\xff\xff\xff\xff", 4), -1},
        {"binary", 3, QByteArray("\x01\x02\x03\x04\x05", 5), QByteArray("\x01\x02\x03\x04\x05", 5)},
        {"unnamed type", 11, QByteArray("\x09", 1), QByteArray("\x09", 1)},
    };
    for (const Case& c : cases) {
        store(key, QStringLiteral("Braille-disp_ONOFF"), c.type, c.bytes);
        // Asks in lower case for a name stored in mixed case, since value names are matched
        // without regard to case.
        CRegistry r = at(key, QStringLiteral("braille-disp_onoff"));
        EXPECT_TRUE(r.KeyExists());
        const QVariant v = r.Value();
        EXPECT_EQ(v, c.expected) << c.what;
        // Comparing QVariants may convert between types, so the type is checked separately.
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.what;
        // Reading the value is what sets ValueType to the stored type, so this has to follow the
        // call to Value().
        EXPECT_EQ(r.ValueType(), static_cast<int>(c.type)) << c.what;
    }
}

TEST_F(CRegistryTest, MissingValueOrKeyGivesTheDefaultAndKeepsTheType)
{
    store(QStringLiteral("A"), QStringLiteral("x"), 1, QByteArray("1", 2));
    // Covers a missing name in an existing key and an existing name in a missing key; both must
    // behave alike.
    for (const auto& [path, name] : {std::pair{"A", "missing"}, std::pair{"No\\Such\\Key", "x"}}) {
        CRegistry r = at(QString::fromUtf8(path), QString::fromUtf8(name));
        // Set to a type other than the stored one, so that a failed read that altered the type
        // would show.
        r.SetValueType(CRegistry::REG_BINARY);
        EXPECT_FALSE(r.Value().isValid());
        r.SetDefault(QStringLiteral("fallback"));
        EXPECT_EQ(r.Value(), QVariant(QStringLiteral("fallback")));
        EXPECT_EQ(r.ValueType(), CRegistry::REG_BINARY);
    }
    EXPECT_FALSE(at(QStringLiteral("No\\Such\\Key")).KeyExists());
}

TEST_F(CRegistryTest, WritingChoosesTheStoredType)
{
    struct Case {
        const char* what;
        int valueType;
        QVariant value;
        std::optional<quint32> storedType;
        QByteArray storedBytes;
    };
    // Text is stored as type 2 only if it holds a name between percent signs; "50%" and "a%%b"
    // have none, and asking for type 2 does not change that. The byte counts include the
    // terminator: %HOME%\x has 8 characters and takes 9 bytes. A value that does not fit the
    // requested type is not converted, and nothing is written.
    const QList<Case> cases = {
        {"plain text", 1, QStringLiteral("50%"), 1, QByteArray("50%", 4)},
        {"percent signs side by side", 1, QStringLiteral("a%%b"), 1, QByteArray("a%%b", 5)},
        {"environment reference", 1, QStringLiteral("%HOME%\\x"), 2, QByteArray("%HOME%\\x", 9)},
        {"expand type without reference", 2, QStringLiteral("plain"), 1, QByteArray("plain", 6)},
        {"text as DWORD stores nothing", 4, QStringLiteral("12"), std::nullopt, {}},
        {"integer as DWORD", 4, 258, 4, QByteArray("\x02\x01\x00\x00", 4)},
        {"big-endian is stored as DWORD", 5, 258, 4, QByteArray("\x02\x01\x00\x00", 4)},
        {"bytes", 3, QByteArray("\x01\x02\x03\x04\x05", 5), 3, QByteArray("\x01\x02\x03\x04\x05", 5)},
        {"text as binary stores nothing", 3, QStringLiteral("x"), std::nullopt, {}},
        {"link type stores nothing", 6, QStringLiteral("x"), std::nullopt, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name for each case, or a value left by an earlier one would spoil the cases that
        // expect nothing stored.
        const QString name = QStringLiteral("v%1").arg(++n);
        CRegistry r = at(QStringLiteral("W\\Sub"), name);
        r.SetValueType(c.valueType);
        r.SetValue(c.value);
        // Looks in the fake itself, because reading through CRegistry would convert the data and
        // hide the stored type and bytes.
        const auto stored = m_reg->queryValue(CRegistry::HKEY_CURRENT_USER, QStringLiteral("W\\Sub"), name);
        ASSERT_EQ(stored.has_value(), c.storedType.has_value()) << c.what;
        if (stored) {
            EXPECT_EQ(stored->type, *c.storedType) << c.what;
            EXPECT_EQ(stored->data, c.storedBytes) << c.what;
        }
    }
}

TEST_F(CRegistryTest, ExpandedTextReadsWithTheEnvironment)
{
    qputenv("FERLANE_REG_TEST", "/opt/x");
    // The text has 37 characters, and the 38th byte is its NUL. Unknown variables stay in the
    // result as written, percent signs included.
    store(QStringLiteral("E"), QStringLiteral("p"), 2, QByteArray("%FERLANE_REG_TEST%/bin %NOPE_NOT_SET%", 38));
    EXPECT_EQ(at(QStringLiteral("E"), QStringLiteral("p")).Value().toString(),
              QStringLiteral("/opt/x/bin %NOPE_NOT_SET%"));
    // The environment belongs to the whole process, so the variable must not outlive the test.
    qunsetenv("FERLANE_REG_TEST");
}

TEST_F(CRegistryTest, EnumeratesValuesAndSubKeysFromIndexOne)
{
    CRegistry key = at(QStringLiteral("Run"));
    ASSERT_TRUE(key.CreateKey());
    QStringList names;
    int count = -1;
    EXPECT_TRUE(key.EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.isEmpty());

    store(QStringLiteral("Run"), QString(), 1, QByteArray("default", 8));
    store(QStringLiteral("Run"), QStringLiteral("Ferlane"), 1, QByteArray("x", 2));
    EXPECT_TRUE(key.EnumerateValues(names, count));
    EXPECT_EQ(count, 2);
    // The first empty string only fills index 0; the second is the name of the default value. The
    // list is therefore one longer than count.
    EXPECT_EQ(names, (QStringList{QString(), QString(), QStringLiteral("Ferlane")}));

    // A missing key also gives true with a count of 0, just like an empty one. KeyExists is the
    // way to tell them apart.
    EXPECT_TRUE(at(QStringLiteral("Missing")).EnumerateValues(names, count));
    EXPECT_EQ(count, 0);

    at(QStringLiteral("Run\\A")).CreateKey();
    at(QStringLiteral("Run\\B")).CreateKey();
    EXPECT_TRUE(key.EnumerateSections(names, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B")}));

    // A key with sub-keys is not deleted; values and empty keys are.
    EXPECT_FALSE(key.DeleteKey());
    EXPECT_TRUE(at(QStringLiteral("Run\\A")).DeleteKey());
    EXPECT_TRUE(at(QStringLiteral("Run"), QStringLiteral("ferlane")).DeleteValue());
    // The value went with the call before, and deleting something that is not there returns false.
    EXPECT_FALSE(at(QStringLiteral("Run"), QStringLiteral("ferlane")).DeleteValue());
    EXPECT_FALSE(at(QStringLiteral("Nope"), QStringLiteral("x")).DeleteValue());
}

TEST_F(CRegistryTest, FileAssociationWritesItsKeys)
{
    CRegistry r;
    // The path comes with spaces and quotes, which are stripped before the commands quote it
    // again. Empty menu texts get defaults such as "&Open". The flags true, false, true ask for
    // print and add but not for new, and icon index -1 means no DefaultIcon key.
    r.CreateEXEAssociation(QStringLiteral("  \"/opt/ferlane/ferlane\" "), QStringLiteral("Ferlane.Module"),
                           QStringLiteral("Search module"), QStringLiteral("fl"), QString(), true,
                           QString(), false, QString(), true, QString(), -1);
    auto read = [&](const QString& path) {
        CRegistry q;
        q.SetClassKey(CRegistry::HKEY_CLASSES_ROOT);
        q.SetSectionKey(path);
        // A missing key would read as empty text, the same as a key with an empty default, so
        // existence is asked first.
        return q.KeyExists() ? q.Value().toString() : QStringLiteral("<none>");
    };
    EXPECT_EQ(read(QStringLiteral(".fl")), QStringLiteral("Ferlane.Module"));
    EXPECT_EQ(read(QStringLiteral("Ferlane.Module")), QStringLiteral("Search module"));
    EXPECT_EQ(read(QStringLiteral("Ferlane.Module\\shell\\open")), QStringLiteral("&Open"));
    EXPECT_EQ(read(QStringLiteral("Ferlane.Module\\shell\\open\\command")),
              QStringLiteral("\"/opt/ferlane/ferlane\" \"%1\""));
    EXPECT_EQ(read(QStringLiteral("Ferlane.Module\\shell\\print\\command")),
              QStringLiteral("\"/opt/ferlane/ferlane\" /p \"%1\""));
    EXPECT_EQ(read(QStringLiteral("Ferlane.Module\\shell\\add")), QStringLiteral("&Install fl"));
    EXPECT_EQ(read(QStringLiteral("Ferlane.Module\\shell\\new")), QStringLiteral("<none>"));
    EXPECT_EQ(read(QStringLiteral("Ferlane.Module\\DefaultIcon")), QStringLiteral("<none>"));

    // Index 0 is a real icon, unlike -1, and is written after the quoted path.
    r.CreateEXEAssociation(QStringLiteral("/opt/f"), QStringLiteral("C2"), QString(), QStringLiteral("c2"),
                           QString(), false, QString(), false, QString(), false, QString(), 0);
    EXPECT_EQ(read(QStringLiteral("C2\\DefaultIcon")), QStringLiteral("\"/opt/f\",0"));

    // Four elements are no list of triples: nothing is written.
    r.CreateAdditionalEXEAssociations(QStringLiteral("C2"), {QStringLiteral("edit"), QStringLiteral("&Edit"),
                                                             QStringLiteral("ed %1"), QStringLiteral("x")});
    EXPECT_EQ(read(QStringLiteral("C2\\shell\\edit")), QStringLiteral("<none>"));
    // One triple is verb, menu text and command. The command is stored as given, with no program
    // path or quotes added.
    r.CreateAdditionalEXEAssociations(QStringLiteral("C2"), {QStringLiteral("edit"), QStringLiteral("&Edit"),
                                                             QStringLiteral("ed %1")});
    EXPECT_EQ(read(QStringLiteral("C2\\shell\\edit")), QStringLiteral("&Edit"));
    EXPECT_EQ(read(QStringLiteral("C2\\shell\\edit\\command")), QStringLiteral("ed %1"));
}

TEST(CRegistryFile, ValuesLiveInRegistryIniUnderTheUsersConfiguration)
{
    TempHome home;
    // Drops any registry already in use, so that the next access opens the file under the
    // temporary home. It must therefore come after TempHome.
    platform::setRegistry(nullptr);
    {
        CRegistry w;
        w.SetClassKey(CRegistry::HKEY_CURRENT_USER);
        w.SetSectionKey(QStringLiteral("Software\\Ferlane"));
        w.SetValueKey(QStringLiteral("Count"));
        w.SetValueType(CRegistry::REG_DWORD);
        w.SetValue(7);
    }
    EXPECT_TRUE(home.exists("../config/ferlane/registry.ini"));
    platform::setRegistry(nullptr);  // read back from the file
    CRegistry r;
    // Section and value are asked for in lower case, so names must match without regard to case
    // after a trip through the file too.
    r.SetClassKey(CRegistry::HKEY_CURRENT_USER);
    r.SetSectionKey(QStringLiteral("software\\ferlane"));
    r.SetValueKey(QStringLiteral("count"));
    EXPECT_EQ(r.Value(), QVariant(7));
    // Lets go of the file's registry while the temporary home still exists, so that later tests
    // don't go on with its contents.
    platform::setRegistry(nullptr);
}
