/*
 * Pins down the key table: which candidate actions, click code and flags a key gives with its
 * modifiers and the settings. Look() turns a short row into a call of KeyTableRow(), and the tests
 * compare fields of the KeyRow that comes back. The first test walks a long list of cells under
 * one choice of settings; the others vary the settings or check fields which that list leaves out.
 */
#include "shell/KeyInput.h"

#include "data/names/ActionCodes.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

// One cell of the table with what it should give. The defaults stand for no action, no click code
// and neither flag, so in the long list a row such as Ctrl+Tab's expects a key that does nothing.
struct Row {
    int vk;
    const char* mods;  // "", "C", "S", "A", "CS", "CA", "SA", "CSA"
    QList<int> actions = {};
    int click = 0;
    bool swallow = false;
    bool nowGo = false;
};

// Reads only vk and mods from the row, so callers may leave the expected fields out. A modifier is
// held when its letter occurs in mods: "SA" gives Shift and Alt without Ctrl. The long list of
// cells relies on these defaults; with reversed false its plain Left and Right rows would fail.
KeyRow Look(const Row& r, bool reversed = true, const char* s32 = "0", const char* s34 = "0")
{
    const QString m = QString::fromLatin1(r.mods);
    return KeyTableRow(r.vk, m.contains(QLatin1Char('C')), m.contains(QLatin1Char('S')), m.contains(QLatin1Char('A')),
                       reversed, QString::fromLatin1(s32), QString::fromLatin1(s34));
}

}  // namespace

TEST(KeyTable, KeysAndModifiersGiveTheirCandidateActionsInOrder)
{
    // Letter keys use their upper-case character as the key number. H, J, K and L share cells with
    // the arrows, but not all of them: Ctrl+Alt+Up gives MoveEntryUp100 and Ctrl+Alt+K nothing, so
    // a letter can't simply be replaced by its arrow before the lookup. F1 + 4 is F5. The order
    // inside each action list counts, since lists compare element by element.
    const Row rows[] = {
        {Vk::Back, "CSA", {Action::SearchAgain}}, {Vk::Tab, "", {Action::NextLink}},
        {Vk::Tab, "S", {Action::PreviousLink}}, {Vk::Tab, "C", {}}, {Vk::Return, "", {}, ClickCode::Enter, true},
        {Vk::Return, "S", {}, ClickCode::ShiftEnter, true},
        {Vk::Return, "CS", {}, ClickCode::CtrlShiftEnter, true}, {Vk::Return, "C", {}},
        {Vk::Escape, "", {}, ClickCode::Escape, true}, {Vk::Escape, "S", {}}, {Vk::Prior, "", {Action::JumpUp}},
        {Vk::Prior, "A", {Action::LargerText}}, {Vk::Next, "A", {Action::SmallerText}},
        {Vk::End, "", {Action::LastEntry}}, {Vk::Home, "", {Action::FirstEntry}},
        {Vk::Left, "", {}, ClickCode::Back, true}, {'H', "", {}, ClickCode::Back, true},
        {Vk::Left, "C", {Action::PreviousCharacterInDetail}, 0, true, true},
        {Vk::Left, "S", {Action::TopMenu}, 0, false, true}, {Vk::Right, "", {}, ClickCode::Forward, true},
        {Vk::Right, "C", {Action::NextCharacterInDetail}, 0, true, true},
        {'L', "S", {Action::Special}, 0, false, true}, {Vk::Up, "C", {Action::PreviousResult, Action::Up100}},
        {'K', "S", {Action::Up10}}, {Vk::Up, "A", {Action::MoveEntryUp}},
        {Vk::Up, "CS", {Action::PreviousUnreadResult, Action::PreviousHeadline}},
        {Vk::Up, "CA", {Action::MoveEntryUp100}}, {'K', "CA", {}}, {Vk::Up, "SA", {Action::MoveEntryUp10}},
        {Vk::Down, "C", {Action::NextResult, Action::Down100}}, {'J', "S", {Action::Down10}},
        {Vk::Down, "A", {Action::MoveEntryDown}},
        {Vk::Down, "CS", {Action::NextUnreadResult, Action::NextHeadline}},
        {Vk::Down, "CA", {Action::MoveEntryDown100}}, {Vk::Down, "SA", {Action::MoveEntryDown10}},
        {'A', "", {Action::ContinuousReading}},
        {'A', "C", {Action::NewScrapFolder, Action::NewSiteBookmarkFolder, Action::NewFavouriteFolder, Action::DownloadAll}},
        {'B', "", {Action::GoSiteBookmarks}},
        {'B', "C", {Action::OpenPageInWebProgram, Action::OpenResultInWebProgram}},
        {'B', "CS", {Action::OpenPageInMailProgram, Action::OpenResultInMailProgram}},
        {'C', "", {Action::MoreResults}},
        {'C', "C", {Action::CopyByKey, Action::CopyLine, Action::CopyEntry, Action::Copy}},
        {'C', "S", {Action::AllFurtherResults}}, {'C', "CS", {Action::CopyAll, Action::InputComments}},
        {'C', "CA", {Action::CopyAll}}, {'E', "", {Action::EditModule, Action::EditText, Action::EditWebPage}},
        {'F', "", {Action::GoScrapbook}}, {'F', "C", {Action::FindInTexts}}, {'F', "CS", {Action::AnalyseForms}},
        {'G', "", {Action::FirstEntry}}, {'G', "S", {Action::LastEntry}},
        {'I', "C", {Action::ReadEntryInFull, Action::ReadLineInFull}}, {'M', "", {Action::GoFavourites}},
        {'N', "", {Action::GoSearchSites}},
        {'N', "C", {Action::RenameSiteBookmark, Action::RenameFavourite, Action::RenameScrap}},
        {'O', "", {Action::GoSettings}}, {'P', "", {Action::Pitch}}, {'Q', "", {Action::Exit}, 0, true},
        {'Q', "CS", {Action::ExitAtOnce}, 0, true}, {'R', "", {Action::Reload, Action::ReloadByKey}},
        {'R', "C", {Action::MarkRead, Action::MarkReadByKey}}, {'S', "", {Action::Speed}},
        {'S', "C", {Action::AddResultToScrapbook, Action::AddReadResultToScrapbook}},
        {'S', "A", {Action::AddResultToScrapbook, Action::AddReadResultToScrapbook}},
        {'S', "CS", {Action::AddAllToScrapbook}}, {'U', "", {Action::OpenAddress}},
        {'U', "C", {Action::CopyTitleAndAddress}}, {'V', "", {Action::Volume}}, {'V', "C", {Action::PasteByKey}},
        {'V', "CS", {Action::PasteAll}}, {'V', "CA", {Action::PasteAll}}, {'W', "", {Action::MailAuthor}},
        {'X', "C", {Action::CutByKey}}, {'X', "CS", {Action::CutAll}}, {'X', "CA", {Action::CutAll}},
        {'Y', "", {Action::ShowResultInViewer, Action::ShowPageInViewer, Action::ShowScrapInViewer}},
        {Vk::Add, "", {Action::MoveEntryDown}}, {Vk::Add, "C", {Action::MoveEntryDown100}},
        {Vk::Add, "S", {Action::MoveEntryDown10}}, {Vk::Subtract, "", {Action::MoveEntryUp}},
        {Vk::Subtract, "C", {Action::MoveEntryUp100}}, {Vk::Subtract, "S", {Action::MoveEntryUp10}},
        {Vk::F1, "", {Action::Help}}, {Vk::F1 + 2, "", {Action::LargerText}},
        {Vk::F1 + 2, "S", {Action::SmallerText}}, {Vk::F1 + 4, "", {Action::FunctionKeyF5}},
        {Vk::F12, "", {Action::FunctionKeyF12}}, {Vk::F1 + 4, "C", {Action::AssignF5}},
        {Vk::F12, "C", {Action::AssignF12}},
        {Vk::OemComma, "", {Action::PreviousUnreadResult, Action::PreviousHeadline}},
        {Vk::OemPeriod, "", {Action::NextUnreadResult, Action::NextHeadline}}, {Vk::Oem2, "", {Action::Find}},
        {'T', "", {}}, {'Z', "", {}},
    };
    // All four fields are compared for each row, so a stray click code or flag fails just as a
    // wrong action does. EXPECT lets the loop go on, hence the key and modifiers in each message.
    for (const Row& r : rows) {
        const KeyRow row = Look(r);
        EXPECT_EQ(row.actions, r.actions) << "key " << r.vk << " mods " << r.mods;
        EXPECT_EQ(row.click, r.click) << "key " << r.vk << " mods " << r.mods;
        EXPECT_EQ(row.swallow, r.swallow) << "key " << r.vk << " mods " << r.mods;
        EXPECT_EQ(row.nowGo, r.nowGo) << "key " << r.vk << " mods " << r.mods;
    }
}

TEST(KeyTable, LeftAndRightFollowTheDirectionSetting)
{
    // Turning the setting off swaps the two keys, with Shift as well: Shift+Left goes from
    // TopMenu, as in the list above, to Special.
    EXPECT_EQ(Look({Vk::Left, ""}, true).click, ClickCode::Back);
    EXPECT_EQ(Look({Vk::Left, ""}, false).click, ClickCode::Forward);
    EXPECT_EQ(Look({Vk::Right, ""}, false).click, ClickCode::Back);
    EXPECT_EQ(Look({Vk::Left, "S"}, false).actions, QList<int>{Action::Special});
    EXPECT_EQ(Look({Vk::Right, "S"}, false).actions, QList<int>{Action::TopMenu});
}

TEST(KeyTable, SettingsDecideQAndTheDeleteKeys)
{
    // With "1" plain Q loses its action but is still swallowed, and Ctrl+Shift+Q keeps ExitAtOnce.
    EXPECT_TRUE(Look({'Q', ""}, true, "1").actions.isEmpty());
    EXPECT_TRUE(Look({'Q', ""}, true, "1").swallow);
    EXPECT_EQ(Look({'Q', "CS"}, true, "1").actions, QList<int>{Action::ExitAtOnce});
    const struct {
        const char* s34;
        bool del;
        bool d;
    } cases[] = {{"0", false, true}, {"1", true, false}, {"2", true, true}};
    // Only the presence of an action is checked: "0" leaves the D cell alone working, "1" Delete
    // alone, "2" both. D is tried with Ctrl+Shift; with Alt it gives nothing under all three
    // values.
    for (const auto& c : cases) {
        EXPECT_EQ(!Look({Vk::Delete, ""}, true, "0", c.s34).actions.isEmpty(), c.del) << c.s34;
        EXPECT_EQ(!Look({'D', "CS"}, true, "0", c.s34).actions.isEmpty(), c.d) << c.s34;
        EXPECT_TRUE(Look({'D', "A"}, true, "0", c.s34).actions.isEmpty());
    }
}

TEST(KeyTable, SpaceStartsTheLetterSearchUnlessAltIsHeld)
{
    // The letter search and the actions are independent, and one press can give both: plain Space
    // starts the search and offers NextParagraph, while Ctrl+Space starts it with no action.
    EXPECT_TRUE(Look({Vk::Space, ""}).letterSearch);
    EXPECT_EQ(Look({Vk::Space, ""}).actions, QList<int>{Action::NextParagraph});
    EXPECT_TRUE(Look({Vk::Space, "C"}).letterSearch);
    EXPECT_TRUE(Look({Vk::Space, "C"}).actions.isEmpty());
    EXPECT_EQ(Look({Vk::Space, "S"}).actions, QList<int>{Action::PreviousParagraph});
    EXPECT_TRUE(Look({Vk::Space, "CS"}).letterSearch);
    EXPECT_FALSE(Look({Vk::Space, "A"}).letterSearch);
    // The special field marks Insert even with all three modifiers down, and gives J a cursor mark
    // just as it does the Up arrow.
    EXPECT_EQ(Look({Vk::Insert, "CSA"}).special, KeyRow::InsertHeld);
    EXPECT_EQ(Look({Vk::Up, ""}).special, KeyRow::CursorUp);
    EXPECT_EQ(Look({'J', ""}).special, KeyRow::CursorDown);
}
