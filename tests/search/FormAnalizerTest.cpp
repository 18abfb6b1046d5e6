// The form analyser on real page text, through the web layer's tag scanner and decoder.
#include "search/CHtmlFormAnalizer.h"
#include "core/EventPump.h"
#include "search/WebAdapters.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"

#include <gtest/gtest.h>

namespace {

// Feeds page text to the analyser and asks it by number or by name. The members are declared in
// the order they depend on each other: the adapters are built on the scanner and the decoder, and
// the analyser is handed pointers to the adapters. Being last, it is also destroyed first.
class FormAnalizerTest : public ::testing::Test {
protected:
    // The analyser needs both adapters before its first Initialize.
    FormAnalizerTest() { forms.InitInstance(&tagAdapter, &chrefAdapter); }
    int analyse(const QString& html) { return forms.Initialize(html); }

    CHtmlTag2 tag;
    CCharRef chref;
    CHtmlTag2SearchAdapter tagAdapter{tag};
    CCharRefSearchAdapter chrefAdapter{chref};
    CHtmlFormAnalizer forms;
};

TEST_F(FormAnalizerTest, PageWithoutFormsAnswersEmptyEverywhere)
{
    // An input outside a form does not make one, so the count is 0 and every question about form 1
    // gets an empty answer or 0.
    EXPECT_EQ(analyse(QStringLiteral("<p>no form</p><input name=q>")), 0);
    EXPECT_EQ(forms.Get_FormNum(), 0);
    EXPECT_EQ(forms.Get_FormMethod(1), QString());
    EXPECT_EQ(forms.Get_FormCtrlValue2(100, 1, QStringLiteral("q")), QString());
    EXPECT_EQ(forms.Get_FormCtrlNum(1, 1), 0);
}

TEST_F(FormAnalizerTest, FormAttributesAndMethod)
{
    analyse(QStringLiteral("<form name=a method=post action=\"x.cgi?a=1&amp;b=2\" accept-charset=utf-8></form>"
                           "<form action=y></form>"));
    ASSERT_EQ(forms.Get_FormNum(), 2);
    EXPECT_EQ(forms.Get_FormName(1), QStringLiteral("a"));
    // The method is answered in capitals, and a form that names none gets GET.
    EXPECT_EQ(forms.Get_FormMethod(1), QStringLiteral("POST"));
    EXPECT_EQ(forms.Get_FormMethod(2), QStringLiteral("GET"));
    // Forms are numbered from 1, so with two forms both 0 and 3 are out of range and give an empty
    // string.
    EXPECT_EQ(forms.Get_FormMethod(0), QString());
    EXPECT_EQ(forms.Get_FormMethod(3), QString());
    // The action is answered as written, reference included.
    EXPECT_EQ(forms.Get_FormAction(1), QStringLiteral("x.cgi?a=1&amp;b=2"));
    EXPECT_EQ(forms.Get_FormCharset(1), QStringLiteral("utf-8"));
}

TEST_F(FormAnalizerTest, InputKindsByType)
{
    analyse(QStringLiteral("<form>"
                           "<input name=t1 value=\"a&amp;b\">"
                           "<input type=TEXT name=t2>"
                           "<input type=\" text\" name=skipped>"
                           "<input type=hidden name=h value=1>"
                           "<input type=submit name=s value=Go>"
                           "<input type=password name=pw value=secret>"
                           "<input type=file name=f>"
                           "<input type=image name=img>"
                           "<input type=checkbox name=c value=on checked=false>"
                           "</form>"));
    // The input without a type and "TEXT" are text fields, which makes two. The type " text" is
    // not trimmed, matches no kind and is left out.
    EXPECT_EQ(forms.Get_FormCtrlNum(1, 1), 2);
    EXPECT_EQ(forms.Get_FormCtrlName(1, 1, 2), QStringLiteral("t2"));
    // The value of a control is decoded, unlike the action of a form.
    EXPECT_EQ(forms.Get_FormCtrlValue(1, 1, 1), QStringLiteral("a&b"));
    EXPECT_EQ(forms.Get_FormCtrlNum(7, 1), 1);
    EXPECT_EQ(forms.Get_FormCtrlNum(6, 1), 1);
    EXPECT_EQ(forms.Get_FormCtrlNum(8, 1), 1);
    EXPECT_EQ(forms.Get_FormCtrlNum(9, 1), 1);
    EXPECT_EQ(forms.Get_FormCtrlNum(5, 1), 1);
    // The presence of the attribute decides; its value "false" does not switch it off.
    EXPECT_TRUE(forms.Get_CheckChecked2(1, QStringLiteral("c")));
    // A text field has no options, and questions about them give 0 rather than fail.
    EXPECT_EQ(forms.Get_FormCtrlSelectedIdx(1, 1, 1), 0);
    EXPECT_EQ(forms.Get_FormCtrlOptionNum(1, 1, 1), 0);
    // Password and file fields are never found by the any-kind lookup.
    EXPECT_EQ(forms.Get_FormCtrlValue2(100, 1, QStringLiteral("pw")), QString());
    EXPECT_EQ(forms.Get_FormCtrlValue2(8, 1, QStringLiteral("pw")), QStringLiteral("secret"));
}

TEST_F(FormAnalizerTest, RadioGroupsByExactNameWithLabels)
{
    analyse(QStringLiteral("<form>"
                           "<input type=radio name=Size value=s>One<br>"
                           "<input type=radio name=size value=l checked><span>Two</span>"
                           "<input type=radio name=size>Three<br>"
                           "<input type=radio name=Size value=m checked> <span>x</span>"
                           "<input type=radio value=n1>"
                           "</form>"));
    // The count is of groups, not of the five inputs: "Size" and "size" with two each, and one for
    // the input without a name. They are numbered in the order in which their names first appear.
    ASSERT_EQ(forms.Get_FormCtrlNum(4, 1), 3);
    EXPECT_EQ(forms.Get_FormCtrlName(4, 1, 1), QStringLiteral("Size"));
    EXPECT_EQ(forms.Get_FormCtrlName(4, 1, 2), QStringLiteral("size"));
    EXPECT_EQ(forms.Get_FormCtrlName(4, 1, 3), QString());
    EXPECT_EQ(forms.Get_FormCtrlOptionLabel(4, 1, 1, 1), QStringLiteral("One"));
    // Nothing stands between this input and the span, so the label is taken from inside the span.
    EXPECT_EQ(forms.Get_FormCtrlOptionLabel(4, 1, 2, 1), QStringLiteral("Two"));
    // Without a value the label is the value.
    EXPECT_EQ(forms.Get_FormCtrlOptionValue(4, 1, 2, 2), QStringLiteral("Three"));
    // Only white space before the next tag gives an empty label.
    EXPECT_EQ(forms.Get_FormCtrlOptionLabel(4, 1, 1, 2), QString());
    // The last checked input of a group wins.
    EXPECT_EQ(forms.Get_FormCtrlSelectedIdx2(4, 1, QStringLiteral("Size")), 2);
    EXPECT_EQ(forms.Get_FormCtrlValue2(4, 1, QStringLiteral("Size")), QStringLiteral("m"));
    // The name of a group is compared with its case, so "SIZE" finds neither of the two.
    EXPECT_EQ(forms.Get_FormCtrlValue2(4, 1, QStringLiteral("SIZE")), QString());
}

TEST_F(FormAnalizerTest, SelectOptionsAndPreselection)
{
    analyse(QStringLiteral("<form><select name=cat>"
                           "<option value=a>Alpha</option>"
                           "<option selected>Beta</option>"
                           "<option value=c selected>Gamma</option>"
                           "</select>"
                           "<select name=none><option value=1>One</option></select>"
                           "<input type=hidden name=none value=h>"
                           "<textarea name=memo>  some <b>text</b>\r\n</textarea>"
                           "</form>"));
    EXPECT_EQ(forms.Get_FormCtrlOptionNum2(3, 1, QStringLiteral("cat")), 3);
    // An option without a value answers with its text.
    EXPECT_EQ(forms.Get_FormCtrlOptionValue2(3, 1, QStringLiteral("cat"), 2), QStringLiteral("Beta"));
    // Options 2 and 3 are both marked as selected, and the last one wins.
    EXPECT_EQ(forms.Get_FormCtrlSelectedIdx2(3, 1, QStringLiteral("cat")), 3);
    // The three options are numbered from 1, so 0 and 4 lie just outside.
    EXPECT_EQ(forms.Get_FormCtrlOptionValue(3, 1, 1, 0), QString());
    EXPECT_EQ(forms.Get_FormCtrlOptionValue(3, 1, 1, 4), QString());
    // A select without preselection has the value "", and it decides the any-kind lookup.
    EXPECT_EQ(forms.Get_FormCtrlValue2(100, 1, QStringLiteral("none")), QString());
    // Kind 100 searches for values only: the same select that has index 3 under its own kind
    // answers 0 here.
    EXPECT_EQ(forms.Get_FormCtrlSelectedIdx2(100, 1, QStringLiteral("cat")), 0);
    // The tags inside are dropped, and so are the blanks and the line break at the ends.
    EXPECT_EQ(forms.Get_FormCtrlValue2(2, 1, QStringLiteral("memo")), QStringLiteral("some text"));
}

TEST_F(FormAnalizerTest, AnyKindLookupOrderAndCheckboxes)
{
    analyse(QStringLiteral("<form><input type=hidden name=q value=hidden>"
                           "<input name=q value=text><input name=q value=second>"
                           "<input type=checkbox name=c value=yes></form>"));
    // The hidden field comes first in the page, but text fields are asked before it; of the two
    // text fields the first wins.
    EXPECT_EQ(forms.Get_FormCtrlValue2(100, 1, QStringLiteral("q")), QStringLiteral("text"));
    // The value is given although the box is not checked, so a caller that needs the state has to
    // ask for it separately.
    EXPECT_EQ(forms.Get_FormCtrlValue2(100, 1, QStringLiteral("c")), QStringLiteral("yes"));
    EXPECT_FALSE(forms.Get_CheckChecked2(1, QStringLiteral("c")));
    // "q" exists but is no checkbox, which counts as not checked.
    EXPECT_FALSE(forms.Get_CheckChecked2(1, QStringLiteral("q")));
}

TEST_F(FormAnalizerTest, ControlsOutsideFormsAndNestedForms)
{
    // Form "a" is never closed. The next form tag starts a form of its own, so "in" belongs to
    // form 2 and form 1 stays empty, while "out" belongs to neither. An index of 0 means not
    // found.
    analyse(QStringLiteral("<input name=out><form name=a>x<form name=b><input name=in></form>"));
    ASSERT_EQ(forms.Get_FormNum(), 2);
    EXPECT_EQ(forms.Get_FormCtrlNum(1, 1), 0);
    EXPECT_EQ(forms.Get_FormCtrlIdx(1, 2, QStringLiteral("in")), 1);
    EXPECT_EQ(forms.Get_FormCtrlIdx(1, 2, QStringLiteral("out")), 0);
    forms.Clear();
    EXPECT_EQ(forms.Get_FormNum(), 0);
}

}  // namespace

// The analysis lets the event loop run on the thread's one clock: not before 20 ms have passed
// since any run on this thread, once when they have, and not again until the clock moves on.
TEST_F(FormAnalizerTest, ManyFormsLetTheEventLoopRunOnTheThreadsClock)
{
    // With 200 forms there are many chances to run the event loop, so a count of 0 or 1 shows that
    // the clock decides and not the amount of work.
    QString page;
    for (int i = 0; i < 200; ++i)
        page += QStringLiteral("<form action=f%1><input name=q><select name=s><option>a</select>"
                               "<textarea name=t>x</textarea></form>")
                    .arg(i);
    // The clock stands still during an analysis and moves only between the cases. The function
    // refers to this local variable, so the clock has to be put back before the test returns.
    EventPump::Clock::time_point now{};
    EventPump::Set_ClockForTests([&now] { return now; });
    struct Case {
        int advanceMs;
        bool ranElsewhere;  // another loop ran the event loop just before
        long long runs;
    };
    // The cases build on each other. 25 ms after the start one run is due. After 25 more another
    // loop has just run, so nothing is due, and 19 ms after that run the limit of 20 is still not
    // reached.
    for (const Case c : {Case{0, false, 0}, Case{25, false, 1}, Case{25, true, 0}, Case{19, false, 0}}) {
        now += std::chrono::milliseconds(c.advanceMs);
        if (c.ranElsewhere)
            EventPump::Shared().Pump_Now();
        // Taken after the run made elsewhere, so that one is not counted as the analyser's.
        const long long before = EventPump::Count();
        ASSERT_EQ(analyse(page), 200);
        EXPECT_EQ(EventPump::Count() - before, c.runs) << c.advanceMs << " ms, elsewhere " << c.ranElsewhere;
    }
    EventPump::Set_ClockForTests({});
}
