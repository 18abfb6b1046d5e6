// Editing the collections from the voice menu: keeping results as scraps, filing into a chosen
// folder, new folders, cut, copy and paste, delete and rename.
#include "OpenEditSupport.h"

#include "collections/CFavoriteList2.h"
#include "platform/AtomicFile.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "search/CSearchSites.h"

namespace {

// The helpers bring the menu to a known place before the step under test. s.said() returns the
// speech gathered since its last call, so a bare call drops earlier announcements and the next
// check sees only its own.
class CollectionEdit : public OpenEditTest {
protected:
    // A search, the cursor on its first hit, and that hit kept once in the scrapbook.
    void keepFirstHit()
    {
        // The announcement of the keep itself is left unread, so a caller must check or drop it
        // before testing later speech.
        start();
        search(1);
        s.said();
        s.down();
        s.said();
        s.vm->Add_FI_Item(3, false, false);
    }
    // The scrapbook's top folder holds the folders Alpha and Beta and the scraps named.
    void fillScrapbook(const QStringList& scraps)
    {
        // The book is moved to its top folder first, or the folders would land wherever it stood.
        // The entries go straight into the book, so the menu is opened afterwards to list them. A
        // failing ASSERT here leaves only this helper, not the calling test.
        CScrapBook& book = s.vm->Scrapbook();
        book.Back(true, false);
        ASSERT_EQ(book.Add_Folder(QStringLiteral("Alpha")), 0);
        ASSERT_EQ(book.Add_Folder(QStringLiteral("Beta")), 0);
        for (const QString& name : scraps)
            ASSERT_EQ(book.Add2(name, QStringLiteral("Text of ") + name), 0);
        s.vm->Change_Menu(Menu::Scrapbook);
        s.said();
    }
    void cursorOn(const QString& entry)
    {
        // Index 0 means no entry is selected, so a usable position must be above 0.
        const int k = s.find(entry);
        ASSERT_GT(k, 0) << entry.toStdString();
        s.vm->Select_(k, true, true, false);
        s.said();
    }
    // The names in the scrapbook's current folder (folders first).
    QStringList scrapNames()
    {
        // Rows in the book count from 0, unlike menu entries, which count from 1. Column 0 is the
        // name and column 1 the text or address.
        QStringList names;
        CScrapBook& book = s.vm->Scrapbook();
        for (int v = 0; v < book.Get_Num(); ++v)
            names.append(book.Get_(0, v));
        return names;
    }
    // Some announcements end with the current menu's name; this builds that ending from the same
    // tables the menu uses.
    QString menuText(int menu) { return s.menus.Get_MenuName(menu) + S(Caption::MenuNameEnd); }
};

// The scrap's name joins title, site name and date, and its text starts with the hit's excerpt and
// ends with a blank line and the address.
TEST_F(CollectionEdit, AResultIsKeptAsAScrapWithItsSiteDateAndAddress)
{
    keepFirstHit();
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::ScrapsAdded))});
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    CScrapBook& book = s.vm->Scrapbook();
    ASSERT_EQ(book.Get_Num(), 1);
    EXPECT_EQ(book.Get_(0, 0), QStringLiteral("Lighthouses of the north Paged search ") + s.vm->Sites().Get_Date(1));
    EXPECT_TRUE(book.Get_(1, 0).startsWith(QStringLiteral("The first lighthouse was lit in 1820.")));
    // With an empty address the endsWith check below would prove no more than the two line breaks.
    ASSERT_FALSE(s.vm->Sites().Get_URL(1).isEmpty());
    EXPECT_TRUE(book.Get_(1, 0).endsWith(QStringLiteral("\r\n\r\n") + s.vm->Sites().Get_URL(1)));
}

// A second keep of the same hit is refused because it is there: the user hears that, not a
// failure; a hit that cannot be kept for another reason still hears the failure.
TEST_F(CollectionEdit, KeepingAHitTwiceSaysItIsThereAlready)
{
    keepFirstHit();
    // Drops the "1 added" announcement. The cursor has not moved, so the next call meets the same
    // hit.
    s.said();
    s.vm->Add_FI_Item(3, false, false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::AlreadyScrapped))});
    EXPECT_EQ(s.vm->Scrapbook().Get_Num(), 1);
}

// A fresh search leaves the cursor at 0, and keeping the current result then has nothing to work
// on: no speech and no scrap.
TEST_F(CollectionEdit, KeepingAScrapWithNoResultSelectedAddsNothing)
{
    start();
    search(1);
    s.said();
    ASSERT_EQ(s.vm->Get_Index(), 0);
    s.vm->Add_ScrapBook(false);
    EXPECT_TRUE(s.said().isEmpty());
    EXPECT_EQ(s.vm->Scrapbook().Get_Num(), 0);
}

TEST_F(CollectionEdit, KeepingEveryResultAddsThemOnceAndThenSaysNoneWasAdded)
{
    start();
    search(1);
    s.said();
    s.vm->Add_ScrapBook(true);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2") + S(Caption::ScrapsAdded))});
    // Both hits are already in the book, so the count stays at 2. The bulk form reports that none
    // was added, where a single keep says the scrap is there already.
    s.vm->Add_ScrapBook(true);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::NoScrapAdded))});
    EXPECT_EQ(s.vm->Scrapbook().Get_Num(), 2);
    // In an open result, "every result" keeps nothing.
    s.down();
    // Opening the hit changes the menu to its text, where there is no list of results to go
    // through.
    s.enter();
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::ResultText);
    s.said();
    s.vm->Add_ScrapBook(true);
    EXPECT_TRUE(s.said().isEmpty());
}

// Once the scrapbook has folders, keeping a hit opens the chooser instead of adding at once, as it
// does with an empty book. The scrap is added only when the choice is entered, and the menu then
// returns to the results.
TEST_F(CollectionEdit, AScrapIsFiledIntoTheFolderChosenInTheFolderChooser)
{
    start();
    fillScrapbook({});
    search(1);
    s.said();
    s.down();
    s.vm->Add_FI_Item(3, false, false);
    ASSERT_EQ(s.vm->Get_MenuNo(), Menu::FolderChoice);
    EXPECT_FALSE(s.said().isEmpty());
    const int beta = s.find(QStringLiteral("Beta"));
    ASSERT_GT(beta, 0);
    s.vm->Select_(beta, true, true, false);
    s.vm->Entry(false, false, true);
    s.settle();
    EXPECT_EQ(s.vm->Get_MenuNo(), Menu::SearchResults);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::ScrapsAdded))});
    CScrapBook& book = s.vm->Scrapbook();
    // Filing into Beta must leave the book itself at its top folder. Go(1) then enters Beta,
    // because rows count from 0 and Alpha is row 0.
    EXPECT_EQ(book.Get_Depth(), 0);
    book.Go(1);
    ASSERT_EQ(book.Get_Path(), QStringLiteral("Beta"));
    ASSERT_EQ(book.Get_Num(), 1);
    EXPECT_TRUE(book.Get_(0, 0).startsWith(QStringLiteral("Lighthouses of the north")));
}

TEST_F(CollectionEdit, AModuleIsBookmarkedOnce)
{
    start();
    CSiteBookmark& marks = s.vm->Bookmarks();
    marks.Back(true, false);
    // The starting count is taken at the top folder, so the test holds even if bookmarks exist
    // already. Two adds must raise it by one.
    const int before = marks.Get_Num();
    s.vm->Change_Menu(Menu::SearchSites);
    s.vm->Select_(1, true, true, false);
    s.said();
    s.vm->Add_Bookmark();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::SiteBookmarked))});
    s.vm->Add_Bookmark();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::BookmarkAlreadyThere))});
    EXPECT_EQ(marks.Get_Num(), before + 1);
}

TEST_F(CollectionEdit, AnAddWhoseFileCannotBeWrittenIsSaidToBeUnsaved)
{
    start();
    search(1);
    s.said();
    s.down();
    s.said();
    // The switch makes saves fail for every writer that uses it until it is turned off. Only
    // EXPECT checks stand in between, since a failing ASSERT would return with it still on.
    platform::setAtomicWriteFailsBeforeRename(true);
    s.vm->Add_FI_Item(3, false, false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::ScrapbookNotSaved))});
    s.vm->Change_Menu(Menu::SearchSites);
    s.vm->Select_(1, true, true, false);
    s.said();
    s.vm->Add_Bookmark();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::SiteBookmarksNotSaved))});
    platform::setAtomicWriteFailsBeforeRename(false);
    // Once the disk takes it again, adds are said as before.
    s.vm->Add_Bookmark();
    // The answer is "already there", which shows that the bookmark from the failed save stayed in
    // the list in memory.
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::BookmarkAlreadyThere))});
}

// Unlike scraps and site bookmarks, a favourite is reported through Get_Text() and nothing is
// spoken. A second add of the same page is refused.
TEST_F(CollectionEdit, AWebPageBecomesAFavouriteUnderItsTitle)
{
    start();
    s.vm->Open_URL(url(QStringLiteral("/page1.html")), 0);
    s.settle();
    s.said();
    CFavoriteList2& fav = s.vm->Favorites();
    fav.Back(true, false, false);
    const int before = fav.Get_Num();
    s.vm->Add_BBookmark();
    EXPECT_EQ(s.vm->Get_Text(), S(Caption::FavouriteAdded));
    EXPECT_TRUE(s.said().isEmpty());
    ASSERT_EQ(fav.Get_Num(), before + 1);
    // The position of the new favourite is not assumed; a single row must hold both the page's
    // title and its address.
    bool found = false;
    for (int v = 0; v < fav.Get_Num(); ++v)
        found = found || (fav.Get_(0, v) == QStringLiteral("Harbour guide") &&
                          fav.Get_(1, v) == url(QStringLiteral("/page1.html")));
    EXPECT_TRUE(found);
    s.vm->Add_BBookmark();
    EXPECT_EQ(s.vm->Get_Text(), S(Caption::FavouriteNotAdded));
}

TEST_F(CollectionEdit, ANewFolderIsAnnouncedRefusedWhenTakenAndCancelledOnEsc)
{
    start();
    fillScrapbook({QStringLiteral("Note")});
    // The answer is queued before the call because Add() asks for the name while it runs.
    s.dialogs.addAnswer(QStringLiteral("Archive"));
    s.vm->Add();
    // The entry is read back at the cursor, so the check also requires the cursor to stand on the
    // new folder.
    const QString entry = s.vm->Get_Item(s.vm->Get_Index());
    EXPECT_TRUE(entry.contains(QStringLiteral("Archive"))) << entry.toStdString();
    EXPECT_EQ(s.said(), QStringList{line0(entry + S(Caption::PartSeparator) + S(Caption::FolderCreated))});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Open_Dlg")));

    s.dialogs.addAnswer(QStringLiteral("Beta"));
    s.vm->Add();
    EXPECT_EQ(s.said(),
              QStringList{line0(S(Caption::FolderNameTaken) + S(Caption::PartSeparator) + menuText(Menu::Scrapbook))});

    s.dialogs.addAnswer(QStringLiteral("cancel"));
    s.vm->Add();
    EXPECT_EQ(s.said(),
              QStringList{line0(S(Caption::Cancelled) + S(Caption::PartSeparator) + menuText(Menu::Scrapbook))});
    // Alpha, Beta and Archive: the taken name and the cancelled dialog added nothing.
    EXPECT_EQ(s.vm->Scrapbook().Get_FolderNum(), 3);
}

TEST_F(CollectionEdit, AnEntryCutInOneFolderIsPastedIntoAnother)
{
    start();
    fillScrapbook({QStringLiteral("Note one"), QStringLiteral("Note two")});
    cursorOn(QStringLiteral("Note one"));
    s.vm->Cut(false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::ItemsCut))});

    // Entering another folder must not lose what was cut.
    s.choose(s.find(QStringLiteral("Beta")));
    ASSERT_EQ(s.vm->Scrapbook().Get_Path(), QStringLiteral("Beta"));
    s.said();
    // Beta is empty, so the cursor is on no folder and the paste goes ahead without a question; no
    // answer is queued for one.
    s.vm->Paste(false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::ItemsPasted))});
    EXPECT_EQ(scrapNames(), QStringList{QStringLiteral("Note one")});

    // A cut is a move: after the paste the entry is gone from the top folder, and its neighbour is
    // untouched.
    s.back();
    EXPECT_FALSE(scrapNames().contains(QStringLiteral("Note one")));
    EXPECT_TRUE(scrapNames().contains(QStringLiteral("Note two")));
}

TEST_F(CollectionEdit, PastingOnAFolderAsksWhereTheEntriesGo)
{
    start();
    fillScrapbook({QStringLiteral("Note one"), QStringLiteral("Note two")});
    // Yes: into that folder, named in the announcement.
    cursorOn(QStringLiteral("Note two"));
    s.vm->Cut(false);
    s.said();
    cursorOn(QStringLiteral("Alpha"));
    s.dialogs.addAnswer(QStringLiteral("yes"));
    s.vm->Paste(false);
    ASSERT_FALSE(s.dialogs.opened.isEmpty());
    // The question names the folder under the cursor, which tells the user where a "yes" will send
    // the entries.
    EXPECT_EQ(s.dialogs.opened.last(), QStringLiteral("confirm: ") + S(Caption::PasteQuestionBefore)
                                           + QStringLiteral("Alpha") + S(Caption::PasteQuestionAfter));
    EXPECT_EQ(s.said(), QStringList{line0(CStringTable::Fill(S(Caption::PastedIntoFolder), {QStringLiteral("1"), QStringLiteral("Alpha")}))});
    EXPECT_FALSE(scrapNames().contains(QStringLiteral("Note two")));

    // No: into the current folder, even with the cursor on a folder.
    cursorOn(QStringLiteral("Note one"));
    s.vm->Cut(false);
    s.said();
    s.choose(s.find(QStringLiteral("Alpha")));
    ASSERT_EQ(s.vm->Scrapbook().Get_Path(), QStringLiteral("Alpha"));
    ASSERT_EQ(s.vm->Scrapbook().Add_Folder(QStringLiteral("Inner")), 0);
    // Inner was added straight to the book, so the menu is opened again before the cursor can find
    // it.
    s.vm->Change_Menu(Menu::Scrapbook);
    cursorOn(QStringLiteral("Inner"));
    s.dialogs.addAnswer(QStringLiteral("no"));
    s.vm->Paste(false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::ItemsPasted))});
    // Sorted because the order is not under test. "Note two" is here from the first paste, "Note
    // one" from the second, beside Inner rather than inside it.
    QStringList names = scrapNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Inner"), QStringLiteral("Note one"), QStringLiteral("Note two")}));
}

// Cutting leaves Alpha in the list with the cursor on it, so a "yes" names the folder as its own
// target. The paste is refused and both folders remain.
TEST_F(CollectionEdit, AFolderCannotBePastedIntoItself)
{
    start();
    fillScrapbook({});
    cursorOn(QStringLiteral("Alpha"));
    s.vm->Cut(false);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::FolderCountWord) + S(Caption::FoldersCut))});
    s.dialogs.addAnswer(QStringLiteral("yes"));
    s.vm->Paste(false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::PasteIntoItself))});
    EXPECT_EQ(s.vm->Scrapbook().Get_FolderNum(), 2);
}

// With folders and entries together the announcement gives both counts, here 2 and 3; a cut of
// folders alone ends in its own wording. The pushed number is their sum, 5.
TEST_F(CollectionEdit, CuttingEverythingCountsFoldersAndEntries)
{
    start();
    fillScrapbook({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    s.vm->Cut(true);
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("2") + S(Caption::FolderCountWord) + QStringLiteral(",3")
                                          + S(Caption::ItemsCut))});
    EXPECT_EQ(s.vm->Scrapbook().Get_PushedNum(), 5);
}

TEST_F(CollectionEdit, NothingToCopyOrPasteIsHandledQuietlyOrSaid)
{
    start();
    fillScrapbook({QStringLiteral("One")});
    ASSERT_EQ(s.vm->Get_Index(), 0);
    s.vm->Copy(false);
    EXPECT_TRUE(s.said().isEmpty());
    // The host's clipboard starts with this marker text, so finding it again proves that nothing
    // was written, not even an empty string.
    EXPECT_EQ(host.clipboard, QStringLiteral("(untouched)"));
    cursorOn(QStringLiteral("One"));
    s.vm->Paste(false);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::ClipboardEmpty))});
}

// What is copied depends on where the cursor is: a scrap gives its text rather than its name, a
// search site gives its list entry, and a link on a page gives its address. Each has its own
// announcement, and the one for scraps carries a count.
TEST_F(CollectionEdit, CopyPutsTheAddressTextOrEntryOnTheClipboard)
{
    start();
    fillScrapbook({QStringLiteral("One")});
    cursorOn(QStringLiteral("One"));
    s.vm->Copy(false);
    EXPECT_EQ(host.clipboard, QStringLiteral("Text of One"));
    EXPECT_EQ(s.said(), QStringList{line0(QStringLiteral("1") + S(Caption::ItemsCopied))});

    s.vm->Change_Menu(Menu::SearchSites);
    s.vm->Select_(1, true, true, false);
    s.said();
    s.vm->Copy(false);
    EXPECT_EQ(host.clipboard, s.vm->Get_Item(1));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::ItemCopied))});

    s.vm->Open_URL(url(QStringLiteral("/page1.html")), 0);
    s.settle();
    // The link's line is looked up by type, as its position depends on how the page is laid out.
    // The clipboard must receive the full address of the page it points to.
    const int link = lineOfType(1);
    ASSERT_GT(link, 0);
    s.vm->Select_(link, true, true, false);
    s.said();
    s.vm->Copy(false);
    EXPECT_EQ(host.clipboard, url(QStringLiteral("/page2.html")));
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::AddressCopied))});
}

// An entry goes without a question, and the announcement adds the item the cursor lands on. A
// folder is deleted only after a "yes".
TEST_F(CollectionEdit, DeletingAnEntryOrAConfirmedFolder)
{
    start();
    fillScrapbook({QStringLiteral("One"), QStringLiteral("Two")});
    cursorOn(QStringLiteral("One"));
    s.vm->Delete();
    EXPECT_EQ(s.said(),
              QStringList{line0(S(Caption::Deleted) + S(Caption::PartSeparator) + s.vm->Get_Item(s.vm->Get_Index()))});
    EXPECT_EQ(scrapNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Two")}));

    cursorOn(QStringLiteral("Alpha"));
    s.dialogs.addAnswer(QStringLiteral("no"));
    s.vm->Delete();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Cancelled))});
    EXPECT_EQ(s.dialogs.opened.last(), QStringLiteral("confirm: Alpha") + S(Caption::DeleteFolderQuestion));
    // After the "no" the cursor is still on Alpha, so the same call can be repeated with the other
    // answer.
    s.dialogs.addAnswer(QStringLiteral("yes"));
    s.vm->Delete();
    EXPECT_EQ(scrapNames(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Two")}));
}

// With no folders and no scraps there is no item to delete, and the call must neither speak nor
// ask.
TEST_F(CollectionEdit, DeletingInAnEmptyListSaysNothing)
{
    start();
    s.vm->Change_Menu(Menu::Scrapbook);
    s.said();
    ASSERT_EQ(s.vm->Get_ItemNum(), 0);
    s.vm->Delete();
    EXPECT_TRUE(s.said().isEmpty());
}

TEST_F(CollectionEdit, DeletingModulesRemovesTheirBookmarksAndEndsWithNoCursor)
{
    start();
    CSiteBookmark& marks = s.vm->Bookmarks();
    marks.Back(true, false);
    // The bookmark's second field is the module's file name, which is what ties it to the module
    // deleted below. It goes in the top folder, where the later loop looks for it.
    ASSERT_EQ(marks.Add2(QStringLiteral("Paged"), QStringLiteral("fl_pages.pr1")), 0);
    s.vm->Change_Menu(Menu::SearchSites);
    s.vm->Select_(1, true, true, false);
    s.said();
    s.dialogs.addAnswer(QStringLiteral("yes"));
    s.vm->Delete();
    // Deleting a module reaches beyond the list: the tree is set up again, and its bookmark and
    // its file under param are gone. The remaining module moves up to position 1 and is named in
    // the announcement.
    EXPECT_EQ(s.vm->Sites().Get_Num(), 1);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Deleted) + S(Caption::PartSeparator) + s.vm->Get_Item(1))});
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Init_Tree")));
    for (int v = 0; v < marks.Get_Num(); ++v)
        EXPECT_NE(marks.Get_(1, v), QStringLiteral("fl_pages.pr1"));
    EXPECT_FALSE(s.home.exists(QStringLiteral("param/fl_pages.pr1")));

    // This removes the last module. No item is left to name, so only the deletion is spoken and
    // the cursor falls to 0.
    s.dialogs.addAnswer(QStringLiteral("yes"));
    s.vm->Delete();
    EXPECT_EQ(s.vm->Sites().Get_Num(), 0);
    EXPECT_EQ(s.vm->Get_Index(), 0);
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Deleted))});
}

TEST_F(CollectionEdit, RenamingAnEntryOrAFolder)
{
    start();
    fillScrapbook({QStringLiteral("Note one")});
    cursorOn(QStringLiteral("Note one"));
    s.dialogs.addAnswer(QStringLiteral("Aardvark"));
    s.vm->Rename_Scrapbook();
    EXPECT_EQ(s.said(),
              QStringList{line0(S(Caption::ChosenBefore) + QStringLiteral("Aardvark") + S(Caption::ChosenAfter))});
    // The index is asked for again after the rename, so the cursor must be on the renamed entry
    // wherever the list now shows it.
    EXPECT_TRUE(s.vm->Get_Item(s.vm->Get_Index()).contains(QStringLiteral("Aardvark")));
    EXPECT_TRUE(scrapNames().contains(QStringLiteral("Aardvark")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("Update2_List")));

    s.dialogs.addAnswer(QStringLiteral("cancel"));
    s.vm->Rename_Scrapbook();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::Cancelled))});

    // Another collection's rename does nothing here.
    s.vm->Rename_Bookmark();
    // The scrapbook is the open menu, so renaming a bookmark neither opens a dialog nor speaks; no
    // answer was queued for it.
    EXPECT_TRUE(s.said().isEmpty());

    // A folder cannot take a name another folder has.
    cursorOn(QStringLiteral("Alpha"));
    // Beta comes from fillScrapbook. The refusal must leave Alpha under its old name, and here the
    // message comes without the menu name that follows it when a new folder is refused.
    s.dialogs.addAnswer(QStringLiteral("Beta"));
    s.vm->Rename_Scrapbook();
    EXPECT_EQ(s.said(), QStringList{line0(S(Caption::FolderNameTaken))});
    EXPECT_TRUE(scrapNames().contains(QStringLiteral("Alpha")));
}

}  // namespace
