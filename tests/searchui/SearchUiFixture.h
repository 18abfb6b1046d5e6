#pragma once

#include "../search/SearchTestSupport.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "tests/support/RecordingSpeech.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A search rig with fixture captions ("≪N≫"), settings, the recording speech and the text
// entry started, for the input dialog and its page model.
class SearchUiTest : public ::testing::Test {
protected:
    SearchUiTest();
    ~SearchUiTest() override;

    // Loads a module of the given [Input] lines (and a result section) as fl_ui.pr1.
    bool load(const QStringList& inputLines);
    // Points the session at a page as the search run does before it opens the dialog.
    void atPage(int page);
    QString option(const QString& name) const;
    bool hasOption(const QString& name) const;
    QString remembered(int page, const QString& name) const;
    QStringList spoken();
    static QString e(int n) { return fixtureString(n); }

    SearchRig rig;
    CSettings settings;
    CStringTable table;
    RecordingSpeech speech;
};
