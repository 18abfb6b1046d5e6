#include "SearchUiFixture.h"

#include "core/GlobalDef.h"
#include "search/ui/DynComboBox.h"
#include "search/ui/DynCreateForm.h"
#include "search/ui/InputDialogServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The windows' side: records the field announcements and the help viewer.
class FakeServices : public InputDialogServices {
public:
    void Speak_EditFocused(const QString& text) override { edits.append(text); }
    void Show_TextViewer(const QString& text, const QString& caption) override
    {
        helpText = text;
        helpCaption = caption;
    }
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
    void ShowModal() override
    {
        pages.append(model().page());
        const int n = static_cast<int>(pages.size()) - 1;
        QTimer::singleShot(0, this, [this, n] {
            (void)QTest::qWaitForWindowActive(this);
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
            speech.spoken.clear();
            key(Qt::Key_Return);
            afterEmptyEnter = spoken();
            EXPECT_TRUE(f.isVisible());
            type(QStringLiteral("dogs"));
            key(Qt::Key_Return);
        },
        [this](DrivenForm& f) {
            EXPECT_EQ(f.textBox(0)->text(), QString());
            type(QStringLiteral("x"));
            key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), f.check(1));
            speech.spoken.clear();
            key(Qt::Key_Space);
            EXPECT_EQ(spoken(), QStringList{e(35)});
            key(Qt::Key_Space);
            EXPECT_EQ(spoken(), QStringList{e(36)});
            key(Qt::Key_Space);
            f.okButton()->click();
        },
    };
    rig.run();
    EXPECT_EQ(form.pages, (QList<int>{1, 2, 1, 2}));
    EXPECT_EQ(onReturn, QStringLiteral("cats"));
    // The warning is the last thing heard after Enter (the box may echo the key first).
    ASSERT_FALSE(afterEmptyEnter.isEmpty());
    EXPECT_EQ(afterEmptyEnter.last(), e(162));
    EXPECT_EQ(option(QStringLiteral("q")), QStringLiteral("dogs"));
    EXPECT_EQ(option(QStringLiteral("o")), QStringLiteral("x"));
    EXPECT_EQ(option(QStringLiteral("ad")), QStringLiteral("on"));
    // Page 1 forward speaks the caption and the comment in front of the first field.
    ASSERT_FALSE(services.edits.isEmpty());
    EXPECT_EQ(services.edits.first(), QStringLiteral("Ui") + e(45) + e(10) + QStringLiteral("First page")
                                          + table.Get_AtFocus2(QStringLiteral("Word"), 2));
}

TEST_F(SearchUiTest, ListStepsHelpAndFontSize)
{
    QString entries;
    for (int i = 1; i <= 30; ++i)
        entries += QStringLiteral(";E%1,%1").arg(i);
    ASSERT_TRUE(load({"[Input]", "Text=Word,q,w", "Select=Cat,cat" + entries, "Submit=1,get"}));
    FakeServices services;
    services.sizes = {QStringLiteral("9"), QStringLiteral("11"), QStringLiteral("14")};
    settings.Set_(22, QStringLiteral("11"));
    DrivenForm form(&services);
    rig.search.Set_Services(&rig.host, &form, &rig.tagAdapter);
    form.steps = {[&](DrivenForm& f) {
        // Ctrl+Up in a text box is the box's own business.
        key(Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(f.select(1)->currentIndex(), 0);
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.select(1));
        speech.spoken.clear();
        key(Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(f.select(1)->currentIndex(), 10);
        EXPECT_EQ(spoken(), (QStringList{QStringLiteral("E10"), QStringLiteral("E11")}));
        key(Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(f.select(1)->currentIndex(), 29);
        key(Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(f.select(1)->currentIndex(), 0);
        spoken();
        key(Qt::Key_F1);
        EXPECT_EQ(spoken(), QStringList{e(163)});
        key(Qt::Key_F3);
        EXPECT_EQ(settings.Get_(22), QStringLiteral("14"));
        EXPECT_EQ(spoken(), QStringList{QStringLiteral("14") + e(53)});
        key(Qt::Key_F3);
        EXPECT_EQ(spoken(), QStringList());
        key(Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(settings.Get_(22), QStringLiteral("11"));
        f.okButton()->click();
    }};
    rig.run();
    EXPECT_EQ(option(QStringLiteral("cat")), QStringLiteral("1"));
    EXPECT_EQ(remembered(1, QStringLiteral("cat")), QStringLiteral("E1"));
}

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
    EXPECT_EQ(services.helpCaption, QStringLiteral("Ui") + e(45) + e(15));
}
