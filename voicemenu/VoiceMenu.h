#pragma once

#include "data/names/MenuNumbers.h"
#include "speech/ReadingDocument.h"
#include "speech/ScreenReaderPresence.h"
#include "speech/VoiceMenuReading.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>

class CAction;
class CAppColor;
class CFavoriteList2;
class CHtmlTag2;
class CCharRef;
class CHttp;
class CHttpSearchAdapter;
class CHtmlTag2SearchAdapter;
class CCharRefSearchAdapter;
class CMenuData;
class CMessageData;
class CScrapBook;
class CSearchSites;
class CSimpleBrowser;
class CSiteBookmark;
class CSpeech;
class FolderList;
class MenuDialogs;
class MenuHost;
class SearchHost;
class SearchInputDialog;
class SpeechOutput;
class VbRegExp;

// The spoken menu tree and the owner of every user command. There is one, the main window's
// `vmenu`. The user is always in one menu (a menu number of the menu file), on one entry of
// its list; moving into a menu pushes where the user was, going back pops it. Change_Menu is
// the one way to switch menus and never speaks; its callers speak the new text.
//
// The class is split by concern over VoiceMenu<Concern>.cpp files: state and history (this
// file's VoiceMenu.cpp), item lists, start-up, automatic reading, cursor, Enter, settings,
// back and top, and the commands.
class VoiceMenu : public VoiceMenuReading {
public:
    // The voice menu's neighbours, all owned by the caller: the menu data, the speech output,
    // the main window's services and the dialogs. Host and dialogs may be null (headless).
    VoiceMenu(CMenuData& mdata, CSpeech& speech, MenuHost* host = nullptr, MenuDialogs* dialogs = nullptr);
    ~VoiceMenu() override;
    VoiceMenu(const VoiceMenu&) = delete;
    VoiceMenu& operator=(const VoiceMenu&) = delete;

    // Where spoken texts go; by default the speech output. A caller may put a listener in
    // between that passes every text on (the headless driver prints what was said).
    void Set_SpeechOutput(SpeechOutput* output);
    // The search input dialog and the main window's side of a search.
    void Set_SearchServices(SearchInputDialog* dialog, SearchHost* host);
    // The colours the settings menus preview and store; null leaves colours alone.
    void Set_AppColor(CAppColor* color) { m_color = color; }

    // ---- the method table --------------------------------------------------------------
    // The commands the action table runs are virtual, so that a test can watch which one an
    // action ran, with which arguments.
    bool Initialize();
    void ExitInstance();
    void InitialSetting();
    // The initial setting is still to come and will open the first-run wizard.
    bool Is_WizardDue() const;
    // No first run has ended yet.
    static bool Is_FirstRun();
    // When a screen reader runs and Orca still reads our windows, offers once to write Orca's
    // own setting that silences it here; what to say of the answer, or "".
    QString Offer_OrcaQuiet();
    // Starts looking for a running screen reader on a thread of its own while the window is
    // built; the offer above takes that answer instead of looking at the first activation.
    void Look_ForScreenReader();
    bool Read_Message();
    // The main tick's read-on step, the one rule for the window and every run without it: once
    // speech rests, the open text reads its next line, unless automatic reading is held. True
    // when a line was read.
    bool Tick_ReadOn();
    void Get_Setting(int& volume, int& speed, int& pitch) const;
    void Change_Menu(int menu);
    virtual void Select_(int menu_delta, bool absolute, bool silent, bool hl_jump);
    virtual void Entry(bool jump, bool no_speak, bool is_enter);
    virtual void GoBack();
    virtual void GoMain();
    void Return_Setting(bool no_browser);
    void Stop_Read();
    virtual void Stop_AutoRead(bool back_search);
    QString Get_Text() const override { return m_text; }
    QString Get_Message();
    int Get_MenuNo() const { return m_menu; }
    int Get_PrevMenuNo(int prev_no) const;
    int Get_MenuLevel();
    int Get_MenuID(int menu_no) const;
    bool IsReading() const { return m_reading; }
    bool IsReadable() const override { return m_readable; }
    bool IsSite() const { return m_siteIdx > 0; }
    int Get_SiteIdx() const { return m_siteIdx; }
    int Get_MessageIdx() const { return m_messageIdx; }
    QString Get_Item(int idx) const;
    int Get_ItemNum() const;
    int Get_Index() const { return m_cursor; }
    void Set_Index(int idx);
    bool IsReverse_LRKey() const;
    QString Get_MessageSubject() const;
    bool IsShutdown() const { return m_shutdown; }
    virtual void Go_First();
    virtual void Go_Bottom();
    virtual bool Move_MenuItem(int Move);
    void Disp_Msg(const QString& MSG, bool Err);
    void Update_Menu();
    virtual void Jump_SearchSites(bool no_tree_update);
    virtual void Jump_Bookmark();
    virtual void Jump_Scrapbook();
    virtual void JumpConfig();
    virtual void JumpAudioConfig(int menu);
    virtual void JumpExit(bool silent);
    virtual void JumpEmergencyExit();
    virtual void JumpBBookMark();
    void Jump_Menu(int menu_no);
    virtual void Jump_URLInput();
    virtual void Clip_TitleURL();
    virtual void Special();
    virtual void Help();
    virtual void Add_FI_Item(int add_type, bool do_now, bool all_item);
    virtual void Add();
    virtual void Cut(bool all_item);
    virtual void Copy(bool all_item);
    virtual void Paste(bool all_item);
    virtual void Delete();
    virtual void Do_ReadingAction(const QString& text, int line_type, bool double_click);
    void Open_URL(const QString& url, int gaibu_browser);
    virtual void Open_Bookmark(int gaibu_browser);
    virtual void Open_Link(int gaibu_browser);
    virtual void Open_CurrentURL(int gaibu_browser);
    virtual void Jump_NextParagraph(bool back_search);
    virtual void Jump_NextLink(bool back_search);
    void Jump_NextHeadline(bool back_search);
    virtual void Jump_NextUnread(bool back_search, bool no_midoku);
    virtual void Change_ReadState();
    virtual void Open_EditModeViewer();
    virtual void Rename_SearchBookmark();
    virtual void Rename_Bookmark();
    virtual void Rename_Scrapbook();
    virtual void Read_AllInfo();
    bool IsMenuFixed() const { return m_menuFixed; }
    void Set_MenuFix(bool enable) { m_menuFixed = enable; }
    void Go_URL(const QString& url, const QString& title, bool direct);
    // What the listener hears when the browser could not open a page, or was stopped.
    QString Load_FailureText() const;
    bool IsBrowser() const;
    virtual void reload();
    virtual void Edit_HtmlFormInfo();
    virtual void Edit();
    bool InReadMenu(int menuno) const override;
    virtual void Go_ContextMenu();
    void Go_ContextSpeak();
    virtual void Make_Mailto_author();
    virtual void Zoom_UpDown(bool up);
    virtual void Set_AutoShosai(int direction);
    // Esc: raises the long-operation cancel flag and stops any request that is running.
    void Set_LongCancel(bool enable);
    // Whether a page, a search page or the catalogue is being fetched.
    bool Is_Loading() const;
    // Stops every request that is running; the one that waits on it says so.
    void Cancel_Loads();
    // Whether the look at the module catalogue after the welcome is running (any key stops it).
    bool Is_StartupCheck() const { return m_startupCheck; }
    // The look at the module catalogue that follows the welcome with setting AnnounceNewModules.
    void Check_NewModules();
    bool Exist_NewVersion();
    void Jump_Search(int& item_no, bool back_from_result, const QString& default_key, bool is_all);
    virtual void Do_ContinueResult(bool is_all);
    virtual void Do_SearchAllResult();
    void Do_Zelmark();
    void Set_Readable(bool enable) { m_readable = enable; }
    void Add_Bookmark();
    void Add_BBookmark();
    void Add_ScrapBook(bool all_item);
    virtual void Do_BackFromResult();
    virtual void Do_Function(int func_no, const QString& default_key);
    virtual void Regist_Function(int func_no);
    virtual void Do_CommentOnOff();
    virtual void Do_AllDownload();
    void Regist_HotKey();
    void Unregist_HotKey();
    virtual void Start_AllRead(bool silent);
    virtual void Stop_AllRead(bool silent);
    bool IsAllRead() const { return m_allReadMenu > 0; }
    void Next_AllRead();
    // The all-read timer's step, the one rule for the window and every run without it: the next
    // entry opens once speech rests, no text is being read and no command holds the menu. True
    // when a step was taken.
    bool Tick_AllRead();
    int Get_NextUnread(int f_idx, int& m_idx);
    int Get_NextScrap(int& m_idx);
    QString Text_MenuHelp();
    int Get_FocusedTreeWidth();
    int Get_TextWidth(const QString& str);

    // The speech output's view of the open page document.
    ReadingDocument* Get_Document() override;

    // The owned objects, for the main window and for tests.
    CSiteBookmark& Bookmarks() { return *m_bookmark; }
    CScrapBook& Scrapbook() { return *m_scrlist; }
    CFavoriteList2& Favorites() { return *m_favorites; }
    CMessageData& Document() { return *m_mdata; }
    CSearchSites& Sites() { return *m_ssite; }
    CSimpleBrowser& Browser() { return *m_browser; }
    CHttp& Http() { return *m_http; }
    int Get_ScrapIdx() const { return m_scrapIdx; }
    int Get_HistoryDepth() const { return m_depth; }
    int Get_FolderChooser() const { return m_chooser; }
    void Set_FolderChooser(int collection) { m_chooser = collection; }

private:
    struct HistoryRecord {
        int cursor = 0;
        int menu = 0;
        QString text;
    };

    // State and history.
    void Speak(const QString& text, bool block_mode = false, int line_type = 0, bool focus_move = true);
    FolderList* CollectionOf(int menu_no);
    void ResetFolders(int new_menu);
    int FindIndex(int cursor) const;

    // Item lists.
    void Build_List(int realIdx);
    void Preselect_Setting(int setting, int offset, const QString& text);
    QString ValuePhrase(const QString& value) const;
    QString StoredValuePhrase(const QString& text, const QString& value) const;
    QString ThreeValuePhrase(const QStringList& values) const;
    void Show_Document();

    // Cursor.
    void Set_Cursor(int idx, bool through_find, bool force);
    void Set_MessageIdx(int idx) { m_messageIdx = idx; }
    void Clamp_Cursor();
    QString EntryText(int d, const QString& marked) const;
    // Where the user stands, said when the main window comes back from a window that leaves
    // nothing to report (the text viewer): the menu or folder, and in a list the entry.
    QString PlaceText();
    void Preview(int d);

    // Enter.
    bool Entry_Dispatch(int d, int n, bool jump, bool is_enter);
    void Entry_Collection(FolderList& list, int d);
    void Open_Text(int menu, int r, bool jump, bool scrap);
    void Entry_Reading();
    bool Entry_FolderChooser(int d, bool is_enter);
    bool Entry_SettingsBranch(int n);
    QString Farewell(bool shutdown) const;

    // Opening, searching, editing and the form report.
    void Play_StartSound();
    FolderList* EditedCollection();
    bool Ask_YesNo(const QString& question);
    QString Ask_Line(const QString& caption, const QString& comment, const QString& preset);
    int Add_Scrap(int result);
    // The name a hit is kept under in the scrapbook.
    QString Scrap_Name(int result);
    bool Push_Entries(FolderList& list, bool move, bool all_item);
    void Rename_Entry(int menu);
    bool Start_Viewer(const QString& file, const QString& folder);
    static QString Edit_FileName(const QString& first_line);
    void Select_ExternalProgram(int which);

    // Settings.
    bool Entry_SettingLeaf(int d, int n);
    void Save_Setting(int field, const QString& value, int d);
    void Setup_Http();
    void Setting_Dialog(int menu, int n);

    // Program update.
    class UpdateHost;
    // Actions and help.
    friend class CAction;
    void Build_ActionMenuList();
    void Entry_ActionMenu(int d);
    // Settings, back, jumps and hot keys.
    bool IsNTLine() const;
    void Save_StartupShortcut();
    void Set_FullKeyMode(int n, int d);
    void Jump_To(int menu, bool no_browser, bool clear_history, FolderList* reset = nullptr);
    // Whether a find level is open, and ending the find.
    bool InFindLevel() const { return IsFindModeOn(); }
    void End_Find();
    // Find, reading commands and continuous reading.
public:
    // The narrowing find over the current list; the main window and the action table start it.
    class CHierarchicalFind& HFind();

private:
    friend class CHierarchicalFind;
    bool IsFindModeOn() const;
    int Find_Level() const;
    int Find_ItemNum() const;
    void Find_Select();
    bool Find_GoBack();
    void Find_BackText();
    bool Find_GoMain();
    bool Entry_FindHit(int d, int n, bool jump, bool is_enter);
    void Build_FindHits();
    int Get_PageText(QString& text, int& caret);
    void Jump_Line(int to, bool back_search, bool hl_jump);

    CMenuData& m_menudata;
    CSpeech& m_speech;
    MenuHost* m_host;
    MenuDialogs* m_dialogs;
    SpeechOutput* m_voice;
    CAppColor* m_color = nullptr;
    SearchInputDialog* m_searchDialog = nullptr;
    SearchHost* m_searchHost = nullptr;

    std::unique_ptr<CSiteBookmark> m_bookmark;
    std::unique_ptr<CScrapBook> m_scrlist;
    std::unique_ptr<CFavoriteList2> m_favorites;
    std::unique_ptr<CMessageData> m_mdata;
    std::unique_ptr<CSearchSites> m_ssite;
    std::unique_ptr<VbRegExp> m_regexp;
    std::unique_ptr<CHttp> m_http;
    std::unique_ptr<CSimpleBrowser> m_browser;
    std::unique_ptr<CHtmlTag2> m_tag;
    std::unique_ptr<CCharRef> m_chref;
    std::unique_ptr<CHttpSearchAdapter> m_httpAdapter;
    std::unique_ptr<CHtmlTag2SearchAdapter> m_tagAdapter;
    std::unique_ptr<CCharRefSearchAdapter> m_chrefAdapter;
    std::unique_ptr<ReadingDocument> m_readingDoc;

    int m_menu = -1;
    int m_cursor = 0;
    QStringList m_items;  // slot 0 empty; empty when no list is allocated
    QString m_text;
    QString m_suffix;
    QString m_prefix;
    int m_siteIdx = 0;
    int m_messageIdx = 0;
    int m_scrapIdx = 0;
    int m_helpTopic = 0;
    int m_helpEntry = 0;
    int m_chooser = 0;
    bool m_readable = false;
    bool m_reading = false;
    bool m_readOnce = false;
    bool m_ready = false;
    bool m_menuFixed = false;
    bool m_shutdown = false;
    bool m_searchAll = false;
    bool m_longCancel = false;
    bool m_initialDone = false;
    bool m_startupCheck = false;
    std::unique_ptr<QObject> m_later;  // owns the deferred start-up check
    std::future<ScreenReaderPresence> m_screenReaderLook;
    int m_allReadMenu = 0;
    int m_allReadPos = 0;
    QList<HistoryRecord> m_history;
    int m_depth = 0;
    CAction* m_action = nullptr;  // bound by CAction::InitInstance
    bool m_addAll = false;  // the all-results choice, kept across the folder chooser
    // Shared so that the files that destroy the voice menu need not know the find.
    std::shared_ptr<CHierarchicalFind> m_hfind;
};
