#pragma once

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/HostServices.h"
#include "tests/support/RecordingSpeech.h"
#include "tests/support/TempHome.h"
#include "web/CMessageData.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}


// A private program folder with the shipped captions of one interface language, the
// program's settings and string table in place, and recorded speech.
class PageEnvironment {
public:
    explicit PageEnvironment(const QString& lang = QStringLiteral("ja"));
    ~PageEnvironment();

    void setSetting(int n, const QString& value) { settings.Set_(n, value); }

    TempHome home;
    CSettings settings;
    CStringTable strings;
    RecordingSpeech speech;

private:
    QByteArray m_oldLcAll;
    bool m_hadLcAll = false;
};

// One built line, for comparisons.
struct BuiltLine {
    int type = 0;
    bool paragraph = false;
    QString display;
    QString reading;
};

// Builds a document and returns its lines 1..N (index 0 unused).
QList<BuiltLine> buildLines(CMessageData& doc, const QString& title, const QString& text,
                            bool isHtml, const QString& url = QStringLiteral("http://example.test/dir/page.html"));
// The lines of a built document.
QList<BuiltLine> linesOf(CMessageData& doc);
// Display forms of lines 2..N joined by "|" with CR LF removed, for compact checks.
QString bodyOf(const QList<BuiltLine>& lines);
// The fixture file's bytes.
QByteArray fixtureBytes(const QString& name);
QString fixturePath(const QString& name);
