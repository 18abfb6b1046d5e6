// The checks a module must pass, their order and how a rejected module is reported.
#include "ModuleTestSupport.h"

#include "core/GlobalDef.h"

#include <gtest/gtest.h>

namespace {

// Debug mode on for one test, so every rejection shows its message.
struct DebugMode {
    DebugMode() { GlobalDef::g_DebugMode = true; }
    // The destructor also runs when an ASSERT leaves the test early, so the global flag cannot
    // leak into the next test. It sets false and does not restore an earlier value, so these
    // objects must not be nested.
    ~DebugMode() { GlobalDef::g_DebugMode = false; }
};

// The message is the complete expected text, with the module's name Check and its section in it.
struct FaultCase {
    const char* fixture;
    QString message;
};

// Each fixture is refused with its message in the interface language `lang`; the module
// without a name is named by its path, followed by `noName`.
void expectMessages(const QString& lang, const QList<FaultCase>& cases, const QString& noName)
{
    TempHome home;
    DebugMode debug;
    RecordingHost host(lang);
    for (const auto& c : cases) {
        // One host serves the whole list, so it is emptied before each load; otherwise the second
        // fixture would find the first one's message as well.
        host.messages.clear();
        CModuleParam m;
        EXPECT_FALSE(m.InitInstance(placeFixture(home, QString::fromLatin1(c.fixture)))) << c.fixture;
        // Comparing the whole list checks two things at once: the wording, and that a faulty
        // module shows exactly one message.
        EXPECT_EQ(host.messages, QStringList{c.message}) << c.fixture;
    }
    host.messages.clear();
    CModuleParam m;
    // The path serves twice, as the file to load and as the start of the expected message.
    const QString path = placeFixture(home, QStringLiteral("fl_bad01_no_name.pr1"));
    EXPECT_FALSE(m.InitInstance(path));
    EXPECT_EQ(host.messages, QStringList{path + noName});
}

TEST(ModuleValidation, EachFaultHasItsOwnMessage)
{
    // Numbers in the messages count from 1 within their kind: 2番目のRegSelect is the second
    // RegSelect of the page. The wording separates a pattern that does not compile, 文法エラー, from
    // something left out, 記述漏れ or 未記入, and Hit can fail in both ways. In the two Submit rows the
    // page number differs: the fault lies on page 1 in one and on page 2 in the other.
    const QList<FaultCase> cases{
        {"fl_bad02_no_input.pr1", QStringLiteral("CheckモジュールにInputセクションがありません。")},
        {"fl_bad03_1_input_url.pr1", QStringLiteral("Checkモジュールの1番目のInputセクションのURLが正しくありません。")},
        {"fl_bad03_2_regselect.pr1", QStringLiteral("Checkモジュールの1番目のInputセクションの2番目のRegSelectの正規表現に文法エラーがあります。")},
        {"fl_bad03_3_regcomment.pr1", QStringLiteral("Checkモジュールの1番目のInputセクションのRegCommentの正規表現に文法エラーがあります。")},
        {"fl_bad03_4_controls.pr1", QStringLiteral("Checkモジュールの1番目のInputセクションの入力項目数が上限を超えています。")},
        {"fl_bad03_5_submit.pr1", QStringLiteral("Checkモジュールの1番目のInputセクションのSubmitが正しくありません。")},
        {"fl_bad04_last_submit.pr1", QStringLiteral("Checkモジュールの2番目のInputセクションのSubmitが正しくありません。")},
        {"fl_bad05_result_url.pr1", QStringLiteral("CheckモジュールのResultセクションのURLが正しくありません。")},
        {"fl_bad06_hit_missing.pr1", QStringLiteral("CheckモジュールのResultセクションのHitが未記入です。")},
        {"fl_bad07_hit_syntax.pr1", QStringLiteral("CheckモジュールのResultセクションのHitの正規表現に文法エラーがあります。")},
        {"fl_bad08_delimiter.pr1", QStringLiteral("CheckモジュールのResultセクションのDelimiterの正規表現に文法エラーがあります。")},
        {"fl_bad09_resultlink.pr1", QStringLiteral("CheckモジュールのResultLinkセクションに記述漏れがあります。")},
        {"fl_bad10_continue.pr1", QStringLiteral("CheckモジュールのContinueセクションに記述漏れがあります。")},
        {"fl_bad11_title_template.pr1", QStringLiteral("CheckモジュールのTitleセクションに記述漏れがあります。")},
        {"fl_bad12_title_syntax.pr1", QStringLiteral("CheckモジュールのTitleセクションのRegExpの正規表現に文法エラーがあります。")},
        {"fl_bad13_title_before.pr1", QStringLiteral("CheckモジュールのTitleセクションの2番目のBeforeReplaceの正規表現に文法エラーがあります。")},
        {"fl_bad14_title_after.pr1", QStringLiteral("CheckモジュールのTitleセクションの1番目のAfterReplaceの正規表現に文法エラーがあります。")},
        {"fl_bad15_body_template.pr1", QStringLiteral("CheckモジュールのBodyセクションに記述漏れがあります。")},
        {"fl_bad16_body_syntax.pr1", QStringLiteral("CheckモジュールのBodyセクションのRegExpの正規表現に文法エラーがあります。")},
        {"fl_bad17_body_before.pr1", QStringLiteral("CheckモジュールのBodyセクションの1番目のBeforeReplaceの正規表現に文法エラーがあります。")},
        {"fl_bad18_body_after.pr1", QStringLiteral("CheckモジュールのBodyセクションの3番目のAfterReplaceの正規表現に文法エラーがあります。")},
        {"fl_bad19_symbol.pr1", QStringLiteral("CheckモジュールのBodyセクションの2番目のSymbolReplaceの正規表現に文法エラーがあります。")},
    };
    // Check 1 names the path, since there is no name to name.
    expectMessages(QStringLiteral("ja"), cases, QStringLiteral("にモジュール名がありません。"));
}

TEST(ModuleValidation, WellFormedModulesLoadWithoutAMessage)
{
    TempHome home;
    DebugMode debug;
    RecordingHost host;
    for (const char* fixture : {"fl_valid.pr1", "fl_all_keys.pr1"}) {
        CModuleParam m;
        EXPECT_TRUE(m.InitInstance(placeFixture(home, QString::fromLatin1(fixture)))) << fixture;
    }
    // Debug mode is on, so an empty list means that there was nothing to report and not that a
    // message was held back.
    EXPECT_EQ(host.messages, QStringList());
}

// A module that passes every check unless one of the lines given breaks it.
QStringList checkModule(const QStringList& pages, const QStringList& rest = {})
{
    // The pages stand between [Module] and [Result], and rest follows Hit=x. Lines in rest without
    // a header would therefore join [Result], which is why callers start it with a header. A
    // second [Result] there continues the first, so Hit keeps its value.
    return QStringList{QStringLiteral("[Module]"), QStringLiteral("Name=Check")} + pages +
           QStringList{QStringLiteral("[Result]"), QStringLiteral("Hit=x")} + rest;
}

TEST(ModuleValidation, AddressesMustBeWebOrFileAddresses)
{
    const struct {
        QString url;
        bool valid;
    } cases[] = {
        {QStringLiteral("HTTP://example.com/"), true},
        {QStringLiteral("https://example.com/"), true},
        {QStringLiteral("file:///home/user/page.html"), true},
        {QStringLiteral("file://server/page.html"), true},
        {QStringLiteral("http:/example.com/"), false},
        {QStringLiteral("ftp://example.com/"), false},
        {QStringLiteral("%<url>%"), false},
        {QStringLiteral("javascript://alert(1)"), false},
        {QString(), true},
    };
    TempHome home;
    for (const auto& c : cases) {
        // Each address is tried first as the URL of a page and then as the URL of [Result]. Both
        // places must give the same answer, so the rule cannot drift apart between them.
        CModuleParam page;
        EXPECT_EQ(page.InitInstance(placeModule(home, checkModule(inputPage({QStringLiteral("URL=") + c.url,
                                                                               QStringLiteral("Submit=1,post")})))),
                  c.valid) << c.url.toStdString();
        CModuleParam result;
        // URL= comes in a second [Result] section, since checkModule has already written the first
        // one with its Hit.
        EXPECT_EQ(result.InitInstance(placeModule(home, checkModule(inputPage({QStringLiteral("Submit=1,post")}),
                                                                    {QStringLiteral("[Result]"), QStringLiteral("URL=") + c.url}))),
                  c.valid) << c.url.toStdString();
    }
}

TEST(ModuleValidation, PagePlacesAndFormsFitTogether)
{
    const QString submit = QStringLiteral("Submit=1,post");
    const QString url = QStringLiteral("URL=http://example.com/");
    // A page that submits needs an address on itself or on the page after it. In the first case
    // neither page 1 nor page 2 has one, so the module fails; a URL on either of them is enough to
    // mend it. A page without Submit passes as long as it is not the last. On the last page the
    // form index may be negative, but 0 is refused, since forms count from 1.
    const struct {
        const char* what;
        QStringList pages;
        bool valid;
    } cases[] = {
        {"submit from nowhere to nowhere", inputPage({submit}) + inputPage({submit}), false},
        {"the next page has an address", inputPage({submit}) + inputPage({url, submit}), true},
        {"the first page has an address", inputPage({url, submit}) + inputPage({submit}), true},
        {"no form to submit on page 1", inputPage({}) + inputPage({submit}), true},
        {"the last page without Submit", inputPage({url, submit}) + inputPage({url}), false},
        {"a negative form index on the last page", inputPage({url, QStringLiteral("Submit=-1,get")}), true},
        {"a form index of 0", inputPage({url, QStringLiteral("Submit=0,get")}), false},
    };
    TempHome home;
    for (const auto& c : cases) {
        CModuleParam m;
        EXPECT_EQ(m.InitInstance(placeModule(home, checkModule(c.pages))), c.valid) << c.what;
    }
}

TEST(ModuleValidation, CountsPatternsAndHalvesOfRules)
{
    // Nine controls, K1,c1 to K9,c9, are as many as a page may hold. arg() replaces both %1 marks
    // in one call.
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine.append(QStringLiteral("Check=K%1,c%1").arg(i));
    const QString page = QStringLiteral("URL=http://example.com/");
    const QString submit = QStringLiteral("Submit=1,post");
    // Controls of different kinds share one limit: one Text and nine Check lines make ten and
    // fail. [ResultLink] may lack both RegExp and URL, but a URL alone is half a rule, while
    // [Title] and [Body] may give a fixed text without a pattern. The lone "(" does not compile,
    // yet it passes in Judge and [Continue], whose patterns are not tried at load time. The
    // lookbehind (?<=a) is refused; VBScript's regular expressions have none.
    const struct {
        const char* what;
        QStringList pageLines;
        QStringList rest;
        bool valid;
    } cases[] = {
        {"nine controls", QStringList{page, submit} + nine, {}, true},
        {"ten controls", QStringList{page, submit, QStringLiteral("Text=T,t")} + nine, {}, false},
        {"an empty RegSelect pattern", {page, submit, QStringLiteral("RegSelect=R,,$1;r,$1")}, {}, true},
        {"ResultLink with neither half", {page, submit}, {QStringLiteral("[ResultLink]"), QStringLiteral("ThisPage=1")}, true},
        {"ResultLink without RegExp", {page, submit}, {QStringLiteral("[ResultLink]"), QStringLiteral("URL=$1")}, false},
        {"Title without RegExp", {page, submit}, {QStringLiteral("[Title]"), QStringLiteral("Title=fixed")}, true},
        {"Body without RegExp", {page, submit}, {QStringLiteral("[Body]"), QStringLiteral("Body=fixed")}, true},
        {"a Judge pattern is not checked", {page, submit, QStringLiteral("Judge=exec,(")}, {}, true},
        {"a Continue pattern is not checked", {page, submit}, {QStringLiteral("[Continue]"), QStringLiteral("RegExp=("), QStringLiteral("URL=$1")}, true},
        {"a VBScript-only construct", {page, submit}, {QStringLiteral("[Title]"), QStringLiteral("RegExp=(?<=a)b"), QStringLiteral("Title=$1")}, false},
    };
    TempHome home;
    for (const auto& c : cases) {
        CModuleParam m;
        EXPECT_EQ(m.InitInstance(placeModule(home, checkModule(inputPage(c.pageLines), c.rest))), c.valid) << c.what;
    }
}

// An English user hears the check in English: the module file's keywords and numbers stay.
TEST(ModuleValidation, MessagesComeInTheInterfaceLanguage)
{
    // Section and key names such as ResultLink, Hit and RegSelect stay as the module file spells
    // them. The numbers move behind their word: 2番目のRegSelect becomes RegSelect 2.
    const QList<FaultCase> cases{
        {"fl_bad06_hit_missing.pr1", QStringLiteral("The module Check, Result section: Hit is missing.")},
        {"fl_bad03_2_regselect.pr1",
         QStringLiteral("The module Check, Input 1 section: the pattern of RegSelect 2 has a syntax error.")},
        {"fl_bad04_last_submit.pr1", QStringLiteral("The module Check, Input 2 section: Submit is not right.")},
        {"fl_bad09_resultlink.pr1", QStringLiteral("The module Check, ResultLink section: something is missing.")},
        {"fl_bad03_4_controls.pr1", QStringLiteral("The module Check, Input 1 section: there are too many input fields.")},
    };
    // The English ending brings its own space, because it is joined directly to the path; the
    // Japanese one needs none.
    expectMessages(QStringLiteral("en"), cases, QStringLiteral(" gives no module name."));
}

TEST(ModuleValidation, OnlyTheFirstFaultIsReported)
{
    TempHome home;
    DebugMode debug;
    RecordingHost host;
    CModuleParam m;
    // The module has several faults: the ftp address, a page without Submit and a Hit that does
    // not compile. Pages are checked before [Result], and within a page the URL before Submit, so
    // the address is the one reported.
    EXPECT_FALSE(m.InitInstance(placeModule(home, {
        QStringLiteral("[Module]"), QStringLiteral("Name=Two"), QStringLiteral("[Input]"),
        QStringLiteral("URL=ftp://x/"), QStringLiteral("[Result]"), QStringLiteral("Hit=(")})));
    // A single entry shows that checking stops at the first fault. The Hit value below can still
    // be read because the whole file is taken in before the checks begin.
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("Twoモジュールの1番目のInputセクションのURLが正しくありません。")});
    // The values read stay in the object.
    EXPECT_EQ(m.Get_HitRegExp(), QStringLiteral("("));
}

TEST(ModuleValidation, MessagesShowOnlyInDebugModeOrWhenTheModuleAsks)
{
    TempHome home;
    RecordingHost host;
    // Without an [Input] section the load fails in each case below; what varies is whether anyone
    // is told.
    const QStringList broken{QStringLiteral("[Module]"), QStringLiteral("Name=Quiet"), QStringLiteral("[Result]"),
                             QStringLiteral("Hit=x")};
    const QString message = QStringLiteral("QuietモジュールにInputセクションがありません。");
    // Either switch is enough: the program's debug mode or Debug=1 in the module. With debug mode
    // on, Debug=0 in the module does not silence the message, and a module without a Debug line
    // behaves like Debug=0.
    const struct {
        bool debugMode;
        QString debugLine;
        bool shown;
    } cases[] = {
        {false, QStringLiteral("Debug=0"), false},
        {false, QString(), false},
        {false, QStringLiteral("Debug=1"), true},
        {true, QStringLiteral("Debug=0"), true},
    };
    for (const auto& c : cases) {
        host.messages.clear();
        GlobalDef::g_DebugMode = c.debugMode;
        CModuleParam m;
        // The Debug line is added in a second [Module] section, which continues the first, so the
        // name Quiet stays. In the second case the added line is simply empty.
        EXPECT_FALSE(m.InitInstance(placeModule(home, broken + QStringList{QStringLiteral("[Module]"), c.debugLine})));
        // Reset in each round, before the comparison, so that the next case starts from its own
        // setting.
        GlobalDef::g_DebugMode = false;
        EXPECT_EQ(host.messages, c.shown ? QStringList{message} : QStringList())
            << c.debugMode << ' ' << c.debugLine.toStdString();
    }
}

}  // namespace
