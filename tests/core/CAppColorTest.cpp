/*
 * Checks how CAppColor turns a scheme number and two colour arguments into colours on a control,
 * on a tree and in the application palette. The fakes keep what they are given in plain fields,
 * while the highlight tests read the real QGuiApplication palette. That palette is shared by the
 * whole process, so each test closes its Initialize with End_, which puts the saved colours back.
 * Colours are 32-bit numbers with red in the lowest byte, so 0x800000 is navy and 0x0000FF is red.
 */
#include "core/CAppColor.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <map>

namespace {

// An empty optional stands for a control that lacks that colour. The two starting colours differ
// from each other and from the scheme colours, so a colour that was kept can be told from one that
// was set.
struct FakeControl : ColorTarget {
    std::optional<quint32> fore = 0x111111;
    std::optional<quint32> back = 0x222222;
    std::optional<quint32> ForeColor() const override { return fore; }
    std::optional<quint32> BackColor() const override { return back; }
    // The comma expression stores the colour and yields true. With an empty optional nothing is
    // stored, so a refused colour can't bring the missing property into being.
    bool SetForeColor(quint32 c) override { return fore ? (fore = c, true) : false; }
    bool SetBackColor(quint32 c) override { return back ? (back = c, true) : false; }
};

// The background stays empty until it is set, and the maps hold only nodes that were written, so
// the tests can tell "not touched" from "set to black". Nodes are numbered from 1 to NodeCount,
// which is why the tests ask for node 3.
struct FakeTree : TreeColorTarget {
    std::optional<quint32> background;
    std::map<int, quint32> nodeFore;
    std::map<int, quint32> nodeBack;
    void SetBackground(quint32 c) override { background = c; }
    int NodeCount() const override { return 3; }
    void SetNodeForeColor(int n, quint32 c) override { nodeFore[n] = c; }
    void SetNodeBackColor(int n, quint32 c) override { nodeBack[n] = c; }
};

quint32 paletteColor(QPalette::ColorRole role)
{
    const QColor c = QGuiApplication::palette().color(QPalette::Active, role);
    // Puts red in the low byte, the reverse of QColor's usual 0xRRGGBB: red 0, green 0, blue 255
    // gives 0xFF0000.
    return static_cast<quint32>(c.red()) | (c.green() << 8) | (c.blue() << 16);
}

}  // namespace

TEST(CAppColor, SchemesOnAControl)
{
    CAppColor app;
    app.Initialize();
    struct Case {
        const char* what;
        int type;
        qint64 fore;
        qint64 back;
        quint32 expectFore;
        quint32 expectBack;
    };
    // Schemes 0 to 2 bring their own colours and ignore the arguments, as the 5, 5 row shows.
    // Scheme 3 takes the arguments as colours and scheme 4 as palette numbers, and in both -1
    // keeps what the control has. Palette number 17 also keeps the colour, but 0 as background
    // sets colour 0.
    const Case cases[] = {
        {"black on white", 0, -1, -1, 0, 0xFFFFFF},
        {"white on navy", 1, -1, -1, 0xFFFFFF, 0x800000},
        {"scheme 2", 2, 5, 5, 0, 0xFFFFFF},
        {"RGB values", 3, 0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00},
        {"RGB with -1 keeps the text colour", 3, -1, 0x123456, 0x111111, 0x123456},
        {"palette with -1 text", 4, -1, 13, 0x111111, 0x800000},
        {"palette out of range keeps", 4, 17, 0, 0x111111, 0},
        {"unknown scheme changes nothing", 7, 1, 1, 0x111111, 0x222222},
    };
    for (const Case& c : cases) {
        FakeControl ctl;
        app.Set_ForeBackColor(&ctl, c.type, c.fore, c.back);
        EXPECT_EQ(*ctl.fore, c.expectFore) << c.what;
        EXPECT_EQ(*ctl.back, c.expectBack) << c.what;
        EXPECT_EQ(app.Get_CurrentColor(1), c.expectFore) << c.what << ": recorded as the object reports";
        EXPECT_EQ(app.Get_CurrentColor(2), c.expectBack) << c.what;
    }
    // The missing text colour must not stop the background from being set.
    FakeControl noColours;
    noColours.fore.reset();
    app.Set_ForeBackColor(&noColours, 1, -1, -1);
    EXPECT_EQ(*noColours.back, 0x800000u);
    app.End_();
}

TEST(CAppColor, TreeFollowsTheMinusOneTestsOfTheArguments)
{
    CAppColor app;
    app.Initialize();
    FakeTree t;
    // Even a fixed scheme looks at the arguments on a tree: the 1 lets scheme 0 set its black
    // text, while the -1 holds back both the tree background and the node backgrounds. On a
    // control the same scheme ignores them.
    app.Set_ForeBackColor_Tree(&t, 0, 1, -1);
    EXPECT_FALSE(t.background.has_value());
    EXPECT_EQ(t.nodeFore.at(3), 0u);
    EXPECT_TRUE(t.nodeBack.empty());

    FakeTree t4;
    // Palette number 2 is 0x0000FF and 13 is 0x800000. The background number goes to the tree
    // itself and to its nodes.
    app.Set_ForeBackColor_Tree(&t4, 4, 2, 13);
    EXPECT_EQ(*t4.background, 0x800000u);
    EXPECT_EQ(t4.nodeFore.at(1), 0x0000FFu);
    EXPECT_EQ(t4.nodeBack.at(2), 0x800000u);

    FakeTree none;
    app.Set_ForeBackColor_Tree(&none, 9, 1, 1);
    EXPECT_FALSE(none.background.has_value());
    EXPECT_TRUE(none.nodeFore.empty());
    app.End_();
}

TEST(CAppColor, HighlightChangesOnlyTheApplicationPaletteAndEndPutsEverythingBack)
{
    const QPalette before = QGuiApplication::palette();
    const quint32 highlight = paletteColor(QPalette::Highlight);
    const quint32 highlightText = paletteColor(QPalette::HighlightedText);
    CAppColor app;
    app.Initialize();

    // Scheme 1 means yellow on blue here, not the white on navy it gives a control.
    app.Set_HighLightColor(1, -1, -1);
    EXPECT_EQ(paletteColor(QPalette::HighlightedText), 0x00FFFFu);
    EXPECT_EQ(paletteColor(QPalette::Highlight), 0xFF0000u);
    EXPECT_EQ(app.Get_CurrentColor(3), 0x00FFFFu);
    EXPECT_EQ(app.Get_CurrentColor(4), 0xFF0000u);

    // Palette numbers 0 and 17 leave the colours in force, and report them.
    app.Set_HighLightColor(4, 0, 17);
    EXPECT_EQ(app.Get_CurrentColor(3), 0x00FFFFu);
    EXPECT_EQ(app.Get_CurrentColor(4), 0xFF0000u);

    // RGB with -1 as text colour: only the highlight changes.
    app.Set_HighLightColor(3, -1, 0x00FF00);
    EXPECT_EQ(paletteColor(QPalette::HighlightedText), 0x00FFFFu);
    EXPECT_EQ(paletteColor(QPalette::Highlight), 0x00FF00u);

    app.SysColor()->Set_(5, 0x010203);  // a colour set outside the schemes
    app.End_();
    EXPECT_EQ(paletteColor(QPalette::Highlight), highlight);
    EXPECT_EQ(paletteColor(QPalette::HighlightedText), highlightText);
    // Compares a role outside the highlight pair, because End_ has to undo more than
    // Set_HighLightColor touched.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Active, QPalette::Base),
              before.color(QPalette::Active, QPalette::Base));
}

TEST(CAppColor, EndPutsBackThePaletteExactlyAsItWas)
{
    const QPalette original = QGuiApplication::palette();
    QPalette before = original;
    // Groups and roles that differ from the active colours, as many desktop themes have them.
    before.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x40, 0x50, 0x60));
    before.setColor(QPalette::Inactive, QPalette::Base, QColor(0x11, 0x22, 0x33));
    before.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x70, 0x70, 0x70));
    // Must come before Initialize, so that this uneven palette is the one saved and put back.
    QGuiApplication::setPalette(before);

    CAppColor app;
    app.Initialize();
    app.Set_HighLightColor(2, -1, -1);
    EXPECT_EQ(paletteColor(QPalette::Highlight), 0xFFF0C0u);
    app.End_();
    const QPalette after = QGuiApplication::palette();
    // paletteColor reads only the active group, so the other tests would not notice a restore that
    // copied active colours into the inactive and disabled groups. This loop would.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            EXPECT_EQ(after.color(group, QPalette::ColorRole(role)), before.color(group, QPalette::ColorRole(role)))
                << "group " << group << " role " << role;
    QGuiApplication::setPalette(original);
}

TEST(CAppColor, RgbHighlightTakesEveryValueFromZeroUp)
{
    CAppColor app;
    app.Initialize();
    // The system keeps the colour part of a value with a high byte; only negative values are left.
    app.Set_HighLightColor(3, 0x01123456, -2);
    EXPECT_EQ(app.Get_CurrentColor(3), 0x123456u);
    // Nothing else has changed the highlight since Initialize, so a skipped -2 leaves the saved
    // system colour as the current one.
    EXPECT_EQ(app.Get_CurrentColor(4), app.SysColor()->Saved(CSysColor::kHighlight));
    app.End_();
}

TEST(CAppColor, PaletteAndComponents)
{
    CAppColor app;
    app.Initialize();
    // Palette numbers run from 1 to 16. Both neighbours of that range give 0, which is also plain
    // black, so the result alone does not reveal a bad number.
    EXPECT_EQ(app.Get_StdColor(0), 0u);
    EXPECT_EQ(app.Get_StdColor(17), 0u);
    EXPECT_EQ(app.Get_StdColor(2), 0x0000FFu);
    EXPECT_EQ(app.Get_StdColor(16), 0xC0C0C0u);
    EXPECT_EQ(app.Get_CurrentColor(9), 0u);
    int r = 0, g = 0, b = 0;
    CAppColor::Convert_RGB(0x00C08040, r, g, b);
    EXPECT_EQ(r, 0x40);
    EXPECT_EQ(g, 0x80);
    EXPECT_EQ(b, 0xC0);
    app.End_();
}
