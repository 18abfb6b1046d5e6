/*
 * Names the settings by number, with the row's default text beside each, using the same kind of
 * table macro as the menu names. The header itself turns the numbers into an enum and leaves the
 * defaults to files that expand the table themselves. A name shared with a menu does not mean a
 * shared number: FontSize is 98 as a menu and 22 as a setting, so the namespace in front of the
 * name decides which is meant. Some settings, such as DeleteKey and FindHistory, have no menu of
 * that name.
 */
#pragma once

// The numbered settings of option.ini (`CSettings`, 1 to 92). Each row gives the name, the
// number and the built-in default; a setting chosen in a menu of value lists has the name of
// that menu (data/names/MenuNumbers.h). tests/data/DataNamesTest.cpp checks every row against
// `CSettings::DefaultLine` and every value list of the voice menu against the setting it
// stores. Settings 1-4 are the main voice's, 5-8 the second voice's. To add a setting, see
// CONTRIBUTING.md.
#define FERLANE_OPTION_NAMES(X) \
    X(MainVolume,                1, "10") \
    X(MainSpeed,                 2, "6") \
    X(MainPitch,                 3, "5") \
    X(MainVoiceName,             4, "1") \
    X(SecondVolume,              5, "10") \
    X(SecondSpeed,               6, "5") \
    X(SecondPitch,               7, "5") \
    X(SecondVoiceName,           8, "1") \
    X(ExitCommand,               9, "1") \
    X(LeftRightKeys,            10, "0") \
    X(InputTextDetail,          11, "0") \
    X(CaretDetail,              12, "0") \
    X(InputTextPitchMarks,      13, "1") \
    X(CaretPitchMarks,          14, "1") \
    X(EchoMode,                 15, "0") \
    X(CaretReadingStyle,        16, "1") \
    X(Punctuation,              17, "0") \
    X(Brackets,                 18, "0") \
    X(OtherSymbols,             19, "1") \
    X(FileProgram,              20, "") \
    X(LineNumbers,              21, "0") \
    X(FontSize,                 22, "11") \
    X(WindowState,              23, "1") \
    X(ColourScheme,             24, "2") \
    X(Unused25,                 25, "0") \
    X(QuietButtons,             26, "0") \
    X(Unused27,                 27, "0") \
    X(Unused28,                 28, "0") \
    X(ItemNumbers,              29, "0") \
    X(OpeningHeader,            30, "1") \
    X(SentenceCount,            31, "0") \
    X(NoPlainQExit,             32, "0") \
    X(DebugMode,                33, "0") \
    X(DeleteKey,                34, "2") \
    X(SiteTree,                 35, "1") \
    X(Font,                     36, "MS UI Gothic") \
    X(TextColour,               37, "0") \
    X(BackgroundColour,         38, "13426912") \
    X(HighlightTextColour,      39, "0") \
    X(HighlightColour,          40, "16773312") \
    X(ReadingHighlight,         41, "0") \
    X(WhereWebPagesOpen,        42, "1") \
    X(EnglishLineBreaks,        43, "1") \
    X(TextPageExtensions,       44, "html,htm,cgi,shtml,asp,aspx,mspx,php,php3,jsp,pl,txt") \
    X(LinkLayout,               45, "1") \
    X(ImagesAndBareLinks,       46, "0") \
    X(SkippedLinkBeep,          47, "0") \
    X(JumpsThatStopReading,     48, "1") \
    X(Frames,                   49, "1") \
    X(ProxyUse,                 50, "0") \
    X(ProxyServer,              51, "") \
    X(InlineFrames,             52, "0") \
    X(ImageMapAreas,            53, "0") \
    X(LinkAddresses,            54, "0") \
    X(ContinuousLinkAddresses,  55, "1") \
    X(ContinuousHeader,         56, "0") \
    X(EndOfTextAnnouncement,    57, "1") \
    X(ContinuousEndOfText,      58, "0") \
    X(ContinuousItemNumber,     59, "1") \
    X(ContinuousRemaining,      60, "1") \
    X(KeyTraining,              61, "0") \
    X(TextToolbar,              62, "1") \
    X(DialogSounds,             63, "3") \
    X(MenuDetail,               64, "0") \
    X(EnglishTypingEcho,        65, "3") \
    X(AutoReading,              66, "0") \
    X(FindHistory,              67, "1") \
    X(WebSearchHistory,         68, "1") \
    X(UrlHistory,               69, "1") \
    X(PathHistory,              70, "1") \
    X(SiteBookmarksOrder,       71, "0") \
    X(ScrapbookOrder,           72, "0") \
    X(ReadInBackground,         73, "0") \
    X(UseSecondVoice,           74, "0") \
    X(ClickWait,                75, "8") \
    X(ItemNumberWait,           76, "3") \
    X(SpeechOutput,             77, "2") \
    X(EditFieldDelay,           78, "9") \
    X(JumpSize,                 79, "2") \
    X(WebProgram,               80, "") \
    X(MailProgram,              81, "") \
    X(UseDialUp,                82, "0") \
    X(DialUpEntry,              83, "") \
    X(DialAutomatically,        84, "1") \
    X(HangUpAtExit,             85, "0") \
    X(StartWithComputer,        86, "0") \
    X(HotKeyModifiers,          87, "0") \
    X(FavouritesOrder,          88, "0") \
    X(LinkFavouritesFolder,     89, "1") \
    X(FullKeyMode,              90, "1") \
    X(AnnounceNewModules,       91, "0") \
    X(FocusTalkEditFieldDelay,  92, "9")

namespace Option {

// The values start at 1, so a zero-initialised OptionIndex names no setting, and an array indexed
// directly by these values needs 93 elements to reach FocusTalkEditFieldDelay at 92. The
// enumerators convert to int by themselves, but an int read from elsewhere needs a cast, which
// does not check that the number has a row.
enum OptionIndex : int {
// Keeps the name and number of a row and drops the default, so X(JumpSize, 79, "2") becomes
// "JumpSize = 79,". Defaults are text in each row because settings such as Font hold words rather
// than numbers. The commas in the TextPageExtensions default do not split it into more arguments,
// since they stand inside a string literal.
#define FERLANE_OPTION_NUMBER(name, number, fallback) name = number,
    // The helper is needed for this one expansion only and is undefined right after it, because
    // macros ignore namespaces and would otherwise stay visible in each file that includes this
    // header.
    FERLANE_OPTION_NAMES(FERLANE_OPTION_NUMBER)
#undef FERLANE_OPTION_NUMBER
};

}  // namespace Option
