/*
 * Checks that CFormState carries a window's place from one run to the next through the settings
 * store. Initialize applies stored values to the window and Save reads the window again and writes
 * them. A second FakeWindow with a second CFormState plays the next program start. Each test first
 * creates a TempHome, because leftover settings would change what Initialize applies.
 */
#include "core/CFormState.h"

#include "platform/SettingsStore.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A window with a known place; `hasState` false for a control without a window state.
struct FakeWindow : FormStateWindow {
    std::map<Property, int> values{{Top, 100}, {Left, 200}, {Width, 3000}, {Height, 2000}, {WindowState, 0}};
    bool hasState = true;
    // Counts accepted Set calls, so a test can tell an untouched window from one that was given
    // the values it already had.
    int sets = 0;
    std::optional<int> Get(Property p) const override
    {
        if (p == WindowState && !hasState)
            return std::nullopt;
        return values.at(p);
    }
    bool Set(Property p, int v) override
    {
        if (p == WindowState && !hasState)
            return false;
        ++sets;
        values[p] = v;
        return true;
    }
};

const QString kApp = QStringLiteral("ferlane");
const QString kSection = QStringLiteral("FormLocation\\MainForm");

QString stored(const char* key)
{
    return platform::settingsStore().getSetting(kApp, kSection, QString::fromUtf8(key), QStringLiteral("<none>"));
}

}  // namespace

TEST(CFormState, FirstRunChangesNothingAndSaveStoresAllFive)
{
    TempHome home;
    FakeWindow w;
    CFormState s;
    s.Initialize(kApp, kSection, &w);
    EXPECT_EQ(w.sets, 0);
    EXPECT_EQ(w.values[FormStateWindow::Width], 3000);
    // Moved after Initialize, so a Save that wrote remembered values instead of asking the window
    // would store 200.
    w.values[FormStateWindow::Left] = 500;
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(stored("Left"), QStringLiteral("500"));
    EXPECT_EQ(stored("Top"), QStringLiteral("100"));
    EXPECT_EQ(stored("WindowState"), QStringLiteral("0"));
}

TEST(CFormState, WidePlacesRoundTripBeyondSixteenBits)
{
    TempHome home;
    FakeWindow w;
    // All three values lie outside -32768 to 32767. Cut to 16 bits, 57600 would come back as
    // -7936.
    w.values[FormStateWindow::Left] = 57600;   // 40 inches to the right on a wall of screens
    w.values[FormStateWindow::Width] = 76800;
    w.values[FormStateWindow::Top] = -40000;
    CFormState s;
    s.Initialize(kApp, kSection, &w);
    s.Save();
    FakeWindow next;
    CFormState restored;
    restored.Initialize(kApp, kSection, &next);
    EXPECT_EQ(next.values[FormStateWindow::Left], 57600);
    EXPECT_EQ(next.values[FormStateWindow::Width], 76800);
    EXPECT_EQ(next.values[FormStateWindow::Top], -40000);
}

TEST(CFormState, MaximisedStoresOnlyTheStateAndMinimisedNothing)
{
    TempHome home;
    FakeWindow w;
    CFormState s;
    s.Initialize(kApp, kSection, &w);
    // Maximised and minimised saves leave the place alone, so the normal place has to be stored
    // first for the later checks to find Left at 200.
    s.Save();  // the normal place
    w.values[FormStateWindow::Left] = 9999;
    w.values[FormStateWindow::WindowState] = 2;
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(stored("WindowState"), QStringLiteral("2"));
    EXPECT_EQ(stored("Left"), QStringLiteral("200"));

    // Save still returns true when minimised although it stores nothing. Get_WindowState follows
    // the window and gives 1, while the store keeps the 2 from before.
    w.values[FormStateWindow::WindowState] = 1;
    w.values[FormStateWindow::Left] = 1;
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(stored("WindowState"), QStringLiteral("2"));
    EXPECT_EQ(stored("Left"), QStringLiteral("200"));
    EXPECT_EQ(s.Get_WindowState(), 1);

    // The next start opens maximised over the last normal place.
    FakeWindow next;
    // Differs from the stored 200, so the check below can only pass if Initialize really moved the
    // window.
    next.values[FormStateWindow::Left] = 0;
    CFormState r;
    r.Initialize(kApp, kSection, &next);
    EXPECT_EQ(next.values[FormStateWindow::Left], 200);
    EXPECT_EQ(next.values[FormStateWindow::WindowState], 2);
    EXPECT_EQ(r.Get_WindowState(), 2);
}

TEST(CFormState, BadValuesArePassedOverAndOldValuesRead)
{
    TempHome home;
    platform::SettingsStore& store = platform::settingsStore();
    // Each value is judged by itself: "wide" is no number and 99999999999 exceeds a 32-bit int, so
    // width and height keep the window's own values, while Left and Top are still applied. Spaces
    // around a number do no harm.
    store.saveSetting(kApp, kSection, QStringLiteral("Width"), QStringLiteral("wide"));
    store.saveSetting(kApp, kSection, QStringLiteral("Height"), QStringLiteral("99999999999"));
    store.saveSetting(kApp, kSection, QStringLiteral("Left"), QStringLiteral("-32768"));
    store.saveSetting(kApp, kSection, QStringLiteral("Top"), QStringLiteral(" 1440 "));
    FakeWindow w;
    CFormState s;
    s.Initialize(kApp, kSection, &w);
    EXPECT_EQ(w.values[FormStateWindow::Width], 3000);
    EXPECT_EQ(w.values[FormStateWindow::Height], 2000);
    EXPECT_EQ(w.values[FormStateWindow::Left], -32768);
    EXPECT_EQ(w.values[FormStateWindow::Top], 1440);
}

TEST(CFormState, ControlWithoutWindowStateStoresZeroAndEmptyNamesStoreNothing)
{
    TempHome home;
    FakeWindow tree;
    // Get now returns nullopt for the state. Save counts that as 0, the normal state, and so
    // stores the place as well.
    tree.hasState = false;
    CFormState s;
    s.Initialize(kApp, QStringLiteral("FormLocation\\TreeView"), &tree);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(platform::settingsStore().getSetting(kApp, QStringLiteral("FormLocation\\TreeView"),
                                                   QStringLiteral("WindowState")),
              QStringLiteral("0"));
    // Without a section or an application name there is nowhere to store, and Save reports false.
    CFormState unnamed;
    unnamed.Initialize(kApp, QString(), &tree);
    EXPECT_FALSE(unnamed.Save());
    CFormState noApp;
    noApp.Initialize(QString(), kSection, &tree);
    EXPECT_FALSE(noApp.Save());
}
