/*
 * Lets a test read back which commands reached a VoiceMenu from outside. The overrides share one
 * path: each turns its arguments into text and hands them to Watch with a lambda, and the lambda
 * runs the base version of the same command. Watch appends a line to a list the caller owns and
 * keeps a depth count, so a virtual command called by the base class lands on an override here yet
 * is run without being listed. A command with no override here runs unlisted and leaves the depth
 * as it is, so overridden commands it calls in turn are listed as if they came from outside.
 */
#pragma once

#include "voicemenu/VoiceMenu.h"

#include <QStringList>

// A voice menu that writes down each command called on it from outside, as "Name(arguments)",
// and then runs it: what an action really called, whatever the dispatcher says of itself.
// Commands that the voice menu calls inside a command are not written down.
class CommandRecorder final : public VoiceMenu {
    // Written before the commands: they deduce its type from its body.
    static QString B(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

    // The return type is deduced from run, so one helper serves both the void commands and
    // Move_MenuItem. The arguments are already text on arrival, which fixes them at their values
    // on entry whatever the command changes later.
    template <typename Run>
    auto Watch(const char* name, const QStringList& arguments, Run&& run)
    {
        // Appending before run lists calls in the order they began, and keeps one that throws. An
        // empty argument list joins to nothing, so Add is written as Add().
        if (m_depth == 0)
            m_calls.append(QLatin1String(name) + QLatin1Char('(') + arguments.join(QLatin1Char(',')) +
                           QLatin1Char(')'));
        // From here until leave is destroyed, a command called by the running one finds a depth of
        // at least 1 and is not written. If a test calls Delete, Delete() is appended at depth 0
        // and runs at 1; a GoBack called inside it would append nothing, run at 2 and bring the
        // depth back to 1.
        ++m_depth;
        // The decrement sits in a destructor so that it also happens when run throws. A statement
        // after the call would be skipped then, and later commands would look nested and go
        // missing from the list. The reference makes it change the member, not a copy.
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        return run();
    }

public:
    // While the base constructor runs, virtual calls resolve to VoiceMenu's own versions, so they
    // cannot reach Watch before m_calls is bound. The list is held by reference and must outlive
    // this object.
    CommandRecorder(CMenuData& mdata, CSpeech& speech, MenuHost* host, MenuDialogs* dialogs, QStringList& calls)
        : VoiceMenu(mdata, speech, host, dialogs), m_calls(calls)
    {
    }

    // The qualified VoiceMenu::Add switches virtual dispatch off. A plain Add() in the lambda
    // would come back to this override and recurse without end; the same holds for the other
    // overrides.
    void Add() override
    {
        Watch("Add", {}, [&] { VoiceMenu::Add(); });
    }
    // Numbers go through QString::number and flags through B, in parameter order, so a line such
    // as Add_FI_Item(2,true,false) shows which arguments are flags.
    void Add_FI_Item(int add_type, bool do_now, bool all_item) override
    {
        Watch("Add_FI_Item", {QString::number(add_type), B(do_now), B(all_item)},
              [&] { VoiceMenu::Add_FI_Item(add_type, do_now, all_item); });
    }
    void Change_ReadState() override
    {
        Watch("Change_ReadState", {}, [&] { VoiceMenu::Change_ReadState(); });
    }
    void Clip_TitleURL() override
    {
        Watch("Clip_TitleURL", {}, [&] { VoiceMenu::Clip_TitleURL(); });
    }
    void Copy(bool all_item) override
    {
        Watch("Copy", {B(all_item)}, [&] { VoiceMenu::Copy(all_item); });
    }
    void Cut(bool all_item) override
    {
        Watch("Cut", {B(all_item)}, [&] { VoiceMenu::Cut(all_item); });
    }
    void Delete() override
    {
        Watch("Delete", {}, [&] { VoiceMenu::Delete(); });
    }
    void Do_AllDownload() override
    {
        Watch("Do_AllDownload", {}, [&] { VoiceMenu::Do_AllDownload(); });
    }
    void Do_BackFromResult() override
    {
        Watch("Do_BackFromResult", {}, [&] { VoiceMenu::Do_BackFromResult(); });
    }
    void Do_CommentOnOff() override
    {
        Watch("Do_CommentOnOff", {}, [&] { VoiceMenu::Do_CommentOnOff(); });
    }
    void Do_ContinueResult(bool is_all) override
    {
        Watch("Do_ContinueResult", {B(is_all)}, [&] { VoiceMenu::Do_ContinueResult(is_all); });
    }
    // The key is written as it came, without quotes. An empty one still leaves its comma, as in
    // Do_Function(3,).
    void Do_Function(int func_no, const QString& default_key) override
    {
        Watch("Do_Function", {QString::number(func_no), default_key},
              [&] { VoiceMenu::Do_Function(func_no, default_key); });
    }
    // Commas in the text are not escaped: the text "a,b" with line type 0 and no double click
    // gives Do_ReadingAction(a,b,0,false). Compare whole lines instead of splitting them at
    // commas.
    void Do_ReadingAction(const QString& text, int line_type, bool double_click) override
    {
        Watch("Do_ReadingAction", {text, QString::number(line_type), B(double_click)},
              [&] { VoiceMenu::Do_ReadingAction(text, line_type, double_click); });
    }
    void Do_SearchAllResult() override
    {
        Watch("Do_SearchAllResult", {}, [&] { VoiceMenu::Do_SearchAllResult(); });
    }
    void Edit() override
    {
        Watch("Edit", {}, [&] { VoiceMenu::Edit(); });
    }
    void Edit_HtmlFormInfo() override
    {
        Watch("Edit_HtmlFormInfo", {}, [&] { VoiceMenu::Edit_HtmlFormInfo(); });
    }
    void Entry(bool jump, bool no_speak, bool is_enter) override
    {
        Watch("Entry", {B(jump), B(no_speak), B(is_enter)}, [&] { VoiceMenu::Entry(jump, no_speak, is_enter); });
    }
    void GoBack() override
    {
        Watch("GoBack", {}, [&] { VoiceMenu::GoBack(); });
    }
    void GoMain() override
    {
        Watch("GoMain", {}, [&] { VoiceMenu::GoMain(); });
    }
    void Go_Bottom() override
    {
        Watch("Go_Bottom", {}, [&] { VoiceMenu::Go_Bottom(); });
    }
    void Go_ContextMenu() override
    {
        Watch("Go_ContextMenu", {}, [&] { VoiceMenu::Go_ContextMenu(); });
    }
    void Go_First() override
    {
        Watch("Go_First", {}, [&] { VoiceMenu::Go_First(); });
    }
    void Help() override
    {
        Watch("Help", {}, [&] { VoiceMenu::Help(); });
    }
    void JumpAudioConfig(int menu) override
    {
        Watch("JumpAudioConfig", {QString::number(menu)}, [&] { VoiceMenu::JumpAudioConfig(menu); });
    }
    void JumpBBookMark() override
    {
        Watch("JumpBBookMark", {}, [&] { VoiceMenu::JumpBBookMark(); });
    }
    void JumpConfig() override
    {
        Watch("JumpConfig", {}, [&] { VoiceMenu::JumpConfig(); });
    }
    void JumpEmergencyExit() override
    {
        Watch("JumpEmergencyExit", {}, [&] { VoiceMenu::JumpEmergencyExit(); });
    }
    void JumpExit(bool silent) override
    {
        Watch("JumpExit", {B(silent)}, [&] { VoiceMenu::JumpExit(silent); });
    }
    void Jump_Bookmark() override
    {
        Watch("Jump_Bookmark", {}, [&] { VoiceMenu::Jump_Bookmark(); });
    }
    void Jump_NextLink(bool back_search) override
    {
        Watch("Jump_NextLink", {B(back_search)}, [&] { VoiceMenu::Jump_NextLink(back_search); });
    }
    void Jump_NextParagraph(bool back_search) override
    {
        Watch("Jump_NextParagraph", {B(back_search)}, [&] { VoiceMenu::Jump_NextParagraph(back_search); });
    }
    void Jump_NextUnread(bool back_search, bool no_midoku) override
    {
        Watch("Jump_NextUnread", {B(back_search), B(no_midoku)},
              [&] { VoiceMenu::Jump_NextUnread(back_search, no_midoku); });
    }
    void Jump_Scrapbook() override
    {
        Watch("Jump_Scrapbook", {}, [&] { VoiceMenu::Jump_Scrapbook(); });
    }
    void Jump_SearchSites(bool no_tree_update) override
    {
        Watch("Jump_SearchSites", {B(no_tree_update)}, [&] { VoiceMenu::Jump_SearchSites(no_tree_update); });
    }
    void Jump_URLInput() override
    {
        Watch("Jump_URLInput", {}, [&] { VoiceMenu::Jump_URLInput(); });
    }
    void Make_Mailto_author() override
    {
        Watch("Make_Mailto_author", {}, [&] { VoiceMenu::Make_Mailto_author(); });
    }
    // The inner return carries the bool out through Watch. Without it Watch would deduce void and
    // this override would not compile.
    bool Move_MenuItem(int Move) override
    {
        return Watch("Move_MenuItem", {QString::number(Move)}, [&] { return VoiceMenu::Move_MenuItem(Move); });
    }
    void Open_Bookmark(int gaibu_browser) override
    {
        Watch("Open_Bookmark", {QString::number(gaibu_browser)}, [&] { VoiceMenu::Open_Bookmark(gaibu_browser); });
    }
    void Open_CurrentURL(int gaibu_browser) override
    {
        Watch("Open_CurrentURL", {QString::number(gaibu_browser)},
              [&] { VoiceMenu::Open_CurrentURL(gaibu_browser); });
    }
    void Open_EditModeViewer() override
    {
        Watch("Open_EditModeViewer", {}, [&] { VoiceMenu::Open_EditModeViewer(); });
    }
    void Open_Link(int gaibu_browser) override
    {
        Watch("Open_Link", {QString::number(gaibu_browser)}, [&] { VoiceMenu::Open_Link(gaibu_browser); });
    }
    void Paste(bool all_item) override
    {
        Watch("Paste", {B(all_item)}, [&] { VoiceMenu::Paste(all_item); });
    }
    void Read_AllInfo() override
    {
        Watch("Read_AllInfo", {}, [&] { VoiceMenu::Read_AllInfo(); });
    }
    void Regist_Function(int func_no) override
    {
        Watch("Regist_Function", {QString::number(func_no)}, [&] { VoiceMenu::Regist_Function(func_no); });
    }
    void Rename_Bookmark() override
    {
        Watch("Rename_Bookmark", {}, [&] { VoiceMenu::Rename_Bookmark(); });
    }
    void Rename_Scrapbook() override
    {
        Watch("Rename_Scrapbook", {}, [&] { VoiceMenu::Rename_Scrapbook(); });
    }
    void Rename_SearchBookmark() override
    {
        Watch("Rename_SearchBookmark", {}, [&] { VoiceMenu::Rename_SearchBookmark(); });
    }
    // The number has to be read together with the flag after it: in Select_(2,true,true,false) the
    // 2 is a position, because absolute is true.
    void Select_(int menu_delta, bool absolute, bool silent, bool hl_jump) override
    {
        Watch("Select_", {QString::number(menu_delta), B(absolute), B(silent), B(hl_jump)},
              [&] { VoiceMenu::Select_(menu_delta, absolute, silent, hl_jump); });
    }
    void Set_AutoShosai(int direction) override
    {
        Watch("Set_AutoShosai", {QString::number(direction)}, [&] { VoiceMenu::Set_AutoShosai(direction); });
    }
    void Special() override
    {
        Watch("Special", {}, [&] { VoiceMenu::Special(); });
    }
    void Start_AllRead(bool silent) override
    {
        Watch("Start_AllRead", {B(silent)}, [&] { VoiceMenu::Start_AllRead(silent); });
    }
    void Stop_AllRead(bool silent) override
    {
        Watch("Stop_AllRead", {B(silent)}, [&] { VoiceMenu::Stop_AllRead(silent); });
    }
    void Stop_AutoRead(bool back_search) override
    {
        Watch("Stop_AutoRead", {B(back_search)}, [&] { VoiceMenu::Stop_AutoRead(back_search); });
    }
    void Zoom_UpDown(bool up) override
    {
        Watch("Zoom_UpDown", {B(up)}, [&] { VoiceMenu::Zoom_UpDown(up); });
    }
    void reload() override
    {
        Watch("reload", {}, [&] { VoiceMenu::reload(); });
    }

private:
    // Owned by the caller, so the lines can still be read once the menu is gone.
    QStringList& m_calls;
    // Zero means no command is running. It is a plain int, so commands must come from one thread.
    // Work that a command puts off until after its return starts at zero again and is written.
    int m_depth = 0;
};
