/*
 * Gives each collection test its own temporary home, settings and string table, and takes them
 * away afterwards. SetUp points HOME and the GlobalDef pointers at them before a test opens a
 * collection, and TearDown undoes both. The helpers read and write raw files, or turn the current
 * folder of a store into a short text for comparison.
 */
#include "CollectionsTestEnv.h"

#include "core/GlobalDef.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>

void CollectionsTest::SetUp()
{
    m_home = std::make_unique<TempHome>();
    // QStandardPaths finds the documents folder from HOME (XDG_CONFIG_HOME is temporary and
    // holds no user-dirs.dirs), so the real one is never touched.
    m_hadHome = qEnvironmentVariableIsSet("HOME");
    // qgetenv gives an empty array for an unset and for an empty HOME alike, so m_hadHome keeps
    // the two apart for TearDown.
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home->root()));
    m_home->writeFixtureCaption(QStringLiteral("ja"));
    m_home->writeFixtureCaption(QStringLiteral("en"));
    m_settings.InitInstance();
    GlobalDef::g_Settings = &m_settings;
    ASSERT_TRUE(m_strings.InitInstance());
    GlobalDef::g_StringTable = &m_strings;
}

void CollectionsTest::TearDown()
{
    // This switch outlives the fixture object, so a test that turned it on must not pass it to the
    // next one.
    platform::setAtomicWriteFailsBeforeRename(false);
    // Both pointers refer to members of this object, which gtest destroys after the test.
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
    m_home.reset();
    if (m_hadHome)
        qputenv("HOME", m_oldHome);
    else
        qunsetenv("HOME");
}

// A file that cannot be opened is reported but does not stop the test, which goes on with an empty
// array.
QByteArray CollectionsTest::fixture(const QString& name)
{
    QFile f(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/collections/fixtures/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// An unreadable file and an empty one both give an empty array, so existence has to be checked
// separately.
QByteArray CollectionsTest::readFile(const QString& p) const
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool CollectionsTest::writeFile(const QString& p, const QByteArray& bytes) const
{
    QFile f(p);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The store's Get_ takes the view index first and the param second.
QString CollectionsTest::view(CFolderItem& store)
{
    QStringList parts;
    QString folders;
    for (int v = 0; v < store.Get_FolderNum(); ++v)
        folders += QLatin1Char('[') + store.Get_(v, 0) + QLatin1Char(']');
    if (!folders.isEmpty())
        parts.append(folders);
    for (int v = store.Get_FolderNum(); v < store.Get_Num(); ++v)
        parts.append(store.Get_(v, 0));
    return parts.join(QLatin1Char(' '));
}

int CollectionsTest::vidxOf(CFolderItem& store, const QString& name)
{
    for (int v = 0; v < store.Get_Num(); ++v)
        if (store.Get_(v, 0) == name)
            return v;
    return -1;
}

void CollectionsTest::open(CFolderItem& store, const QString& file, int key, bool shared, int sort)
{
    store.InitInstance(path(file), 2, key, shared, sort, 0, QString());
}
