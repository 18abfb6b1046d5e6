/*
 * Drives the real input dialog with key presses while a search runs, and checks what it shows,
 * speaks, stores and sends. Each test loads a module, hands a DrivenForm to the search in place of
 * the rig's scripted dialog and calls rig.run(). The search then opens the form once per page
 * visit, and each opening plays the next step. A step has to end its page by submitting, going
 * back or rejecting, or run() would not return. Values gathered inside the steps are mostly
 * checked after the run, next to the options sent and the settings kept.
 */
#include "SearchUiFixture.h"

#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "platform/SettingsStore.h"
#include "search/ui/DynComboBox.h"
#include "search/ui/DynCreateForm.h"
#include "search/ui/InputDialogServices.h"
#include "textentry/TextEntryReading.h"
#include "tests/support/WaitUntil.h"
#include "textentry/mSpeakTextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

#include <httplib.h>

namespace {

// The windows' side: records the field announcements and the help viewer.
class FakeServices : public DefaultInputDialogServices {
public:
    // Collects what is announced when a field gets the focus; this is apart from the speech that
    // spoken() returns.
    void Speak_EditFocused(const QString& text) override { edits.append(text); }
    void Show_TextViewer(const QString& text, const QString& caption) override
    {
        helpText = text;
        helpCaption = caption;
    }
    // Empty unless a test fills sizes, so only the font-size test has a menu to step through.
    QStringList FontSizes() override { return sizes; }
    QStringList edits;
    QString helpText;
    QString helpCaption;
    QStringList sizes;
};

// The dialog driven by a script: one step per modal opening, run once the window is active.
class DrivenForm : public DynCreateForm {
public:
    using Step = std::function<void(DrivenForm&)>;
    using DynCreateForm::DynCreateForm;
    // The step is queued before the base call because that call blocks until the page is closed;
    // the timer fires inside its event loop.
    void ShowModal() override
    {
        pages.append(model().page());
        // The opening just recorded is the last one, so the first opening gets step 0. The lambda
        // copies n, since pages grows with later openings.
        const int n = static_cast<int>(pages.size()) - 1;
        QTimer::singleShot(0, this, [this, n] {
            (void)QTest::qWaitForWindowActive(this);
            // An opening beyond the script is rejected, so an unexpected page shows up as a wrong
            // pages list instead of a test that hangs.
            if (n < steps.size())
                steps[n](*this);
            else
                reject();
        });
        DynCreateForm::ShowModal();
    }
    QList<Step> steps;
    QList<int> pages;
};

// Sends the key to whatever has the focus at that moment, as a keyboard would, so a wrong focus
// makes later checks fail. The assertion leaves only this function, not the calling step.
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(k), mods);
}

void type(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

}  // namespace

// The path is page 1, page 2, Esc to page 1, then page 2 again. "cats" must still be there on the
// return, and its replacement "dogs" is what gets sent.
TEST_F(SearchUiTest, TwoPagesEscBackKeepsValuesAndEmptyEnterWarns)
{
    ASSERT_TRUE(load({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Comment=First page", "Text=Word,q,",
                      "Submit=1,get", "[Input]", "Text=Other,o,", "Check=Adult,ad,on", "Submit=1,get"}));
    FakeServices services;
    DrivenForm form(&services);
    rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
    QString onReturn;
    QStringList afterEmptyEnter;
    form.steps = {
        [](DrivenForm& f) {
            EXPECT_EQ(QApplication::focusWidget(), f.textBox(0));
            type(QStringLiteral("cats"));
            key(Qt::Key_Return);
        },
        [](DrivenForm&) { key(Qt::Key_Escape); },
        [&](DrivenForm& f) {
            onReturn = f.textBox(0)->text();
            f.textBox(0)->clear();
            // Emptied just before Enter, so that the list holds only what this key press caused.
            speech.spoken.clear();
            key(Qt::Key_Return);
            afterEmptyEnter = spoken();
            // The refused Enter keeps the same opening alive, so the step goes on typing and no
            // extra page is recorded.
            EXPECT_TRUE(f.isVisible());
            type(QStringLiteral("dogs"));
            key(Qt::Key_Return);
        },
        [this](DrivenForm& f) {
            EXPECT_EQ(f.textBox(0)->text(), QString());
            type(QStringLiteral("x"));
            key(Qt::Key_Tab);
            // Field numbers count all inputs of the page: the text box is 0, so the check box is
            // 1.
            EXPECT_EQ(QApplication::focusWidget(), f.check(1));
            speech.spoken.clear();
            // Three presses give on, off and on again, which is why "ad" is sent as "on".
            // Comparing whole lists after each press relies on spoken() emptying what it returns.
            key(Qt::Key_Space);
            EXPECT_EQ(spoken(), QStringList{e(Caption::Checked)});
            key(Qt::Key_Space);
            EXPECT_EQ(spoken(), QStringList{e(Caption::NotChecked)});
            key(Qt::Key_Space);
            f.okButton()->click();
        },
    };
    rig.run();
    EXPECT_EQ(form.pages, (QList<int>{1, 2, 1, 2}));
    EXPECT_EQ(onReturn, QStringLiteral("cats"));
    // The warning is the last thing heard after Enter (the box may echo the key first).
    ASSERT_FALSE(afterEmptyEnter.isEmpty());
    EXPECT_EQ(afterEmptyEnter.last(), e(Caption::TypeSearchWord));
    EXPECT_EQ(option(QStringLiteral("q")), QStringLiteral("dogs"));
    EXPECT_EQ(option(QStringLiteral("o")), QStringLiteral("x"));
    EXPECT_EQ(option(QStringLiteral("ad")), QStringLiteral("on"));
    // Page 1 forward speaks the caption and the comment in front of the first field.
    ASSERT_FALSE(services.edits.isEmpty());
    // The full first announcement: the window's caption, the page comment, then the field's own
    // text, joined by the separator.
    EXPECT_EQ(services.edits.first(), QStringLiteral("Ui") + e(Caption::SearchSuffix) + e(Caption::PartSeparator) + QStringLiteral("First page")
                                          + e(Caption::PartSeparator) + table.Get_AtFocus2(QStringLiteral("Word"), 2));
}

// Covers the keys that act on the whole dialog or on a list: big steps, jumps to the ends, help
// and font size. They share one opening, so each group of keys starts from where the last one
// stopped.
TEST_F(SearchUiTest, ListStepsHelpAndFontSize)
{
    // Entry i is named Ei and has the value i, so its index is i - 1: E11 sits at index 10.
    QString entries;
    for (int i = 1; i <= 30; ++i)
        entries += QStringLiteral(";E%1,%1").arg(i);
    ASSERT_TRUE(load({"[Input]", "Text=Word,q,w", "Select=Cat,cat" + entries, "Submit=1,get"}));
    FakeServices services;
    // As the font-size menu gives it: entry 0 is blank.
    services.sizes = {QString(), QStringLiteral("9"), QStringLiteral("11"), QStringLiteral("14")};
    // Starts in the middle of the three sizes, leaving one step up and two steps down.
    settings.Set_(Option::FontSize, QStringLiteral("11"));
    DrivenForm form(&services);
    rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
    form.steps = {[&](DrivenForm& f) {
        // Ctrl+Up in a text box is the box's own business.
        key(Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(f.select(1)->currentIndex(), 0);
        key(Qt::Key_Tab);
        // The list keys below go to the focused widget, so they mean nothing unless Tab really
        // reached the list.
        ASSERT_EQ(QApplication::focusWidget(), f.select(1));
        speech.spoken.clear();
        // Shift+Down moves from index 0 to 10. Two entries are heard, E10 at index 9 and then E11,
        // where it stops.
        key(Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(f.select(1)->currentIndex(), 10);
        EXPECT_EQ(spoken(), (QStringList{QStringLiteral("E10"), QStringLiteral("E11")}));
        // Ctrl+Down goes to the last of the 30 entries, index 29, and Ctrl+Up back to the first.
        key(Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(f.select(1)->currentIndex(), 29);
        key(Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(f.select(1)->currentIndex(), 0);
        // Drops the speech of the two jumps, so the next check hears only F1.
        spoken();
        // This module has no [Help] section, so the key answers with speech instead of the viewer.
        key(Qt::Key_F1);
        EXPECT_EQ(spoken(), QStringList{e(Caption::SiteHasNoHelp)});
        // F3 goes one size up, from 11 to 14, and speaks it. At the largest size the second press
        // changes nothing and stays silent.
        key(Qt::Key_F3);
        EXPECT_EQ(settings.Get_(Option::FontSize), QStringLiteral("14"));
        EXPECT_EQ(spoken(), QStringList{QStringLiteral("14") + e(Caption::PointSuffix)});
        key(Qt::Key_F3);
        EXPECT_EQ(spoken(), QStringList());
        key(Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(settings.Get_(Option::FontSize), QStringLiteral("11"));
        key(Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(settings.Get_(Option::FontSize), QStringLiteral("9"));
        spoken();
        // The smallest size stays; the menu's blank head is never a size.
        key(Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(settings.Get_(Option::FontSize), QStringLiteral("9"));
        EXPECT_EQ(spoken(), QStringList());
        f.okButton()->click();
    }};
    rig.run();
    // The list ended on E1. The value 1 is what the search gets, while the remembered entry is the
    // visible text.
    EXPECT_EQ(option(QStringLiteral("cat")), QStringLiteral("1"));
    EXPECT_EQ(remembered(1, QStringLiteral("cat")), QStringLiteral("E1"));
}

// Here the module has a help text. The viewer is faked, so F1 returns at once and the step can
// reject the page itself.
TEST_F(SearchUiTest, HelpOpensTheViewerWithTheCaption)
{
    ASSERT_TRUE(rig.loadText(moduleText({"[Input]", "Text=Word,q,w", "Submit=1,get", "[Result]", "Hit=x", "[Help]",
                                         "<help>", "How to search", "</help>"},
                                        QStringLiteral("Ui")),
                             QStringLiteral("fl_ui.pr1")));
    FakeServices services;
    DrivenForm form(&services);
    rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
    form.steps = {[](DrivenForm& f) {
        key(Qt::Key_F1);
        f.reject();
    }};
    rig.run();
    EXPECT_TRUE(services.helpText.contains(QStringLiteral("How to search")));
    EXPECT_EQ(services.helpCaption, QStringLiteral("Ui") + e(Caption::SearchSuffix) + e(Caption::DialogHelpSuffix));
}

namespace {

// A reading that shows what it was asked for.
class MarkingReading : public TextEntryReading {
public:
    bool InitInstance() override { return true; }
    // The wrapping makes the source of a spoken text plain: "detail(Alpha)" can only have come
    // through this method.
    QString Get_ShosaiYomi(const QString& text, bool, bool, bool, bool) override
    {
        return QStringLiteral("detail(") + text + QLatin1Char(')');
    }
    QString Get_NamerakaYomi(const QString& str, const QString&, const QString&, const QString&) override { return str; }
    // Reports no clause and leaves the position where it was.
    QString Get_NextClause(const QString&, int pos, bool, int& next_pos) override
    {
        next_pos = pos;
        return {};
    }
    QString Get_AsciiYomi(int, bool, bool) override { return {}; }
};

// Reads the widget's palette, so the tests compare the colours assigned and not painted pixels.
QColor colorOf(QWidget* w, QPalette::ColorRole role)
{
    return w->palette().color(role);
}

}  // namespace

// Each case gives every kind of field the same pair of colours. Only type 3 uses the free colours.
// Type 1 has black on black stored and must still give white on navy, and type 0 has red and green
// stored and must ignore both.
TEST_F(SearchUiTest, BoxesAndListsTakeTheColourSchemeOfTheSettings)
{
    ASSERT_TRUE(load({"[Input]", "Text=Word,q,w", "Area=Note,n,", "Select=Cat,cat;A,1;B,2", "Submit=1,get"}));
    struct Case {
        const char* name;
        const char* type;
        qint64 fore;
        qint64 back;
        QColor text;
        QColor base;
    };
    // The numbers hold red in the lowest byte, so 0x0000FF is QColor(255, 0, 0) and not blue.
    const Case cases[] = {
        {"free colours (BGR numbers)", "3", 0x0000FF, 0x00FF00, QColor(255, 0, 0), QColor(0, 255, 0)},
        {"white on navy", "1", 0, 0, QColor(255, 255, 255), QColor(0, 0, 128)},
        {"black on white", "0", 0x0000FF, 0x00FF00, QColor(0, 0, 0), QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the form is built and opened, so every case starts with a new form and its
        // own settings.
        settings.Set_(Option::ColourScheme, QLatin1String(c.type));
        settings.Set_(Option::TextColour, QString::number(c.fore));
        settings.Set_(Option::BackgroundColour, QString::number(c.back));
        FakeServices services;
        DrivenForm form(&services);
        rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
        form.steps = {[&](DrivenForm& f) {
            for (QWidget* box : {static_cast<QWidget*>(f.textBox(0)), static_cast<QWidget*>(f.area(1)),
                                 static_cast<QWidget*>(f.select(2))}) {
                EXPECT_EQ(colorOf(box, QPalette::Text), c.text) << box->objectName().toStdString();
                EXPECT_EQ(colorOf(box, QPalette::Base), c.base) << box->objectName().toStdString();
            }
            // A list that takes no typed text is drawn as a button.
            EXPECT_EQ(colorOf(f.select(2), QPalette::ButtonText), c.text);
            EXPECT_EQ(colorOf(f.select(2), QPalette::Button), c.base);
            f.reject();
        }};
        rig.run();
        // Proves that the step ran exactly once; a dialog that never opened would otherwise pass
        // with no colour compared.
        EXPECT_EQ(form.pages, QList<int>{1});
    }
}

// Nine text areas at size 72 make a page taller than the screen. Tabbing through it has to shift
// the page so that the focused field is fully visible, and tabbing back has to undo the shift.
TEST_F(SearchUiTest, OnATallPageTheFocusedInputIsScrolledIntoView)
{
    QStringList lines{QStringLiteral("[Input]")};
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("Area=Note %1,n%1,").arg(i);
    lines << QStringLiteral("Submit=1,get");
    ASSERT_TRUE(load(lines));
    settings.Set_(Option::FontSize, QStringLiteral("72"));
    FakeServices services;
    DrivenForm form(&services);
    rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
    int movedUp = 0;
    form.steps = {[&](DrivenForm& f) {
        // Both heights are measured on the screen the test runs on, so the check holds for
        // different resolutions and styles.
        const int H = f.screen()->availableGeometry().height();
        const int c = f.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QWidget* last = f.area(8);
        // On a very tall screen nothing would scroll and the test would prove nothing, so this
        // counts as a failure. The page is rejected before returning, because a bare return would
        // leave the dialog open and run() waiting.
        if (last->y() + last->height() <= H) {
            ADD_FAILURE() << "the page must be taller than the screen";
            f.reject();
            return;
        }
        // A field's place is taken relative to the form and moved down by the title bar's height,
        // which treats the form as standing at the top of the screen. Both the upper and the lower
        // edge have to fit.
        auto inView = [&](QWidget* w) {
            const int top = c + w->mapTo(&f, QPoint(0, 0)).y();
            return top >= 0 && top + w->height() <= H;
        };
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(QApplication::focusWidget(), f.area(i));
            EXPECT_TRUE(inView(f.area(i)));
            // A negative position means the page has been pushed up to bring a lower field into
            // view.
            if (f.frameClient()->y() < 0)
                ++movedUp;
            key(Qt::Key_Tab);
        }
        // After nine Tabs the focus has passed areas 0 to 8 and reached the button. Nine
        // Shift+Tabs lead from there back to area 0.
        EXPECT_EQ(QApplication::focusWidget(), f.okButton());
        EXPECT_TRUE(inView(f.okButton()));
        // Back to the first input: the page comes down again.
        for (int i = 0; i < 9; ++i)
            key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), f.area(0));
        EXPECT_TRUE(inView(f.area(0)));
        // Visible is not enough for the first field: the page must be back at its original
        // position.
        EXPECT_EQ(f.frameClient()->y(), 0);
        f.reject();
    }};
    rig.run();
    // Without this the test could pass on a page that never moved.
    EXPECT_GT(movedUp, 0);
}

// Three openings, each with a new form, so width and state can only travel through what was
// stored. The first makes the window narrower, the second finds that width and maximizes, the
// third finds it maximized.
TEST_F(SearchUiTest, AListPageKeepsItsRememberedWidthAndEveryPageItsWindowState)
{
    // A page of lists only is laid out when shown, keeping the width it was given.
    ASSERT_TRUE(load({"[Input]", "Select=Cat,cat;A,1;B,2;C,3", "Submit=1,get"}));
    FakeServices services;
    int placedWidth = 0;
    int restoredWidth = 0;
    bool maximized = false;
    for (int opening = 0; opening < 3; ++opening) {
        DrivenForm form(&services);
        rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
        form.steps = {[&](DrivenForm& f) {
            if (opening == 0) {
                const int narrower = f.width() - 60;
                f.resize(narrower, f.height());
                // The window system may apply a new size later, so the width is waited for before
                // it is noted.
                EXPECT_TRUE(waitUntil([&] { return f.width() == narrower; }));
                placedWidth = f.width();
            } else if (opening == 1) {
                restoredWidth = f.width();
                f.setWindowState(Qt::WindowMaximized);
                // Waits for the greater width as well as the state, so the page is not closed
                // halfway through the change.
                EXPECT_TRUE(waitUntil([&] { return f.isMaximized() && f.width() > restoredWidth; }));
            } else {
                maximized = f.isMaximized();
            }
            // Even a cancelled page has to keep its window settings, as each opening ends this
            // way.
            f.reject();
        }};
        rig.run();
    }
    // The place is stored under the window's caption, so it belongs to this module's dialog.
    const QString section = QStringLiteral("FormLocation\\") + QStringLiteral("Ui") + e(Caption::SearchSuffix);
    EXPECT_FALSE(platform::settingsStore().getSetting(QStringLiteral("ferlane"), section, QStringLiteral("Width")).isEmpty());
    // Both widths start at 0, so the comparison below would also hold if no step had run.
    EXPECT_GT(placedWidth, 0);
    EXPECT_EQ(restoredWidth, placedWidth);
    EXPECT_TRUE(maximized);
}

TEST_F(SearchUiTest, CtrlIReadsTheListEntryInDetailAndTheContextKeySpeaksItsHint)
{
    ASSERT_TRUE(load({"[Input]", "Select=Cat,cat;Alpha,1;Beta,2", "Text=Word,q,w", "Submit=1,get"}));
    MarkingReading reading;
    // The reading is set for the whole class and points at a local object, so it is taken back
    // after the run, before that object goes out of scope.
    mSpeakTextBox::Set_Reading(&reading);
    FakeServices services;
    DrivenForm form(&services);
    rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
    QStringList onList;
    QStringList ctrlShiftI;
    QStringList contextKey;
    QStringList contextWithShift;
    QStringList onText;
    form.steps = {[&](DrivenForm& f) {
        EXPECT_EQ(QApplication::focusWidget(), f.select(0));
        // Drops what the opening itself said, so that onList holds only the answer to Ctrl+I.
        spoken();
        key(Qt::Key_I, Qt::ControlModifier);
        onList = spoken();
        // With Shift added neither key may do anything, which is why both of these lists are
        // expected to be empty.
        key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        ctrlShiftI = spoken();
        key(Qt::Key_Menu);
        contextKey = spoken();
        key(Qt::Key_Menu, Qt::ShiftModifier);
        contextWithShift = spoken();
        key(Qt::Key_Tab);
        spoken();
        key(Qt::Key_I, Qt::ControlModifier);
        onText = spoken();
        f.reject();
    }};
    rig.run();
    mSpeakTextBox::Set_Reading(nullptr);
    EXPECT_EQ(onList, QStringList{QStringLiteral("detail(Alpha)")});
    EXPECT_EQ(ctrlShiftI, QStringList());
    EXPECT_EQ(contextKey, QStringList{e(Caption::NoDialogMenu)});
    EXPECT_EQ(contextWithShift, QStringList());
    EXPECT_FALSE(onText.contains(QStringLiteral("detail(w)")));
}

// The entries come from the fetched page and not from the module. The pattern catches the value as
// $1 and the label as $2, so "value=5>Music" becomes an entry showing Music that sends genre=5.
TEST_F(SearchUiTest, RegisteredSelectionListsOfferThePagesEntriesAndSendTheChosenValue)
{
    // The route is added before the run, since the module's URL is fetched during it.
    rig.web.server().Get("/genres.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><form action=\"/results1.html\" method=\"get\">"
                        "<select name=\"genre\"><option value=3>Books</option><option value=5>Music</option><option value=8>Film</option></select>"
                        "<input type=\"text\" name=\"q\"><input type=\"submit\" name=\"go\" value=\"Search\">"
                        "</form></body></html>",
                        "text/html");
    });
    ASSERT_TRUE(load({"[Input]", "URL=http://127.0.0.1:@PORT@/genres.html", "RegSelect=Genre,<option value=(\\d+)>([^<]*)<,$2;genre,$1",
                      "Text=Word,q,w", "Submit=1,get"}));
    FakeServices services;
    DrivenForm form(&services);
    rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
    QStringList entries;
    QStringList moved;
    form.steps = {[&](DrivenForm& f) {
        EXPECT_EQ(QApplication::focusWidget(), f.select(0));
        for (int i = 0; i < f.select(0)->count(); ++i)
            entries << f.select(0)->itemText(i);
        spoken();
        // One step down from Books, the first entry, gives Music.
        key(Qt::Key_Down);
        moved = spoken();
        f.okButton()->click();
    }};
    rig.run();
    EXPECT_EQ(entries.size(), 3);
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_TRUE(moved.last().contains(QStringLiteral("Music")));
    EXPECT_EQ(option(QStringLiteral("genre")), QStringLiteral("5"));
}

// Follows pages 1, 2, 3, back to 2 and on to 3. The window caption is expected only at the very
// first opening, and a page's comment whenever it is reached going forward, even for the second
// time.
TEST_F(SearchUiTest, ThePageCommentIsHeardGoingForwardOnEveryPageButNotComingBack)
{
    ASSERT_TRUE(load({"[Input]", "URL=http://127.0.0.1:@PORT@/form.html", "Comment=First", "Text=Word,q,", "Submit=1,get",
                      "[Input]", "Comment=Second", "Text=Other,o,", "Submit=1,get", "[Input]", "Comment=Third",
                      "Text=Last,l,", "Submit=1,get"}));
    FakeServices services;
    DrivenForm form(&services);
    rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
    QStringList openings;
    // Joins the announcements made so far into one string and clears them, so each opening is
    // judged alone. It has to run first in a step, before typing or leaving adds more.
    auto opening = [&] { openings.append(services.edits.join(QStringLiteral(" | "))); services.edits.clear(); };
    form.steps = {
        [&](DrivenForm&) { opening(); type(QStringLiteral("a")); key(Qt::Key_Return); },
        [&](DrivenForm&) { opening(); type(QStringLiteral("b")); key(Qt::Key_Return); },
        [&](DrivenForm&) { opening(); key(Qt::Key_Escape); },
        [&](DrivenForm&) { opening(); key(Qt::Key_Return); },
        [&](DrivenForm& f) { opening(); type(QStringLiteral("c")); f.okButton()->click(); },
    };
    rig.run();
    EXPECT_EQ(form.pages, (QList<int>{1, 2, 3, 2, 3}));
    const QString caption = QStringLiteral("Ui") + e(Caption::SearchSuffix) + e(Caption::PartSeparator);
    ASSERT_EQ(openings.size(), 5);
    const QString sep = e(Caption::PartSeparator);
    // An exact match also shows that the opening made a single announcement, as a second one would
    // add " | ".
    EXPECT_EQ(openings[0], caption + QStringLiteral("First") + sep + table.Get_AtFocus2(QStringLiteral("Word"), 2));
    EXPECT_EQ(openings[1], QStringLiteral("Second") + sep + table.Get_AtFocus2(QStringLiteral("Other"), 2));
    EXPECT_EQ(openings[2], QStringLiteral("Third") + sep + table.Get_AtFocus2(QStringLiteral("Last"), 2));
    // Coming back to page 2 names only the field.
    EXPECT_FALSE(openings[3].contains(QStringLiteral("Second")));
    // The "b" typed on the first visit is still in the field and is read after its name. It is
    // also why a plain Enter is enough to go forward again.
    EXPECT_TRUE(openings[3].endsWith(table.Get_AtFocus2(QStringLiteral("Other"), 2) + QStringLiteral("b")));
    EXPECT_TRUE(openings[4].startsWith(QStringLiteral("Third")));
}
