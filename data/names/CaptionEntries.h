/*
 * Gives the caption entries that the user interface reads by number names for use in code. As with
 * the action table, a macro applies a caller's X to every row, and the enum Caption::Entry is made
 * from the first two columns. The English column is there for comparison and is no source of text
 * to show: long entries are cut at "…", and the enum drops the column altogether. Unlike action
 * numbers, these are not positions in the table. They have gaps, and some rows stand out of
 * numeric order, so a caption has to be found by its number and never by counting rows.
 */
#pragma once

// The entries of the caption file (data/lang/<code>/caption.<code>.d/*.numbered) that the user
// interface reads by number. Each row gives the name, the number and the English text as the
// fragment writes it (its beginning, up to "…", for a long one); tests/data/DataNamesTest.cpp
// checks every row against the shipped English fragments, and the caption coverage test checks
// that both languages write every named entry. To add a caption, see CONTRIBUTING.md.
#define FERLANE_CAPTION_NAMES(X) \
    X(ProgramName,                  9, "Ferlane") \
    X(PartSeparator,               10, ", ") \
    X(CommaSeparator,              11, ", ") \
    X(BlankCharacters,             12, " 　") \
    X(QuoteCharacters,             13, ">＞") \
    X(InAll,                       14, " in all") \
    X(DialogHelpSuffix,            15, " help") \
    X(HelpViewerSuffix,            16, " help") \
    X(ButtonWord,                  17, " button") \
    X(EditWord,                    18, " edit") \
    X(ListWord,                    19, " list") \
    X(CheckBoxWord,                20, " check box") \
    X(ValueBefore,                 21, "now set to ") \
    X(ValueAfter,                  22, ".") \
    X(ActivationEnd,               23, ".") \
    X(MenuNameEnd,                 24, ".") \
    X(FolderPathEnd,               25, " folder.") \
    X(Cancelled,                   26, "Cancelled.") \
    X(NothingHere,                 27, "Nothing here.") \
    X(NothingSelected,             28, "Nothing is selected.") \
    X(Copied,                      29, "Copied") \
    X(NotFound,                    30, "Not found") \
    X(HitCountWord,                31, " found") \
    X(ReadingResumed,              32, "Reading on.") \
    X(ReadingStopped,              33, "Reading stopped.") \
    X(EndOfText,                   34, "End of text.") \
    X(Checked,                     35, "checked") \
    X(NotChecked,                  36, "not checked") \
    X(NoTitle,                     37, "(no title)") \
    X(SettingStored,               38, "Setting stored.") \
    X(ChosenBefore,                39, "Set to ") \
    X(ChosenAfter,                 40, ".") \
    X(ProxyStored,                 41, "Proxy server stored.") \
    X(FolderCreated,               42, "created.") \
    X(Deleted,                     43, "Deleted") \
    X(EmergencyExit,               44, "Already closing. Closing now.") \
    X(SearchSuffix,                45, " search") \
    X(LineNumberSeparator,         47, ": ") \
    X(Dot,                         48, "dot") \
    X(CountWord,                   49, " item| items") \
    X(FolderInList,                51, " folder ") \
    X(ModuleCountLabel,            52, "count: ") \
    X(PointSuffix,                 53, " point") \
    X(LinkWord,                    54, "link") \
    X(NoDialogMenu,                55, "This dialog has no menu") \
    X(ItemColumn,                  56, "Item") \
    X(TotalColumn,                 57, "Total") \
    X(LineColumn,                  58, "Line") \
    X(LinesColumn,                 59, "Lines") \
    X(DictionaryReloaded,          63, "The reading dictionary has been reloaded") \
    X(MainButton,                  64, "Main") \
    X(SearchButton,                65, "Search") \
    X(BookmarksButton,             66, "Bookmarks") \
    X(PreviousUnreadButton,        67, "Prev unread") \
    X(NextUnreadButton,            68, "Next unread") \
    X(TitleColumn,                 69, "Title") \
    X(SiteColumn,                  70, "Site") \
    X(WizardOk,                    73, "OK") \
    X(WizardCaption,               74, "Initial setup") \
    X(WizardPages,                 75, "Welcome,Volume,Speed,Display style") \
    X(PageSuffix,                  76, " page") \
    X(WizardBack,                  78, "Back(&B)") \
    X(WizardNext,                  79, "Next(&N)") \
    X(WizardCancel,                80, "Cancel setup(&C)") \
    X(WizardFinish,                81, "Finish(&F)") \
    X(WizardFontNormal,            82, "Liberation Mono") \
    X(WizardFontLarge,             83, "Liberation Mono") \
    X(WizardFontQuiet,             84, "Liberation Serif") \
    X(WizardVolume,                85, "Volume ") \
    X(WizardSpeed,                 86, "Speed ") \
    X(WizardStyleNormal,           87, "Black text on white, normal size") \
    X(WizardStyleLarge,            88, "Large white text on navy, maximized") \
    X(WizardStyleQuiet,            89, "Black text on white, no sounds") \
    X(FindCaption,                 92, "Find") \
    X(FindButton,                  93, "Find(&F)") \
    X(ViewerCaption,               94, "Text viewer") \
    X(ViewerHelpPrefix,            95, "Text viewer help, ") \
    X(ViewerHelpTopic,             96, "Using the text viewer") \
    X(ColourCaption,               97, "Colour settings") \
    X(ColourSetButton,             98, "Set(&S)") \
    X(RedLabel,                    99, "R") \
    X(GreenLabel,                 100, "G") \
    X(BlueLabel,                  101, "B") \
    X(TextColourTarget,           102, "Text colour") \
    X(BackgroundColourTarget,     103, "Background colour") \
    X(HighlightTextColourTarget,  104, "Cursor text colour") \
    X(HighlightColourTarget,      105, "Cursor background colour") \
    X(ColourHelp,                 106, ", choose a colour with the arrow keys, Tab g…") \
    X(ColourTargetPrefix,         107, "target ") \
    X(RedSlider,                  108, "red ") \
    X(GreenSlider,                109, "green ") \
    X(BlueSlider,                 110, "blue ") \
    X(ConfirmCaption,             111, "Confirm") \
    X(YesButton,                  112, "Yes(&Y)") \
    X(NoButton,                   113, "No(&N)") \
    X(ConfirmHelp,                114, ", Y for yes, N for no, Escape closes") \
    X(MessageCaption,             115, "Message") \
    X(MessageOk,                  116, "OK") \
    X(MessageHelp,                117, ", Enter closes, Control C copies the message") \
    X(PathCaption,                118, "Path") \
    X(BrowseButton,               119, "Browse(&R)") \
    X(PathOk,                     120, "OK") \
    X(PathWord,                   121, "path") \
    X(ChoiceSuffix,               131, " choice") \
    X(CandidatesLabel,            132, "Candidates") \
    X(ChosenLabel,                133, "Chosen") \
    X(SelectorOk,                 134, "OK(&O)") \
    X(SelectorHelp,               135, ", Right enters a folder, Left goes up, Shift…") \
    X(CurrentFolderIs,            136, ", the current folder is ") \
    X(SelectorHelpEnd,            137, ".") \
    X(FileWord,                   138, "file") \
    X(FolderWord,                 139, " folder") \
    X(FolderCountWord,            141, " folder| folders") \
    X(DriveWord,                  143, " top folder") \
    X(DrivesLabel,                144, "The top of the folders") \
    X(InDriveSuffix,              145, " folder") \
    X(InFolderSuffix,             146, " folder") \
    X(ListAtTop,                  147, "List") \
    X(ListInFolder,               148, " list") \
    X(OtherListAtTop,             149, "List") \
    X(OtherListInFolder,          150, " list") \
    X(AlreadyChosen,              151, "Already chosen") \
    X(ChosenSuffix,               152, " chosen") \
    X(CannotBeRead,               154, "Cannot be read") \
    X(Removed,                    155, "Removed") \
    X(CandidatePrefix,            156, "Candidate ") \
    X(ListComma,                  157, " list, ") \
    X(ChosenListComma,            158, "Chosen list, ") \
    X(EntriesWord,                159, " entry| entries") \
    X(SearchInputCaption,         160, "Search input") \
    X(SearchInputOk,              161, "OK") \
    X(TypeSearchWord,             162, "Please type a search word.") \
    X(SiteHasNoHelp,              163, "This site has no help.") \
    X(UpdateSiteBase,             165, "https://update.example.invalid/") \
    X(NameCaption,                166, "Name") \
    X(RenameComment,              167, "Type the new name") \
    X(NewFolderComment,           168, "Type the name of the new folder") \
    X(PercentWord,                170, " percent") \
    X(NoDialUpConnection,         171, "No dial-up connection is set up.") \
    X(DialUpCutOff,               172, "The dial-up connection was cut off.") \
    X(DialUpCancelled,            173, "The dial-up connection was cancelled.") \
    X(ModemNoAnswer,              174, "The modem or other device does not answer.") \
    X(DialUpFailed,               175, "The dial-up connection failed. Error number:") \
    X(ImeOn,                      176, "Input method on") \
    X(ImeOff,                     177, "Input method off") \
    X(DeleteKey,                  178, "Delete") \
    X(BackspaceKey,               179, "Backspace") \
    X(InputCancelled,             180, "Input cancelled") \
    X(StartOfLine,                181, "Start of line") \
    X(EndOfLine,                  182, "End of line") \
    X(Empty,                      183, "Empty") \
    X(TopOfText,                  184, "Top") \
    X(BottomOfText,               185, "Bottom") \
    X(BlankLine,                  186, "Blank line") \
    X(LineEnd,                    187, "Line end") \
    X(SelectAll,                  188, "Select all") \
    X(BytesCut,                   189, " byte cut| bytes cut") \
    X(Undo,                       190, "Undo") \
    X(CaretDetailOff,             191, "Phonetic reading of the cursor character off") \
    X(CaretDetailOn,              192, "Phonetic reading of the cursor character on") \
    X(CaretPitchMarksOff,         193, "Voice change for the cursor character off") \
    X(CaretPitchMarksOn,          194, "Voice change for the cursor character on") \
    X(CaretReadingStyleOff,       195, "Detailed reading when moving off") \
    X(CaretReadingStyleOn,        196, "Detailed reading when moving on") \
    X(InputTextDetailOff,         197, "Phonetic reading while converting off") \
    X(InputTextDetailOn,          198, "Phonetic reading while converting on") \
    X(InputTextPitchMarksOff,     199, "Voice change while converting off") \
    X(InputTextPitchMarksOn,      200, "Voice change while converting on") \
    X(EchoMode0,                  201, "While converting, read the whole text, and t…") \
    X(EchoMode1,                  202, "While converting, read the whole text first,…") \
    X(EchoMode2,                  203, "While converting, read the whole text") \
    X(EchoMode3,                  204, "While converting, read the clause") \
    X(PunctuationOff,             205, "Punctuation not read") \
    X(PunctuationOn,              206, "Punctuation read") \
    X(BracketsOff,                207, "Brackets not read") \
    X(BracketsOn,                 208, "Brackets read") \
    X(OtherSymbolsOff,            209, "Symbols not read") \
    X(OtherSymbolsOn,             210, "Symbols read") \
    X(RowSuffix,                  211, " down, ") \
    X(ColumnSuffix,               212, " across") \
    X(LineHasPrefix,              213, "This line has ") \
    X(CharactersWord,             214, " character, | characters, ") \
    X(LineBytesWord,              215, " byte| bytes") \
    X(TextHasPrefix,              219, "The text has ") \
    X(LinesWord,                  220, " line, | lines, ") \
    X(TextBytesWord,              221, " byte| bytes") \
    X(FirstLine,                  223, "First line") \
    X(LastLine,                   224, "Last line") \
    X(BytesCopied,                225, " byte copied| bytes copied") \
    X(BytesCopiedAsQuote,         226, " byte copied as a quote| bytes copied as a quote") \
    X(BytesPasted,                227, " byte pasted| bytes pasted") \
    X(HistoryCleared,             230, "Input history cleared") \
    X(HistoryPrefix,              231, "History ") \
    X(SelectAllText,              232, "Select all text") \
    X(NothingSelectedInBox,       233, "Nothing selected") \
    X(CapsLockOn,                 234, "Caps Lock on") \
    X(CapsLockOff,                235, "Caps Lock off") \
    X(PageEndOfText,              236, "End of text.") \
    X(OpeningPage,                239, "Opening the page.") \
    X(ResultHasNoText,            240, "This search result has no text of its own.") \
    X(AddressLabel,               241, "Address: ") \
    X(TextHeaderBefore,           243, "Text, ") \
    X(TextHeaderAfter,            244, " line.| lines.") \
    X(InPageJump,                 245, "Moved to the target inside the page.") \
    X(PageHeaderBefore,           246, "Web page, ") \
    X(PageHeaderLines,            247, " line, | lines, ") \
    X(PageHeaderLinks,            248, " link| links") \
    X(ActionCountBefore,          250, " Actions here: ") \
    X(ActionCountAfter,           251, ".") \
    X(FileProgramCaption,         253, "Program for opening files") \
    X(FileProgramComment,         254, "Type the path of the program that opens text…") \
    X(FileProgramReference,       255, "Choose the program that opens texts, ") \
    X(OutsideProgramCaption,      256, "Outside program") \
    X(OutsideProgramComment,      257, "Type the path of the outside program") \
    X(OutsideProgramReference,    258, "Choose the outside program, ") \
    X(ProxyCaption,               259, "Proxy server") \
    X(ProxyComment,               260, "Type the host name and the port, separated b…") \
    X(ProxyRefused,               261, "The port number is missing. The proxy server…") \
    X(NormalWindowRefused,        262, "A normal window is not possible with this la…") \
    X(HighlightSameAsBackground,  263, "The highlighted text colour is the same as t…") \
    X(HighlightCloseToBackground, 264, "The highlighted text colour is close to the…") \
    X(TextNotBuilt,               265, "The text could not be made.") \
    X(ItemNumberAfter,            266, ", ") \
    X(LastItem,                   267, "This is the last item.") \
    X(ItemsLeftBefore,            268, "Items left: ") \
    X(ItemsLeftAfter,             269, ".") \
    X(TextCut,                    270, "The text was too long and was cut. ") \
    X(BackFromFirstPage,          271, "Back from the first page.") \
    X(BackToPage,                 272, "Back to the page ") \
    X(MovedToEnd,                 273, "Moved to the end") \
    X(MovedToStart,               274, "Moved to the start") \
    X(MovedToNumber,              275, "Moved to number ") \
    X(MovedToNumberAfter,         276, " now") \
    X(UrlCaption,                 277, "Web page address") \
    X(UrlComment,                 278, "Type the address of the web page") \
    X(AddressCopied,              279, "Address copied to the clipboard.") \
    X(MailAddressCopied,          280, "Mail address copied.") \
    X(ItemCopied,                 281, "Item copied.") \
    X(BodyFindCaption,            282, "Find in titles and bodies") \
    X(ItemsCut,                   283, " item cut.| items cut.") \
    X(ItemsCopied,                284, " item copied.| items copied.") \
    X(FoldersCut,                 285, " cut.") \
    X(FoldersCopied,              286, " copied.") \
    X(ClipboardEmpty,             287, "Nothing to paste.") \
    X(ItemsPasted,                288, " item pasted.| items pasted.") \
    X(DeleteFolderQuestion,       289, ": delete this folder with everything in it?") \
    X(FileUrlRefused,             290, "File addresses cannot be opened in an outsid…") \
    X(NoPreviousParagraph,        291, "No previous paragraph.") \
    X(NoNextParagraph,            292, "No next paragraph.") \
    X(NoPreviousLink,             293, "No previous link.") \
    X(NoNextLink,                 294, "No next link.") \
    X(NoPreviousHeadline,         295, "No previous headline.") \
    X(NoNextHeadline,             296, "No next headline.") \
    X(NoPreviousItem,             297, "No previous item.") \
    X(NoNextItem,                 298, "No next item.") \
    X(NoPreviousUnread,           299, "No previous unread result.") \
    X(NoNextUnread,               300, "No next unread result.") \
    X(MarkedRead,                 301, "Marked as read.") \
    X(MarkedUnread,               302, "Marked as unread.") \
    X(PageNotOpened,              303, "The page could not be opened.") \
    X(Reloading,                  304, "Reloading.") \
    X(UpdateVersionBefore,        306, "This program is version ") \
    X(UpdateVersionAfter,         307, ". ") \
    X(UpToDate,                   308, "It is the latest version.") \
    X(UpdateCheckFailed,          309, "The version check failed: cannot connect to …") \
    X(UpdateAskBefore,            310, "Version ") \
    X(UpdateAskAfter,             311, " is available. Update now?") \
    X(UpdateDownloading,          312, "Downloading the update.") \
    X(UpdateNotSigned,            313, " The download is not signed by the project a…") \
    X(UpdateNotOnSite,            314, " Its address is not on the update site.") \
    X(UpdateNotSaved,             315, " The installer could not be saved.") \
    X(UpdateExit,                 316, "Closing Ferlane to install the update.") \
    X(UpdateFailed,               317, "The update failed.") \
    X(ContinuousReadingStarts,    318, "Continuous reading starts.") \
    X(ContinuousReadingEnds,      319, "Continuous reading ends.") \
    X(NothingMoreToRead,          320, "Nothing more to read.") \
    X(PasteQuestionBefore,        321, "Paste into the folder \"") \
    X(PasteQuestionAfter,         322, "\"?") \
    X(PasteIntoItself,            323, "A folder cannot be pasted into itself.") \
    X(AlreadyThere,               324, "The same item is already there.") \
    X(InAllCount,                 325, ", in all ") \
    X(SiteBookmarked,             326, "Search site bookmarked.") \
    X(BookmarkAlreadyThere,       327, "This bookmark is already there.") \
    X(ScrapsAdded,                329, " scrap added.| scraps added.") \
    X(ScrapNotAdded,              330, "The scrap could not be added.") \
    X(NoScrapAdded,               331, "No result could be added as a scrap.") \
    X(TopFolder,                  332, "Top folder") \
    X(NoSubFolders,               333, "This folder has no folders inside.") \
    X(NoEngineVoice,              334, "The speech engine has no voice.") \
    X(FolderNameTaken,            335, "A folder of that name already exists") \
    X(ModuleDamaged,              336, " cannot be used: its module file is damaged.") \
    X(ModuleMissing,              337, " cannot be used: its module file is missing.") \
    X(AuthorLabel,                338, "Author:") \
    X(MailLabel,                  339, "Mail:") \
    X(DateLabel,                  340, "Updated:") \
    X(NotGiven,                   341, "not given") \
    X(ModuleNotInstalled,         342, "This search module is not installed:") \
    X(DeleteModuleQuestion,       343, ": delete this search module?") \
    X(KeyUnassigned,              344, " has no search site.") \
    X(KeyAssigned,                345, " now has the key ") \
    X(KeyAssignedAfter,           346, ".") \
    X(KeyTakenOff,                347, " no longer has the key ") \
    X(KeyTakenOffAfter,           348, ".") \
    X(Downloaded,                 349, " downloaded.") \
    X(DownloadFailed,             350, " could not be downloaded.") \
    X(TotalHits,                  351, " hit in all, | hits in all, ") \
    X(MoreResults,                352, "More results are available. ") \
    X(NoFurtherResults,           353, "There are no further results.") \
    X(SearchFailed,               354, "The search failed") \
    X(InputCommentsOn,            355, "Input comments will be read.") \
    X(InputCommentsOff,           356, "Input comments will not be read.") \
    X(NoMailAddress,              357, "This module gives no mail address for its au…") \
    X(DownloadAllQuestion,        358, "Download every module in the list?") \
    X(NeedsVersionBefore,         359, "This module needs program version ") \
    X(NeedsVersionAfter,          360, " or later.") \
    X(NoDialUpEntry,              361, "No dial-up connection") \
    X(NoDialUpEntries,            362, "There are no dial-up connections.") \
    X(GoingToTray,                363, "Ferlane goes to the system tray.") \
    X(NotOnThisSystem,            364, "This setting is not available on this system…") \
    X(NoFavourites,               373, "There are no favourites here.") \
    X(FavouriteAdded,             374, "Added to favourites.") \
    X(FavouriteNotAdded,          375, "Could not add to favourites.") \
    X(TitleAndUrlCopied,          376, "Title and URL copied to the clipboard.") \
    X(NewModulesOnSite,           377, " New search modules are on the update site.") \
    X(CannotConnect,              480, "Could not connect to the site.") \
    X(NoAnswerInTime,             481, "The site gave no answer in time.") \
    X(HttpErrorBefore,            482, "The site answered with error ") \
    X(HttpErrorAfter,             483, ".") \
    X(LoadingStopped,             484, "Loading stopped.") \
    X(PageTooLarge,               485, "The page is too large to open.") \
    X(ConnectionBrokeOff,         486, "The connection to the site broke off.") \
    X(PatternStopped,             500, "The search was stopped: a pattern of this se…") \
    X(FileReadStopped,            520, "The search site asked to read a file on this…") \
    X(ScrapbookNotSaved,          521, "The scrapbook could not be saved.") \
    X(SiteBookmarksNotSaved,      522, "The site bookmarks could not be saved.") \
    X(SettingNotSaved,            523, "The setting is used now but could not be sav…") \
    X(ReleaseNotSigned,           524, " The release statement is not signed by the …") \
    X(VersionNotNewer,            525, " The offered version is not newer than this …") \
    X(DownloadMismatch,           526, " The download does not match the release sta…") \
    X(UpdateThroughPackages,      527, " This copy of Ferlane cannot be changed by y…") \
    X(UpdateNotInstalled,         528, "The update was not installed.") \
    X(ArchiveNotUnpacked,         529, " The update archive could not be unpacked.") \
    X(ProgramStillRunning,        660, " Ferlane was still running, so nothing was r…") \
    X(OrcaRunning,                540, "Orca is running and reads Ferlane's windows …") \
    X(OrcaSilenced,               541, "Orca's speech is off in Ferlane's windows. T…") \
    X(OrcaLeftAlone,              542, "Orca's settings are left as they are. To sil…") \
    X(OrcaNotWritten,             543, "Orca's setting for Ferlane could not be writ…") \
    X(UpdateInstalled,            680, "The update is installed.") \
    X(AlreadyScrapped,            681, "This result is already in the scrapbook.") \
    X(ModuleNoName,               682, "%1 gives no module name.") \
    X(ModuleNoInput,              683, "The module %1 has no Input section.") \
    X(ModuleFieldMissing,         684, "The module %1, %2 section: %3 is missing.") \
    X(ModulePatternBroken,        685, "The module %1, %2 section: the pattern of %3…") \
    X(ModuleValueWrong,           686, "The module %1, %2 section: %3 is not right.") \
    X(ModuleTooManyFields,        687, "The module %1, %2 section: there are too man…") \
    X(ModuleSectionIncomplete,    688, "The module %1, %2 section: something is miss…") \
    X(ModuleNumbered,             689, "%1 %2") \
    X(Farewell,                   690, "Closing Ferlane. Goodbye.") \
    X(FarewellShutdown,           691, "Closing Ferlane and shutting down the comput…") \
    X(Welcome,                    692, "Welcome.") \
    X(ResidentNotice,             693, "Ferlane stays running in the background. ") \
    X(PcTalkerOnly,               694, "This choice is only available while PC-Talke…") \
    X(Confirm95Reader,            695, "95Reader does not seem to be running.\\rUse t…") \
    X(NvdaNotReady,               696, "NVDA has not finished installing, or one of …") \
    X(NvdaAskQuit,                697, "%1 can only start with NVDA's UI Automation …") \
    X(NvdaKeptUia,                698, "You chose to keep NVDA's UI Automation suppo…") \
    X(NvdaQuitFailed,             699, "NVDA could not be closed. %1 could not start.") \
    X(NvdaNotClosedInTime,        700, "NVDA did not close in time. %1 could not sta…") \
    X(NvdaNotBack,                701, "NVDA did not start again. %1 starts without …") \
    X(TipMainMenu,                702, "To the main menu") \
    X(TipSearchMenu,              703, "To the search menu") \
    X(TipBookmarks,               704, "To the bookmarks") \
    X(TipPreviousUnread,          705, "Previous unread") \
    X(TipNextUnread,              706, "Next unread") \
    X(ReadingTextFailed,          707, "The page's reading text could not be made; t…") \
    X(PastedIntoFolder,           709, "%1 item pasted into the folder %2.|%1 items …") \
    X(MenuHasNoHelp,              710, ": this menu has no help") \
    X(ModuleMailSubject,          711, "About the module \"%1\"") \
    X(KilobytesWord,              750, " kilobyte| kilobytes") \
    X(CancelMenuEntry,            600, "Cancel")

namespace Caption {

// The values run from 9 to 750 with gaps: 46 and 50, for instance, have no name here. The enum is
// therefore no range to loop over, and its highest value says nothing about how many entries there
// are. With the underlying type fixed as int, a cast from an unnamed number is still well defined,
// so a switch over an Entry needs a way out for unnamed values. The namespace is needed as well as
// tidy: MoreResults is 352 here but 32 in Action, so code using both headers has to write the
// qualified name.
enum Entry : int {
// Writes each number out, as in "ProgramName = 9,", which is what lets the table have gaps and
// rows out of order: CancelMenuEntry stands last with 600, right after KilobytesWord with 750, and
// ProgramStillRunning with 660 comes before OrcaRunning with 540. Were the numbers left to the
// compiler, each would be one more than the row above. When a row is added, look through the whole
// table for its number, not just at the neighbouring rows, because the compiler lets two names
// share a value and only refuses a repeated name.
#define FERLANE_CAPTION_NUMBER(name, number, english) name = number,
    // Neighbouring names follow no common pattern, so reach each entry by its own name, not by
    // adding to another. CaretDetailOff is 191 and CaretDetailOn 192, but ImeOn is 176 and ImeOff
    // 177, with the "on" text first. EchoMode0 to EchoMode3 do run in step, from 201 to 204. Equal
    // texts do not mean equal entries: WizardFontNormal (82) and WizardFontLarge (83) have the
    // same English text but remain separate numbers. Many rows are fragments whose leading or
    // trailing spaces belong to the text, such as " folder" or "Volume ", so keep those spaces
    // when editing a row.
    FERLANE_CAPTION_NAMES(FERLANE_CAPTION_NUMBER)
#undef FERLANE_CAPTION_NUMBER
};

}  // namespace Caption
