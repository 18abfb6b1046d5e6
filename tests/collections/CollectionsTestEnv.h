#pragma once

#include "collections/CFolderItem.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A private program folder, HOME and Favorites folder, the settings and a fixture string
// table whose entry N reads "≪N≫".
class CollectionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fixture file of tests/collections/fixtures.
    static QByteArray fixture(const QString& name);
    QByteArray readFile(const QString& path) const;
    bool writeFile(const QString& path, const QByteArray& bytes) const;
    QString path(const QString& relative) const { return m_home->path(relative); }
    QString root() const { return m_home->root(); }

    // The current view in one line: folders in brackets, then items by param 0, e.g.
    // "[News][Old] apple banana".
    static QString view(CFolderItem& store);
    // The view index of the first entry whose name (param 0) is `name`; -1 when none.
    static int vidxOf(CFolderItem& store, const QString& name);
    // A store of two params on a new file in the program folder.
    void open(CFolderItem& store, const QString& file = QStringLiteral("store.ini"), int key = 0,
              bool shared = false, int sort = 0);

    std::unique_ptr<TempHome> m_home;
    CSettings m_settings;
    CStringTable m_strings;

private:
    QByteArray m_oldHome;
    bool m_hadHome = false;
};
