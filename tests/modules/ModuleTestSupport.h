#pragma once

#include "tests/support/TempHome.h"
#include "core/HostServices.h"
#include "modules/CModuleParam.h"

#include <QString>
#include <QStringList>

// A module fixture's bytes exactly as kept in tests/modules/fixtures.
QByteArray fixtureBytes(const QString& name);

// Places a fixture into the program folder's module folder and gives the full path the search
// engine would build for it.
QString placeFixture(const TempHome& home, const QString& name);

// Writes the lines as a module file (CP932, CR LF) into the module folder; gives its path.
QString placeModule(const TempHome& home, const QStringList& lines,
                    const QString& name = QStringLiteral("fl_test.pr1"));

// The message boxes the module check shows, in order.
class RecordingHost : public WindowlessHost {
public:
    RecordingHost();
    ~RecordingHost() override;
    void ShowMessage(const QString& text) override { messages.append(text); }
    QStringList messages;
};

// A page of a module: one [Input] header, then the given lines.
QStringList inputPage(const QStringList& lines);
