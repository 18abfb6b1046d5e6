#pragma once

#include "core/CStringTable.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private program folder for one test: FERLANE_HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR point into a temporary folder, the process-wide settings store starts empty,
// and the current folder is the program folder, as after start-up. Everything is put back
// when the object goes.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The program folder.
    QString path() const;
    // A path under the program folder ("\" or "/" separators).
    QString path(const QString& relative) const;
    // The root of the temporary tree (the program folder is one folder below it).
    QString root() const;

    bool writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;
    bool exists(const QString& relative) const;

    // A caption file for the language whose entry N reads "≪N≫", N from 9 to `last`
    // (the double angle brackets stand in for guillemets, which CP932 cannot hold).
    void writeFixtureCaption(const QString& lang = QStringLiteral("ja"), int last = CStringTable::kMaxEntries) const;
    // The same into the program folder `folder` (the test driver's own).
    static void writeFixtureCaptionInto(const QString& folder, const QString& lang, int last = CStringTable::kMaxEntries);

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
    QList<QPair<QByteArray, QByteArray>> m_savedEnv;
};

// The text a fixture caption gives for entry n.
QString fixtureString(int n);
