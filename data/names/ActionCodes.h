/*
 * Gives the numbers of the action file's records names that code can use. The table is a macro
 * that takes another macro, X, and applies it to every row, so one list can yield several things
 * that cannot drift apart. Here it yields the enum Action::Code, which keeps the name and the
 * number and drops the English text. A different X can take the same rows and use all three
 * columns. Since a number is a record's position, a record inserted into or removed from the
 * action file shifts every later record, and the rows here have to move with it.
 */
#pragma once

// The actions of the action file (data/lang/<code>/action.<code>) by number: an action's number
// is the position of its record, 1 to 126. Each row gives the name, the number and the record's
// English name as action.en spells it (several records share a name: the key-only twin of an
// action-menu record, or the same command in another menu); tests/data/DataNamesTest.cpp checks
// every row against the shipped file.
#define FERLANE_ACTION_NAMES(X) \
    X(Open,                         1, "Open") \
    X(OpenQuietly,                  2, "Open quietly") \
    X(Confirm,                      3, "Confirm") \
    X(ConfirmQuietly,               4, "Confirm quietly") \
    X(Back,                         5, "Back") \
    X(TopMenu,                      6, "Top menu") \
    X(Special,                      7, "Special command") \
    X(OpenLineLink,                 8, "Open the link") \
    X(CopyLine,                     9, "Copy the line") \
    X(CopyEntry,                   10, "Copy the entry") \
    X(FollowLineLink,              11, "Follow the link") \
    X(OpenLinkInWebProgram,        12, "Open the link in the web page program") \
    X(OpenLinkInMailProgram,       13, "Open the link in the mail program") \
    X(CopyByKey,                   14, "Copy") \
    X(CutByKey,                    15, "Cut") \
    X(PasteByKey,                  16, "Paste") \
    X(RenameSiteBookmark,          17, "Rename") \
    X(RenameFavourite,             18, "Rename") \
    X(RenameScrap,                 19, "Rename") \
    X(DeleteByKey,                 20, "Delete") \
    X(MarkRead,                    21, "Mark read or unread") \
    X(MarkReadByKey,               22, "Mark read or unread") \
    X(NewSiteBookmarkFolder,       23, "New folder") \
    X(NewScrapFolder,              24, "New folder") \
    X(NewFavouriteFolder,          25, "New folder") \
    X(NextUnreadResult,            26, "Next unread result") \
    X(PreviousUnreadResult,        27, "Previous unread result") \
    X(NextHeadline,                28, "Next headline") \
    X(PreviousHeadline,            29, "Previous headline") \
    X(NextResult,                  30, "Next result") \
    X(PreviousResult,              31, "Previous result") \
    X(MoreResults,                 32, "More results") \
    X(AllFurtherResults,           33, "All further results") \
    X(SearchAllResults,            34, "Search for all results") \
    X(ShowResultInViewer,          35, "Show in the text viewer") \
    X(ShowPageInViewer,            36, "Show in the text viewer") \
    X(ShowScrapInViewer,           37, "Show in the text viewer") \
    X(FindInTexts,                 38, "Find in the texts") \
    X(Reload,                      39, "Reload") \
    X(ReloadByKey,                 40, "Reload") \
    X(EditModule,                  41, "Edit the search module") \
    X(ReadLineInFull,              42, "Read in full") \
    X(MailAuthor,                  43, "Mail the author") \
    X(DownloadAll,                 44, "Download all") \
    X(EditText,                    45, "Edit the text") \
    X(EditWebPage,                 46, "Edit the web page") \
    X(ContinuousReading,           47, "Continuous reading") \
    X(CopyTitleAndAddress,         48, "Copy title and address") \
    X(OpenResultInWebProgram,      49, "Open in the web page program") \
    X(OpenPageInWebProgram,        50, "Open in the web page program") \
    X(OpenResultInMailProgram,     51, "Open in the mail program") \
    X(OpenPageInMailProgram,       52, "Open in the mail program") \
    X(OpenFavouriteInWebProgram,   53, "Open in the web page program") \
    X(OpenFavouriteInMailProgram,  54, "Open in the mail program") \
    X(Nothing,                     55, "Nothing") \
    X(AddReadResultToScrapbook,    56, "Add to the scrapbook") \
    X(AddResultToScrapbook,        57, "Add to the scrapbook") \
    X(AddAllToScrapbook,           58, "Add all to the scrapbook") \
    X(SearchAgain,                 59, "Search again") \
    X(InputComments,               60, "Input comments on or off") \
    X(AnalyseForms,                61, "Analyse the forms") \
    X(AddToSiteBookmarks,          62, "Add to the site bookmarks") \
    X(AddToFavourites,             63, "Add to the favourites") \
    X(NextCharacterInDetail,       64, "Next character in detail") \
    X(PreviousCharacterInDetail,   65, "Previous character in detail") \
    X(Down100,                     66, "100 entries down") \
    X(Down10,                      67, "10 entries down") \
    X(Down,                        68, "Down") \
    X(Up100,                       69, "100 entries up") \
    X(Up10,                        70, "10 entries up") \
    X(Up,                          71, "Up") \
    X(JumpUp,                      72, "Jump up") \
    X(JumpDown,                    73, "Jump down") \
    X(MoveEntryDown100,            74, "Move entry 100 down") \
    X(MoveEntryDown10,             75, "Move entry 10 down") \
    X(MoveEntryDown,               76, "Move entry down") \
    X(MoveEntryUp100,              77, "Move entry 100 up") \
    X(MoveEntryUp10,               78, "Move entry 10 up") \
    X(MoveEntryUp,                 79, "Move entry up") \
    X(Volume,                      80, "Volume") \
    X(Speed,                       81, "Speed") \
    X(Pitch,                       82, "Pitch") \
    X(Help,                        83, "Help") \
    X(Find,                        84, "Find") \
    X(GoSearchSites,               85, "Search sites") \
    X(GoSiteBookmarks,             86, "Site bookmarks") \
    X(GoFavourites,                87, "Favourites") \
    X(GoScrapbook,                 88, "Scrapbook") \
    X(OpenAddress,                 89, "Open an address") \
    X(GoSettings,                  90, "Settings") \
    X(CopyAll,                     91, "Copy all") \
    X(CutAll,                      92, "Cut all") \
    X(PasteAll,                    93, "Paste all") \
    X(NextLink,                    94, "Next link") \
    X(PreviousLink,                95, "Previous link") \
    X(NextParagraph,               96, "Next paragraph") \
    X(PreviousParagraph,           97, "Previous paragraph") \
    X(FirstEntry,                  98, "First entry") \
    X(LastEntry,                   99, "Last entry") \
    X(ActionMenu,                 100, "Action menu") \
    X(Copy,                       101, "Copy") \
    X(Cut,                        102, "Cut") \
    X(Paste,                      103, "Paste") \
    X(NewFolder,                  104, "New folder") \
    X(Delete,                     105, "Delete") \
    X(Exit,                       106, "Exit") \
    X(ExitAtOnce,                 107, "Exit at once") \
    X(ReadEntryInFull,            108, "Read in full") \
    X(FunctionKeyF5,              109, "Function key F5") \
    X(FunctionKeyF6,              110, "Function key F6") \
    X(FunctionKeyF7,              111, "Function key F7") \
    X(FunctionKeyF8,              112, "Function key F8") \
    X(FunctionKeyF9,              113, "Function key F9") \
    X(FunctionKeyF10,             114, "Function key F10") \
    X(FunctionKeyF11,             115, "Function key F11") \
    X(FunctionKeyF12,             116, "Function key F12") \
    X(AssignF5,                   117, "Assign F5") \
    X(AssignF6,                   118, "Assign F6") \
    X(AssignF7,                   119, "Assign F7") \
    X(AssignF8,                   120, "Assign F8") \
    X(AssignF9,                   121, "Assign F9") \
    X(AssignF10,                  122, "Assign F10") \
    X(AssignF11,                  123, "Assign F11") \
    X(AssignF12,                  124, "Assign F12") \
    X(LargerText,                 125, "Larger text") \
    X(SmallerText,                126, "Smaller text")

namespace Action {

// The numbers run from 1 to 126 without a gap, and 0 names no action, so a zero-initialised Code
// matches no enumerator. The enum is unscoped: Action::Open turns into the int 1 by itself, but an
// int read from elsewhere needs a cast to become a Code. Because the underlying type is fixed as
// int, such a cast is well defined even for 0 or 127, so a switch over a Code cannot count on
// meeting a named value. The surrounding namespace keeps short names such as Open, Copy and Delete
// out of the global scope.
enum Code : int {
// Turns a row into one enumerator: X(Open, 1, "Open") becomes "Open = 1,". The english parameter
// has to be there although it is not used, because every row passes three arguments. The number is
// written out rather than left to the compiler's counting, so a row put in the wrong place still
// keeps its own value. The compiler rejects a name used twice, but it accepts two names with the
// same number, so a copied row whose number was not changed gets past this enum.
#define FERLANE_ACTION_NUMBER(name, number, english) name = number,
    // Expands to all the enumerators in one go; the comma after the last, "SmallerText = 126,", is
    // allowed in an enum. Code that relies on distances between numbers depends on the row order:
    // FunctionKeyF5 to FunctionKeyF12 are 109 to 116 and AssignF5 to AssignF12 are 117 to 124, so
    // the two groups lie 8 apart. The English text cannot stand in for the number, since 17, 18
    // and 19 all read "Rename". In the table itself each row but the last needs its closing
    // backslash, or the macro ends there.
    FERLANE_ACTION_NAMES(FERLANE_ACTION_NUMBER)
#undef FERLANE_ACTION_NUMBER
};

}  // namespace Action
