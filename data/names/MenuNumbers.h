/*
 * Gives menu numbers compile-time names from one table, so that code can write Menu::Font instead
 * of 97. The table is a macro that takes another macro, X, and applies it to each row; whoever
 * expands it decides which of the three columns to use. Here the number column becomes an enum,
 * and a second small enum holds the two IDs that differ from their menu's number. The table macro
 * stays defined after the header, so an including file can expand the same rows in its own way,
 * for instance to walk over the English names.
 */
#pragma once

// The menus of the menu file (data/lang/<code>/menu.<code>) by number: a menu's number is the
// position of its data line, 0 to 113. Each row gives the name, the number and the menu's
// English name as menu.en spells it; tests/data/DataNamesTest.cpp checks every row against the
// shipped file, so a name cannot drift from its line. To add a menu, see CONTRIBUTING.md.
#define FERLANE_MENU_NAMES(X) \
    X(Top,                       0, "Top menu") \
    X(SearchSites,               1, "Search sites") \
    X(SiteBookmarks,             2, "Site bookmarks") \
    X(Scrapbook,                 3, "Scrapbook") \
    X(Favourites,                4, "Favourites") \
    X(Settings,                  5, "Settings") \
    X(WebModules,                6, "Search modules to download") \
    X(HelpTopics,                7, "Help topics") \
    X(Spare8,                    8, "Spare menu 8") \
    X(Spare9,                    9, "Spare menu 9") \
    X(Spare10,                  10, "Spare menu 10") \
    X(ExitChoice,               11, "Exit") \
    X(SearchResults,            12, "Search results") \
    X(ResultText,               13, "Search result text") \
    X(WebPage,                  14, "Web page") \
    X(ScrapText,                15, "Scrap text") \
    X(FindResults,              16, "Find results") \
    X(HelpEntries,              17, "Help entries") \
    X(Spare18,                  18, "Spare menu 18") \
    X(ActionMenu,               19, "Action menu") \
    X(FolderChoice,             20, "Choose a folder") \
    X(GeneralSettings,          21, "General settings") \
    X(SpeechSettings,           22, "Speech settings") \
    X(ReadingSettings,          23, "Reading settings") \
    X(DisplaySettings,          24, "Display settings") \
    X(ConnectionSettings,       25, "Connection settings") \
    X(MenuDetail,               26, "Menu detail") \
    X(StartWithComputer,        27, "Start Ferlane with the computer") \
    X(HotKeyModifiers,          28, "Hot key modifiers") \
    X(KeyTraining,              29, "Key training") \
    X(FileProgram,              30, "Program for opening files") \
    X(WebProgram,               31, "Program for web pages") \
    X(MailProgram,              32, "Program for mail") \
    X(ExitCommand,              33, "Exit command") \
    X(LeftRightKeys,            34, "Left and right keys") \
    X(WebPageSettings,          35, "Web page settings") \
    X(DialogSounds,             36, "Dialog sounds") \
    X(ClickWait,                37, "Click wait in milliseconds") \
    X(ItemNumberWait,           38, "Wait after typing an item number in milliseconds") \
    X(EditFieldDelay,           39, "Delay before an edit field is read in milliseconds") \
    X(FocusTalkEditFieldDelay,  40, "Delay before an edit field is read with FocusTalk in millise…") \
    X(JumpSize,                 41, "Jump size in items") \
    X(FullKeyMode,              42, "PC-Talker full-key mode") \
    X(AnnounceNewModules,       43, "Announce new search modules at start") \
    X(DebugMode,                44, "Debug mode") \
    X(WhereWebPagesOpen,        45, "Where web pages open") \
    X(SkippedLinkBeep,          46, "Beep on skipped links") \
    X(LinkLayout,               47, "Link layout") \
    X(ImagesAndBareLinks,       48, "Images and links without text") \
    X(Frames,                   49, "Frames") \
    X(InlineFrames,             50, "Inline frames") \
    X(ImageMapAreas,            51, "Image map areas") \
    X(ProxyUse,                 52, "Use the proxy server") \
    X(ProxyServer,              53, "Proxy server") \
    X(FavouritesOrder,          54, "Favourites order") \
    X(LinkFavouritesFolder,     55, "Link favourites to the Favorites folder") \
    X(SpeechOutput,             56, "Speech output") \
    X(MainVoice,                57, "Main voice") \
    X(SecondLanguageSpeech,     58, "Speech output in the second language") \
    X(MainVolume,               59, "Volume of the main voice") \
    X(MainSpeed,                60, "Speed of the main voice") \
    X(MainPitch,                61, "Pitch of the main voice") \
    X(MainVoiceName,            62, "Main voice name") \
    X(SecondVolume,             63, "Volume of the second-language voice") \
    X(SecondSpeed,              64, "Speed of the second-language voice") \
    X(SecondPitch,              65, "Pitch of the second-language voice") \
    X(SecondVoiceName,          66, "Second-language voice name") \
    X(UseSecondVoice,           67, "Use the second-language voice") \
    X(ItemNumbers,              68, "Item numbers") \
    X(LinkAddresses,            69, "Web addresses in links") \
    X(OpeningHeader,            70, "Line and link count when a text opens") \
    X(EndOfTextAnnouncement,    71, "End of text announcement") \
    X(EnglishLineBreaks,        72, "English line breaks") \
    X(JumpsThatStopReading,     73, "Jumps that stop reading") \
    X(SentenceCount,            74, "Sentence count on paragraph jumps") \
    X(AutoReading,              75, "Automatic reading") \
    X(CharacterReading,         76, "Character reading") \
    X(ContinuousReading,        77, "Continuous reading") \
    X(InputTextReading,         78, "Reading of input text") \
    X(CaretReading,             79, "Reading at the caret") \
    X(SmoothReadingSymbols,     80, "Symbols in smooth reading") \
    X(LineNumbers,              81, "Line numbers in edit fields") \
    X(EnglishTypingEcho,        82, "Typing echo in English") \
    X(InputTextDetail,          83, "Detailed reading of input text") \
    X(InputTextPitchMarks,      84, "Pitch marks of input text") \
    X(EchoMode,                 85, "Echo mode") \
    X(CaretDetail,              86, "Detailed reading at the caret") \
    X(CaretPitchMarks,          87, "Pitch marks at the caret") \
    X(CaretReadingStyle,        88, "Reading style at the caret") \
    X(Punctuation,              89, "Punctuation") \
    X(Brackets,                 90, "Brackets") \
    X(OtherSymbols,             91, "Other symbols") \
    X(ContinuousLinkAddresses,  92, "Web addresses in links in continuous reading") \
    X(ContinuousHeader,         93, "Line and link count in continuous reading") \
    X(ContinuousEndOfText,      94, "End of text in continuous reading") \
    X(ContinuousItemNumber,     95, "Item number in continuous reading") \
    X(ContinuousRemaining,      96, "Remaining items in continuous reading") \
    X(Font,                     97, "Font") \
    X(FontSize,                 98, "Font size") \
    X(ColourScheme,             99, "Colour scheme") \
    X(OwnColours,              100, "Own colours") \
    X(ColourSettings,          101, "Colour settings") \
    X(ReadingHighlight,        102, "Highlight in the reading view") \
    X(WindowState,             103, "Window state") \
    X(SiteTree,                104, "Site tree") \
    X(TextToolbar,             105, "Text toolbar") \
    X(TextColour,              106, "Text colour") \
    X(BackgroundColour,        107, "Background colour") \
    X(HighlightTextColour,     108, "Highlighted text colour") \
    X(HighlightColour,         109, "Highlight colour") \
    X(UseDialUp,               110, "Use dial-up") \
    X(DialUpEntry,             111, "Dial-up connection") \
    X(DialAutomatically,       112, "Dial automatically") \
    X(HangUpAtExit,            113, "Hang up at exit")

namespace Menu {

// Being unscoped, the enumerators turn into int without a cast and are written Menu::Top,
// Menu::Settings and so on. The same conversion lets a menu number be passed where an int meant as
// an ID or an option number is expected, and the compiler will not object. The fixed underlying
// type lets a cast from int hold numbers that have no row, such as 114, so a cast is no range
// check. Zero is a real menu: a zero-initialised Number equals Top, and a test for "no menu" needs
// some value other than 0.
enum Number : int {
// Turns one row into one enumerator, so X(Font, 97, "Font") becomes "Font = 97,". The english
// argument is dropped, but the parameter must stay because each row passes three arguments. The
// value is written out rather than counted up, so moving a row does not change its number. The
// compiler rejects a name used twice but accepts a number used twice or left out, as two
// enumerators may share a value.
#define FERLANE_MENU_NUMBER(name, number, english) name = number,
    // The whole table expands here into a single logical line, and the comma after the last
    // enumerator is allowed. Rows are joined by the backslash at the end of each line but the
    // last, so a row added after HangUpAtExit needs a backslash put on the HangUpAtExit line
    // first. A // comment inside the table would swallow the rows after it, because lines are
    // joined before comments are removed.
    FERLANE_MENU_NAMES(FERLANE_MENU_NUMBER)
#undef FERLANE_MENU_NUMBER
};

// A menu's ID (the first field of its line, which the action file's rules and the list columns
// use) is its number, except for two lines that exchange theirs: the font-size list carries the
// ID the screen-height cut looks for.
enum Id : int {
    // Menu 98, FontSize, has ID 77, which is the number of ContinuousReading. Comparing an ID with
    // Menu::FontSize would therefore pick out the continuous-reading menu instead. The Id suffix
    // is needed because both enums put their enumerators straight into namespace Menu, where
    // FontSize is already taken.
    FontSizeId = 77,
    // The other half of the exchange: menu 77 has ID 98. The two values belong together, since
    // changing just one would give two menus the same ID or leave an ID unused.
    ContinuousReadingId = 98,
};

}  // namespace Menu
