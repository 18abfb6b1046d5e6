// The search session: walking pages, options, starting values and request addresses.
#include "SearchTestSupport.h"

#include "core/Cp932.h"
#include "modules/CModuleParam.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSession.h"
#include "web/modUrlEncode.h"

#include <gtest/gtest.h>

namespace {

const QString S = QStringLiteral("http://h.example");

// Tests that work with a module call load() first and then move the session to a step, with Go()
// or by setting the number. The Concatenate_URL tests need neither, as that method is static and
// works on its two arguments alone.
class SessionTest : public ::testing::Test {
protected:
    // The form reader is handed pointers to the two adapters, and each adapter wraps the object
    // declared above it. Members are built in the order they are declared, so moving forms or an
    // adapter upwards would break this chain.
    SessionTest() { forms.InitInstance(&tagAdapter, &chrefAdapter); }

    // May be called more than once in a test: the module is written under the same name each time,
    // and setting up the session again drops its step and options. A failed ASSERT leaves only
    // load(), so the test itself would go on with a session that was not set up.
    void load(const QStringList& body)
    {
        // Later tests build settings sections and history names from fl_s.pr1, so this name has to
        // match theirs.
        const QString path = placeSearchModule(home, moduleText(body), QStringLiteral("fl_s.pr1"));
        ASSERT_TRUE(module.InitInstance(path));
        session.InitInstance(&module, &forms);
    }

    // Declared first and so destroyed last: the folder holding the module file is there for as
    // long as the members below.
    TempHome home;
    CHtmlTag2 tag;
    CCharRef chref;
    CHtmlTag2SearchAdapter tagAdapter{tag};
    CCharRefSearchAdapter chrefAdapter{chref};
    CHtmlFormAnalizer forms;
    CModuleParam module;
    CSearchSession session;
};

// The base loses what follows its last slash, then the parts of the relative address are walked
// one by one. For "/a/b/" and "./.././c/./d": "." changes nothing, ".." takes b away, c is added,
// "." changes nothing, d is added, giving "/a/c/d". An empty part counts as a folder, so from
// "/a//" a single ".." leads to "/a/".
TEST_F(SessionTest, ConcatenateUrl)
{
    struct Case {
        QString base, rel, want;
    } cases[] = {
        {S + "/a/b/c.html", "../d.html", S + "/a/d.html"},
        {S + "/a/b/c.html", "./e.html", S + "/a/b/e.html"},
        {S + "/a/b/c.html", "/f", S + "/f"},
        // As browsers resolve them: the scheme in lower case, an empty address the page itself.
        {S + "/a/b/c.html", "HTTPS://x.example/y", "https://x.example/y"},
        {S + "/a/b/c.html", "", S + "/a/b/c.html"},
        // A protocol-relative address keeps the base's scheme and names its own host.
        {"https://site/d/a.html", "//host/x", "https://host/x"},
        {S + "/list/index.php?page=1", "?page=2", S + "/list/index.php?page=2"},
        {S + "/a/b.html", " next.html\r\n", S + "/a/next.html"},
        {"nohost", "/f", "nohost/f"},
        // A ".." above the site's root stays at the root.
        {"http://h/", "../x", "http://h/x"},
        {S + "/a/", "../../../x", S + "/x"},
        {S + "/a/b.html", "./../c", S + "/c"},
        {S + "/a/b/", "./.././c/./d", S + "/a/c/d"},
        {S + "/a/b.html", "./x/./../y", S + "/a/y"},
        // A ".." or "." with no slash after it is a folder, as in browsers.
        {S + "/a/b/", "..", S + "/a/"},
        {S + "/a/b/", ".", S + "/a/b/"},
        {S + "/a//b.html", "../x", S + "/a/x"},
        // The query and the fragment are no path: neither is looked into.
        {S + "/a/b.html", "../x?u=/p/../q#/./", S + "/x?u=/p/../q#/./"},
        {S + "/s?u=/a/b", "n.html", S + "/n.html"},
        // An address without a path is its site's root.
        {"http://h", "x", "http://h/x"},
        {"http://h?q=1", "x", "http://h/x"},
        // Addresses without a site keep the leading ".." that nothing takes away.
        {"a/b/", "../../../x", "a/x"},
        {"/", "../x", "/../x"},
        {"file:///home/u/p.html", "../../../etc/x", "file:///etc/x"},
    };
    // EXPECT lets the remaining rows run after a failure, and the relative address is printed
    // because it tells the rows apart best.
    for (const Case& c : cases)
        EXPECT_EQ(CSearchSession::Concatenate_URL(c.base, c.rel), c.want) << c.rel.toStdString();
}

// A form action of 400,000 "a/../" took 32 s when each "x/../" was found anew.
TEST_F(SessionTest, ConcatenateUrlOfAHugeRelativeAddress)
{
    // Every "a/" is cancelled by the ".." behind it, so two million characters come down to
    // find.cgi in the page's own folder. No time limit is checked: a walk that searches from the
    // start for each pair would still pass, only very slowly.
    const QString action = QStringLiteral("a/../").repeated(400000) + QStringLiteral("find.cgi");
    EXPECT_EQ(CSearchSession::Concatenate_URL(S + "/dir/page.html", action), S + "/dir/find.cgi");
    // The first ".." takes "dir" away, the others stay at the root, and the "./" parts add
    // nothing.
    const QString climb = QStringLiteral("../").repeated(400000) + QStringLiteral("./").repeated(400000) + "x";
    EXPECT_EQ(CSearchSession::Concatenate_URL(S + "/dir/page.html", climb), S + "/x");
}

TEST_F(SessionTest, PlaceholdersAndQueryPairs)
{
    // The template holds the odd forms of a pair: "=x" has no name and is dropped, "a=b=c" is
    // split at its first "=" only, "flag" keeps its missing "=", the empty part in "&&" vanishes,
    // and "n=" stays open because no option n exists.
    load({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]",
          "URL=" + S + "/find?q=%<q>%&lang=ja&=x&a=b=c&flag&&n=", "Hit=x"});
    session.Add_Option(QStringLiteral("q"), QStringLiteral("日本"), QString());
    // Sets the step by hand instead of calling Go(), so no page address is recorded on the way.
    session.Set_InputIdx(1);
    EXPECT_EQ(session.make_url(QString(), 1),
              S + "/find?q=" + modUrlEncode::Encode_SJIS(QStringLiteral("日本"), false) + "&lang=ja&a=b=c&flag&n=");
    session.Delete_Option(QStringLiteral("q"));
    // Without the option the pair stays with an empty value; the name is not dropped from the
    // query.
    EXPECT_EQ(session.make_url(QString(), 1), S + "/find?q=&lang=ja&a=b=c&flag&n=");
}

// The same placeholder is filled in two ways in one template: left of the "?" the value goes in
// unchanged, right of it the value is encoded, so "a b" gives "a b" and "a+b".
TEST_F(SessionTest, PathPlaceholderIsRawAndEncodedValuesStay)
{
    load({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "URL=" + S + "/%<q>%/list?v=%<q>%", "Hit=x"});
    session.Set_InputIdx(1);
    session.Add_Option(QStringLiteral("q"), QStringLiteral("a b"), QString());
    EXPECT_EQ(session.make_url(QString(), 1), S + "/a b/list?v=a+b");
    // This replaces the first value of q. A repeated recording is decoded, but "100%" has no
    // complete escape and comes through whole.
    session.Add_Option(QStringLiteral("q"), QStringLiteral("100%"), QString());
    EXPECT_EQ(session.make_url(QString(), 1), S + "/100%/list?v=100%25");
}

// A value goes into the query encoded as a value, whether a placeholder, an open pair or the
// form's field list asks for it: the site reads what the user wrote.
TEST_F(SessionTest, FilledValuesAreEncodedAsValues)
{
    // What decides is a complete escape, "%" with two hex digits. "%4" has none, so its percent
    // sign is encoded to "%25"; "%93%FA+x" has two, so the whole value, its plus included, is
    // taken as encoded already. In "C++" the pluses are the user's own and become "%2B".
    const struct {
        const char* value;
        const char* sent;
    } cases[] = {
        {"R&D", "R%26D"},
        {"1+1=2", "1%2B1%3D2"},
        {"C++", "C%2B%2B"},
        {"100%", "100%25"},
        {"a b", "a+b"},
        {"x-1.2_@*", "x-1.2_@*"},
        {"%", "%25"},
        {"%4", "%254"},
        // Already encoded by whoever wrote it (a module, a link on the page): sent as it is.
        {"%93%FA+x", "%93%FA+x"},
    };
    // Three kinds of pair: q is filled through its placeholder, p is open and takes the option of
    // the same name, and n has a value of its own that stays.
    load({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "URL=" + S + "/f?q=%<q>%&p=&n=1", "Hit=x"});
    session.Set_InputIdx(1);
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        // Each row needs a session without options. Recorded a second time, a value is decoded
        // first, and the "%93%FA+x" row would then no longer test a value that arrives encoded.
        session.InitInstance(&module, &forms);
        session.Set_InputIdx(1);
        session.Add_Option(QStringLiteral("q"), value, QString());
        session.Add_Option(QStringLiteral("p"), value, QString());
        const QString sent = QString::fromUtf8(c.sent);
        EXPECT_EQ(session.make_url(QString(), 1), S + "/f?q=" + sent + "&p=" + sent + "&n=1") << c.value;
        // With 0 the template plays no part: the query is the recorded options in the order they
        // were added, and the template's n=1 is missing.
        EXPECT_EQ(session.make_url(S + "/act", 0), S + "/act?q=" + sent + "&p=" + sent) << c.value;
    }
    // Written into the template, a value is already part of an address.
    load({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "URL=" + S + "/f?a=C++&b=x y&c=%<q>%", "Hit=x"});
    // load() has reset the session, so the step and the option must be given again.
    session.Set_InputIdx(1);
    session.Add_Option(QStringLiteral("q"), QStringLiteral("日本"), QString());
    EXPECT_EQ(session.make_url(QString(), 1),
              S + "/f?a=C++&b=x+y&c=" + modUrlEncode::Encode_SJIS(QStringLiteral("日本"), false));
    // A placeholder that is no value (a name, a whole part) goes in as it is.
    load({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "URL=" + S + "/f?%<q>%&%<q>%x=1", "Hit=x"});
    session.Set_InputIdx(1);
    session.Add_Option(QStringLiteral("q"), QStringLiteral("k=v"), QString());
    // Encoded, the "=" inside the value would become "%3D" and no longer part name from value. In
    // the second part the placeholder belongs to the name, so its text simply runs on into "x=1".
    EXPECT_EQ(session.make_url(QString(), 1), S + "/f?k=v&k=vx=1");
}

// A label may occur more than once in a list, and the last one counts: "A" stands for a1 and then
// a2, so the answer is a2. In these calls 3 goes with the Select line and 4 with the Radio line.
TEST_F(SessionTest, LastModuleOptionWithTheLabelGivesTheValue)
{
    load({"[Input]", "URL=" + S + "/f", "Select=Cat,cat;A,a1;B,b;A,a2", "Radio=Kind,kind;X,x1;X,x2;Y,y", "Submit=1,get",
          "[Result]", "Hit=x"});
    session.Go();
    EXPECT_EQ(session.Get_CtrlOptionValue_by_Label(3, 1, QStringLiteral("cat"), QStringLiteral("A"), 0),
              QStringLiteral("a2"));
    EXPECT_EQ(session.Get_CtrlOptionValue_by_Label(4, 1, QStringLiteral("kind"), QStringLiteral("X"), 0),
              QStringLiteral("x2"));
    // The page form's options the same way, when the module has none.
    load({"[Input]", "URL=" + S + "/f", "Select=Cat,cat", "Submit=1,get", "[Result]", "Hit=x"});
    session.Go();
    // The page is read after load(), because setting up the session also empties the form reader.
    forms.Initialize(QStringLiteral("<form><select name=cat><option value=p1>P</option><option value=q>Q</option>"
                                    "<option value=p2>P</option></select></form>"));
    EXPECT_EQ(session.Get_CtrlOptionValue_by_Label(3, 1, QStringLiteral("cat"), QStringLiteral("P"), 0),
              QStringLiteral("p2"));
    // A label found neither in the module nor on the page gives an empty string.
    EXPECT_EQ(session.Get_CtrlOptionValue_by_Label(3, 1, QStringLiteral("cat"), QStringLiteral("Z"), 0), QString());
}

TEST_F(SessionTest, NoTemplateBuildsFromOptionsBehindAction)
{
    load({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "Hit=x"});
    session.Set_InputIdx(1);
    // An action address alone is not enough: with no template and no options the result is empty,
    // not the bare action.
    EXPECT_EQ(session.make_url(S + "/act", 1), QString());
    session.Add_Option(QStringLiteral("q"), QStringLiteral("x"), QString());
    session.Add_Option(QStringLiteral("n"), QStringLiteral("5"), QString());
    EXPECT_EQ(session.make_url(S + "/act", 1), S + "/act?q=x&n=5");
}

// The expression captures the whole current address as $1, and the Increment rules then change the
// numbers in it. A rule whose name is not in the address is passed over, as p is in the first two
// calls.
TEST_F(SessionTest, PagingRules)
{
    load({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "Hit=x", "[Continue]", "RegExp=(.*)", "URL=$1",
          "Increment=start,10,1", "Increment=p,1,"});
    session.Set_InputIdx(1);
    // The 0 lies below the rule's first value 1, so counting starts there: 1 + 10 = 11. From 11
    // the next page is 21.
    EXPECT_EQ(session.make_url(S + "/r?start=0", 2), S + "/r?start=11");
    EXPECT_EQ(session.make_url(S + "/r?start=11", 2), S + "/r?start=21");
    // Starts as true, so that the false below can only come from the call. A value that is no
    // number stops paging with an empty address.
    bool ok = true;
    EXPECT_EQ(session.make_url(S + "/r?p=abc", 2, &ok), QString());
    EXPECT_FALSE(ok);
}

TEST_F(SessionTest, EncodeAndDecodeByCharset)
{
    load({"[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "Hit=x"});
    EXPECT_EQ(session.Decode_Value(QStringLiteral("%41%42")), QStringLiteral("AB"));
    EXPECT_EQ(session.Decode_Value(QStringLiteral("abc")), QStringLiteral("abc"));
    // Encode_Value leaves a plus alone, whereas make_url sends the plus of a filled value as
    // "%2B"; the two are not interchangeable.
    EXPECT_EQ(session.Encode_Value(QStringLiteral("a+b")), QStringLiteral("a+b"));
    EXPECT_EQ(session.Encode_Value(QString()), QString());
    // A second recording of an option decodes it.
    session.Add_Option(QStringLiteral("q"), QStringLiteral("abc"), QString());
    session.Add_Option(QStringLiteral("q"), QStringLiteral("%41%42"), QString());
    // The second recording replaces the first, so the count stays at one.
    EXPECT_EQ(session.Get_OptionNum(), 1);
    EXPECT_EQ(session.Get_OptionValue(QStringLiteral("q")), QStringLiteral("AB"));

    load({"Charset=utf8", "[Input]", "Text=Word,q,", "Submit=1,get", "[Result]", "Hit=x"});
    // With this charset Decode_Value gives an empty string even for plain ASCII escapes, so a
    // caller must not take its result as the value without looking.
    EXPECT_EQ(session.Decode_Value(QStringLiteral("%41%42")), QString());
    EXPECT_EQ(session.Encode_Value(QStringLiteral("é")), QStringLiteral("%C3%A9"));
}

// Go() moves one step on and returns false while the new step is an [Input] page, true once it is
// past the last one. With two pages here the third call returns true at step 3, and Back() leads
// to 2.
TEST_F(SessionTest, GoWalksPagesAndRecordsFormAction)
{
    load({"[Input]", "URL=" + S + "/x/y.cgi?p=1", "Select=Cat,cat;A,a;B,b", "Submit=1,get", "[Input]",
          "Text=Word,q,", "Submit=1,get", "[Result]", "Hit=x"});
    EXPECT_FALSE(session.Go());
    EXPECT_EQ(session.Get_InputIdx(), 1);
    EXPECT_EQ(session.Get_URL(), S + "/x/y.cgi?p=1");
    // The page's form and the address given to Set_URL belong together: "../z.cgi" is resolved
    // against "/x/y.cgi" and gives "/z.cgi". The page address is kept without its query.
    forms.Initialize(QStringLiteral("<form action=\"../z.cgi\"><input name=q value=fromPage></form>"));
    session.Set_URL(S + "/x/y.cgi?p=1");
    EXPECT_EQ(session.pageAddress(), S + "/x/y.cgi");
    EXPECT_EQ(session.actionAddress(), S + "/z.cgi");
    session.Add_Option(QStringLiteral("cat"), QStringLiteral("b"), QStringLiteral("B"));
    EXPECT_FALSE(session.Go());
    // The second [Input] names no URL, so the address is the form's action with the recorded
    // options. The page's own value for q is not sent, as it was never recorded.
    EXPECT_EQ(session.Get_URL(), S + "/z.cgi?cat=b");
    EXPECT_TRUE(session.Go());
    session.Back();
    EXPECT_EQ(session.Get_InputIdx(), 2);
    // Stepping before the first page makes the next Go fail.
    session.Set_InputIdx(0);
    session.Back();
    // Back() does not stop at 0, so the step can be negative and Go() has to report it through its
    // argument.
    EXPECT_EQ(session.Get_InputIdx(), -1);
    bool ok = true;
    session.Go(&ok);
    EXPECT_FALSE(ok);
    // A second set-up forgets everything.
    session.InitInstance(&module, &forms);
    EXPECT_EQ(session.Get_InputIdx(), 0);
    EXPECT_EQ(session.Get_OptionNum(), 0);
    EXPECT_EQ(session.Get_URL(), QString());
    // The form reader belongs to the fixture, yet the session empties it during set-up; whoever
    // shares it loses the page that was read.
    EXPECT_EQ(forms.Get_FormNum(), 0);
}

// A recorded option beats all other sources. Without one, a remembered label decides for a list,
// and the page fills what the module leaves open. For a list the answer is the entry's number from
// 1, as text, not its value.
TEST_F(SessionTest, StartingValuesFromOptionsModuleRememberedAndPage)
{
    load({"[Input]", "URL=" + S + "/f", "Text=Word,q,", "Select=Cat,cat;A,a;B,b", "Check,1=Adult,ad,on,checked",
          "Check=Plain,pl,on", "Submit=1,get", "[Result]", "Hit=x"});
    session.Go();
    forms.Initialize(QStringLiteral("<form><input name=q value=page><select name=cat><option>A</option>"
                                    "<option value=b>B</option><option value=c>C</option></select>"
                                    "<input type=checkbox name=pl checked></form>"));
    EXPECT_EQ(session.Get_CtrlValue(1, 1, QStringLiteral("q")), QStringLiteral("page"));
    session.Add_Option(QStringLiteral("q"), QStringLiteral("mine"), QString());
    EXPECT_EQ(session.Get_CtrlValue(1, 1, QStringLiteral("q")), QStringLiteral("mine"));
    EXPECT_EQ(session.Get_CtrlValue(3, 1, QStringLiteral("cat")), QStringLiteral("1"));
    // A remembered label that only the page offers.
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), CSearchSession::defaultOptionSection(QStringLiteral("fl_s.pr1"), 1),
                                          QStringLiteral("cat"), QStringLiteral("C"));
    // The module lists only A and B, so C is looked up among the page's entries, where it is the
    // third.
    EXPECT_EQ(session.Get_CtrlValue(3, 1, QStringLiteral("cat")), QStringLiteral("3"));
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), CSearchSession::defaultOptionSection(QStringLiteral("fl_s.pr1"), 1),
                                          QStringLiteral("cat"), QStringLiteral("B"));
    EXPECT_EQ(session.Get_CtrlValue(3, 1, QStringLiteral("cat")), QStringLiteral("2"));
    // NoDefault check starts unchecked; a plain one takes the page's mark.
    EXPECT_EQ(session.Get_CtrlValue(5, 1, QStringLiteral("ad")), QStringLiteral("0"));
    EXPECT_EQ(session.Get_CtrlValue(5, 2, QStringLiteral("pl")), QStringLiteral("1"));
    session.Add_Option(QStringLiteral("ad"), QStringLiteral("on"), QString());
    // The recorded value equals the check's own "on", so the box is ticked although it starts
    // unchecked by default.
    EXPECT_EQ(session.Get_CtrlValue(5, 1, QStringLiteral("ad")), QStringLiteral("1"));
}

TEST_F(SessionTest, FieldNamesNeverLeaveTheirSettingsSection)
{
    load({"[Input]", "URL=" + S + "/f", "Select=Cat,cat;A,a;B,b", "Submit=1,get", "[Result]", "Hit=x"});
    session.Go();
    // Written as it stands into an INI text, this name would end its line and open a section
    // called Other. The checks below show that nothing lands there and that the same name still
    // finds its value.
    const QString hostile = QStringLiteral("x]\r\n[Other\\..\\y=z");
    const QString section = CSearchSession::defaultOptionSection(QStringLiteral("fl_s.pr1"), 1);
    platform::settingsStore().saveSetting(QStringLiteral("ferlane"), section, hostile, QStringLiteral("B"));
    EXPECT_TRUE(platform::settingsStore().getAllSettings(QStringLiteral("ferlane"), QStringLiteral("Other")).isEmpty());
    EXPECT_EQ(platform::settingsStore().getSetting(QStringLiteral("ferlane"), section, hostile), QStringLiteral("B"));
    // The remembered choice is found under the hostile name, in its own section.
    EXPECT_EQ(session.Get_CtrlValue(3, 1, hostile), QStringLiteral("2"));
    const QString history = CSearchSession::historyName(QStringLiteral("fl_s.pr1"), 1, QStringLiteral("../../x/y"));
    // The field name becomes part of a single name, so its slashes must not survive; module file
    // and step stay readable in front.
    EXPECT_FALSE(history.contains(QLatin1Char('/')));
    EXPECT_TRUE(history.startsWith(QStringLiteral("fl_s.pr1.1.")));
}

TEST_F(SessionTest, RegSelectListsFromThePage)
{
    // After the expression comes the label, then each field with its value. For the second option
    // $1 is 9 and $2 is Jazz, so the label is Jazz, genre gets 9 and g2 gets x9.
    load({"[Input]", "URL=" + S + "/f", "RegSelect=Genre,<option value=(\\d+)>([^<]*)<,$2;genre,$1;g2,x$1",
          "Submit=1,get", "[Result]", "Hit=x"});
    session.Go();
    session.Analyze_Html(QStringLiteral("<option value=7>Rock</option><option value=9>Jazz</option>"));
    EXPECT_EQ(session.Get_CtrlOptionNum(101, 1, QString()), 2);
    EXPECT_EQ(session.Get_CtrlOptionLabel(101, 1, QString(), 2, false), QStringLiteral("Jazz"));
    // The last argument picks the field: 2 is g2, hence x9 and not 9.
    EXPECT_EQ(session.Get_CtrlOptionValue_by_Label(101, 1, QString(), QStringLiteral("Jazz"), 2), QStringLiteral("x9"));
    EXPECT_EQ(session.Get_RegselCtrlName(1, 1, 2), QStringLiteral("g2"));
    EXPECT_EQ(session.Get_RegselCtrlName(1, 3, 1), QString());
    session.Analyze_Html(QStringLiteral("nothing"));
    // Each analysis replaces the list instead of adding to it, so a page without matches leaves it
    // empty. The starting choice is still "1", so ask for the number of entries before using it.
    EXPECT_EQ(session.Get_CtrlOptionNum(101, 1, QString()), 0);
    EXPECT_EQ(session.Get_CtrlValue(101, 1, QStringLiteral("genre")), QStringLiteral("1"));
}

}  // namespace
