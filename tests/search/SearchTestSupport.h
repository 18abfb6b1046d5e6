#pragma once

#include "tests/support/FixtureWebServer.h"
#include "RecordingHttp.h"
#include "tests/support/TempHome.h"

#include "core/DebugLog.h"
#include "core/VbRegExp.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearch.h"
#include "tests/support/ScriptedInputDialog.h"
#include "search/WebAdapters.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CHttp.h"

#include <QString>
#include <QStringList>

#include <memory>

// A module fixture of tests/search/fixtures (UTF-8) as text, "@PORT@" not yet replaced.
QString searchFixtureText(const QString& name);
// Writes module text into "param" of the program folder as CP932 with CR LF; gives its path.
QString placeSearchModule(const TempHome& home, const QString& text, const QString& name);

// Records the windows' side of a search.
class RecordingSearchHost : public HeadlessSearchHost {
public:
    void Open_Dlg() override { events.append(QStringLiteral("open")); }
    void Close_Dlg() override { events.append(QStringLiteral("close")); }
    void PlaySoundSync(const QString& file) override { events.append(QStringLiteral("sound ") + file); }
    void Speak(const QString& text) override { events.append(QStringLiteral("speak ") + text); }
    QStringList events;
};

// Everything one search needs: a private program folder with logging on, the fixture server
// serving tests/search/fixtures/www, the web layer's HTTP client (recorded), scanner and decoder,
// a form analyser, the search run and a scripted input dialog.
class SearchRig {
public:
    SearchRig();
    ~SearchRig();

    // Places the fixture module (or the given text) and loads it into the search run.
    bool load(const QString& fixture);
    bool loadText(const QString& text, const QString& name = QStringLiteral("fl_test.pr1"));
    int run(QString* error = nullptr, bool back = false);
    QStringList autotest() const;
    QString url(const QString& path) const { return web.url(path); }
    QString modulePath() const { return m_path; }

    TempHome home;
    FixtureWebServer web;
    CHttp chttp;
    CHttpSearchAdapter httpAdapter{chttp};
    RecordingHttp http{httpAdapter};
    CCharRef chref;
    CHtmlTag2 tag;
    CCharRefSearchAdapter chrefAdapter{chref};
    CHtmlTag2SearchAdapter tagAdapter{tag};
    VbRegExp reg;
    CHtmlFormAnalizer hform;
    CSearch search;
    ScriptedInputDialog dialog;
    RecordingSearchHost host;
    DebugLog log;

private:
    QString m_path;
};

// A module made of the lines given, with a valid header, for tests that care about one part.
QString moduleText(const QStringList& body, const QString& name = QStringLiteral("Test"));
