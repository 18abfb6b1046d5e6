#include "shell/KeyInput.h"

#include "data/names/ActionCodes.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

struct Row {
    int vk;
    const char* mods;  // "", "C", "S", "A", "CS", "CA", "SA", "CSA"
    QList<int> actions = {};
    int click = 0;
    bool swallow = false;
    bool nowGo = false;
};

KeyRow Look(const Row& r, bool reversed = true, const char* s32 = "0", const char* s34 = "0")
{
    const QString m = QString::fromLatin1(r.mods);
    return KeyTableRow(r.vk, m.contains(QLatin1Char('C')), m.contains(QLatin1Char('S')), m.contains(QLatin1Char('A')),
                       reversed, QString::fromLatin1(s32), QString::fromLatin1(s34));
}

}  // namespace

TEST(KeyTable, KeysAndModifiersGiveTheirCandidateActionsInOrder)
{
    const Row rows[] = {
        {8, "CSA", {Action::SearchAgain}}, {9, "", {Action::NextLink}}, {9, "S", {Action::PreviousLink}},
        {9, "C", {}}, {13, "", {}, 5, true}, {13, "S", {}, 15, true}, {13, "CS", {}, 115, true}, {13, "C", {}},
        {27, "", {}, 6, true}, {27, "S", {}}, {33, "", {Action::JumpUp}}, {33, "A", {Action::LargerText}},
        {34, "A", {Action::SmallerText}}, {35, "", {Action::LastEntry}}, {36, "", {Action::FirstEntry}},
        {37, "", {}, 2, true}, {'H', "", {}, 2, true}, {37, "C", {Action::PreviousCharacterInDetail}, 0, true, true},
        {37, "S", {Action::TopMenu}, 0, false, true}, {39, "", {}, 1, true},
        {39, "C", {Action::NextCharacterInDetail}, 0, true, true}, {'L', "S", {Action::Special}, 0, false, true},
        {38, "C", {Action::PreviousResult, Action::Up100}}, {'K', "S", {Action::Up10}},
        {38, "A", {Action::MoveEntryUp}}, {38, "CS", {Action::PreviousUnreadResult, Action::PreviousHeadline}},
        {38, "CA", {Action::MoveEntryUp100}}, {'K', "CA", {}}, {38, "SA", {Action::MoveEntryUp10}},
        {40, "C", {Action::NextResult, Action::Down100}}, {'J', "S", {Action::Down10}},
        {40, "A", {Action::MoveEntryDown}}, {40, "CS", {Action::NextUnreadResult, Action::NextHeadline}},
        {40, "CA", {Action::MoveEntryDown100}}, {40, "SA", {Action::MoveEntryDown10}},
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
        {107, "", {Action::MoveEntryDown}}, {107, "C", {Action::MoveEntryDown100}},
        {107, "S", {Action::MoveEntryDown10}}, {109, "", {Action::MoveEntryUp}}, {109, "C", {Action::MoveEntryUp100}},
        {109, "S", {Action::MoveEntryUp10}}, {112, "", {Action::Help}}, {114, "", {Action::LargerText}},
        {114, "S", {Action::SmallerText}}, {116, "", {Action::FunctionKeyF5}}, {123, "", {Action::FunctionKeyF12}},
        {116, "C", {Action::AssignF5}}, {123, "C", {Action::AssignF12}},
        {188, "", {Action::PreviousUnreadResult, Action::PreviousHeadline}},
        {190, "", {Action::NextUnreadResult, Action::NextHeadline}}, {191, "", {Action::Find}}, {'T', "", {}},
        {'Z', "", {}},
    };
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
    EXPECT_EQ(Look({37, ""}, true).click, 2);
    EXPECT_EQ(Look({37, ""}, false).click, 1);
    EXPECT_EQ(Look({39, ""}, false).click, 2);
    EXPECT_EQ(Look({37, "S"}, false).actions, QList<int>{Action::Special});
    EXPECT_EQ(Look({39, "S"}, false).actions, QList<int>{Action::TopMenu});
}

TEST(KeyTable, SettingsDecideQAndTheDeleteKeys)
{
    EXPECT_TRUE(Look({'Q', ""}, true, "1").actions.isEmpty());
    EXPECT_TRUE(Look({'Q', ""}, true, "1").swallow);
    EXPECT_EQ(Look({'Q', "CS"}, true, "1").actions, QList<int>{Action::ExitAtOnce});
    const struct {
        const char* s34;
        bool del;
        bool d;
    } cases[] = {{"0", false, true}, {"1", true, false}, {"2", true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(!Look({46, ""}, true, "0", c.s34).actions.isEmpty(), c.del) << c.s34;
        EXPECT_EQ(!Look({'D', "CS"}, true, "0", c.s34).actions.isEmpty(), c.d) << c.s34;
        EXPECT_TRUE(Look({'D', "A"}, true, "0", c.s34).actions.isEmpty());
    }
}

TEST(KeyTable, SpaceStartsTheLetterSearchUnlessAltIsHeld)
{
    EXPECT_TRUE(Look({32, ""}).letterSearch);
    EXPECT_EQ(Look({32, ""}).actions, QList<int>{Action::NextParagraph});
    EXPECT_TRUE(Look({32, "C"}).letterSearch);
    EXPECT_TRUE(Look({32, "C"}).actions.isEmpty());
    EXPECT_EQ(Look({32, "S"}).actions, QList<int>{Action::PreviousParagraph});
    EXPECT_TRUE(Look({32, "CS"}).letterSearch);
    EXPECT_FALSE(Look({32, "A"}).letterSearch);
    EXPECT_EQ(Look({45, "CSA"}).special, KeyRow::InsertHeld);
    EXPECT_EQ(Look({38, ""}).special, KeyRow::CursorUp);
    EXPECT_EQ(Look({'J', ""}).special, KeyRow::CursorDown);
}
