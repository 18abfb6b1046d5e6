/*
 * Sets up the globals the page model runs on and gives tests short ways to load a module and read
 * results. The constructor writes the caption files before starting settings and table, then
 * publishes its own members through GlobalDef. Tests call load() before atPage(), and read options
 * only after that.
 */
#include "SearchUiFixture.h"

#include "core/GlobalDef.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSession.h"
#include "textentry/mSpeakTextBox.h"

SearchUiTest::SearchUiTest()
{
    rig.home.writeFixtureCaption(QStringLiteral("ja"));
    rig.home.writeFixtureCaption(QStringLiteral("en"));
    settings.InitInstance();
    table.InitInstance();
    GlobalDef::g_Settings = &settings;
    GlobalDef::g_StringTable = &table;
    GlobalDef::g_Speech = &speech;
    GlobalDef::g_LineEditResult.clear();
    mSpeakTextBox::Init_SpeakTextBox();
}

SearchUiTest::~SearchUiTest()
{
    // Text entry shuts down while the globals are still set. They are cleared here because the
    // members they point to are destroyed right after this body.
    mSpeakTextBox::Exit_SpeakTextBox();
    GlobalDef::g_Speech = nullptr;
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
    GlobalDef::g_LineEditResult.clear();
}

bool SearchUiTest::load(const QStringList& inputLines)
{
    QStringList body = inputLines;
    body += {QStringLiteral("[Result]"), QStringLiteral("Hit=<ul class=\"hits\">"),
             QStringLiteral("StartEnd=<ul class=\"hits\">,</ul>"), QStringLiteral("Delimiter=<li>")};
    return rig.loadText(moduleText(body, QStringLiteral("Ui")), QStringLiteral("fl_ui.pr1"));
}

void SearchUiTest::atPage(int page)
{
    rig.search.m_session->InitInstance(rig.search.m_param.get(), &rig.hform);
    rig.search.m_session->Set_InputIdx(page);
}

QString SearchUiTest::option(const QString& name) const
{
    return rig.search.m_session->Get_OptionValue(name);
}

bool SearchUiTest::hasOption(const QString& name) const
{
    for (const auto& o : rig.search.m_session->Options()) {
        if (o.name == name)
            return true;
    }
    return false;
}

QString SearchUiTest::remembered(int page, const QString& name) const
{
    return platform::settingsStore().getSetting(QStringLiteral("ferlane"),
                                                CSearchSession::defaultOptionSection(QStringLiteral("fl_ui.pr1"), page),
                                                name, QStringLiteral("<none>"));
}

QStringList SearchUiTest::spoken()
{
    QStringList out;
    // Keeps what follows the first tab: "0\tcats" becomes "cats", and a line without a tab becomes
    // empty.
    for (const QString& line : speech.spoken)
        out.append(line.section(QLatin1Char('\t'), 1));
    speech.spoken.clear();
    return out;
}
