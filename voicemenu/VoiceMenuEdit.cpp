// VoiceMenu: editing the three collections (new folder, cut, copy, paste, delete, rename), filing
// a module, page or result into a chosen folder, and copying to the system clipboard.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "search/CSearchSites.h"
#include "voicemenu/CHierarchicalFind.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace vmenu;

// Carries out the editing commands of the collections and the copying to the system clipboard. A
// command first gets its list from EditedCollection(), which is null where nothing can be edited,
// and turns the cursor into a list index with FindIndex() minus 1. It then changes the list,
// rebuilds the menu with Change_Menu(), and only after that sets m_text, since the rebuild
// overwrites it. Filing runs apart from this: Add_FI_Item() either files at once or opens the
// folder choice first. Questions go through Ask_YesNo() and Ask_Line(), whose answers come back in
// globals.
void HeadlessMenuHost::Set_Clipboard(const QString& text)
{
    // Without a window system there is no clipboard to write.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // An empty text leaves the clipboard cleared, which Copy() uses for entries that have nothing
    // to hand over.
    if (!text.isEmpty())
        clipboard->setText(text);
}

// Narrower than CollectionOf(), which GoBack() also asks for the folder choice: there this returns
// null, so the editing commands do nothing while a folder is being chosen.
FolderList* VoiceMenu::EditedCollection()
{
    return m_menu == Menu::SiteBookmarks || m_menu == Menu::Scrapbook || m_menu == Menu::Favourites ? CollectionOf(m_menu) : nullptr;
}

bool VoiceMenu::Ask_YesNo(const QString& question)
{
    // Reset first, so that an old yes cannot count for this question. Without dialogs the answer
    // is no.
    GlobalDef::g_ConfirmResult = false;
    if (!m_dialogs)
        return false;
    m_host->Open_Dlg();
    m_dialogs->ConfirmYN(question);
    m_host->Close_Dlg();
    return GlobalDef::g_ConfirmResult;
}

QString VoiceMenu::Ask_Line(const QString& caption, const QString& comment, const QString& preset)
{
    GlobalDef::g_LineEditResult.clear();
    // Without dialogs this reports a cancelled input, which callers already handle like the user's
    // own cancel.
    if (!m_dialogs)
        return GlobalDef::kEscapeCancel;
    m_host->Open_Dlg();
    m_dialogs->LineEdit(caption, comment, 0, preset);
    m_host->Close_Dlg();
    return GlobalDef::g_LineEditResult;
}

// ---- filing into a collection ----------------------------------------------------------------

void VoiceMenu::Add_FI_Item(int add_type, bool do_now, bool all_item)
{
    // Only ever raised here, never lowered: the folder choice may come between the request and the
    // filing, and the later call need not repeat the wish.
    if (all_item)
        m_addAll = true;
    m_readable = false;
    m_reading = false;
    m_chooser = add_type;
    FolderList* list = add_type == 1 ? static_cast<FolderList*>(m_bookmark.get())
                       : add_type == 2 ? static_cast<FolderList*>(m_favorites.get())
                       : add_type == 3 ? static_cast<FolderList*>(m_scrlist.get())
                                       : nullptr;
    if (!list)
        return;
    // Without folders there is nothing to choose, so the entry is filed directly. The filing
    // methods test m_menu, so a call with do_now needs the source menu to be current again, not
    // the folder choice.
    if (do_now || list->Get_FolderNum() == 0) {
        switch (add_type) {
        case 1: Add_Bookmark(); break;
        case 2: Add_BBookmark(); break;
        default: Add_ScrapBook(m_addAll); break;
        }
        m_addAll = false;
        return;
    }
    Change_Menu(Menu::FolderChoice);
    m_host->Update_List(false);
    Speak(m_text);
}

void VoiceMenu::Add_Bookmark()
{
    // m_siteIdx is the site last selected by Select_(), so one must have been selected.
    if (m_menu != Menu::SearchSites || m_siteIdx <= 0)
        return;
    const int r = m_bookmark->Add2(m_ssite->Get_ModuleName(m_siteIdx), m_ssite->Get_ModuleFileName(m_siteIdx), false);
    // An add whose file could not be written is not announced as kept.
    m_text = m_bookmark->Get_LastError() == CollectionError::SaveFailed ? S(Caption::SiteBookmarksNotSaved) : r == 0 ? S(Caption::SiteBookmarked) : S(Caption::BookmarkAlreadyThere);
    Speak(m_text);
}

void VoiceMenu::Add_BBookmark()
{
    QString name;
    QString url;
    if (m_menu == Menu::WebPage) {
        if (m_browser->Get_Depth() <= 0)
            return;
        url = m_browser->Get_URL();
        name = m_browser->Get_Title();
        // A page without a title is filed under its address, so that the entry can be told from
        // others.
        if (name == S(Caption::NoTitle))
            name = url;
    } else if (m_menu == Menu::ResultText) {
        if (m_messageIdx <= 0)
            return;
        name = m_ssite->Get_Title(m_messageIdx);
        url = m_ssite->Get_URL(m_messageIdx);
    } else {
        return;
    }
    // Success needs both: the entry was accepted, and its file could be written. The outcome is
    // left in m_text and not spoken here.
    const bool added = m_favorites->Add2(name, url, false) == 0;
    m_text = added && m_favorites->Get_LastError() != CollectionError::SaveFailed ? S(Caption::FavouriteAdded) : S(Caption::FavouriteNotAdded);
}

// Title, site and date together identify a scrap. Add_Scrap() stores under this name and
// Add_ScrapBook() searches for it, so both have to build it here.
QString VoiceMenu::Scrap_Name(int result)
{
    return m_ssite->Get_Title(result) + QLatin1Char(' ') + m_ssite->Get_ModuleName(m_siteIdx) + QLatin1Char(' ') +
           m_ssite->Get_Date(result);
}

// Keeps the contents with the address below them after a blank line. Returns 0 when the scrap was
// added.
int VoiceMenu::Add_Scrap(int result)
{
    const QString text = m_ssite->Get_Contents(result) + QStringLiteral("\r\n\r\n") + m_ssite->Get_URL(result);
    return m_scrlist->Add2(Scrap_Name(result), text, false);
}

void VoiceMenu::Add_ScrapBook(bool all_item)
{
    int count = 0;
    // 0 means added, -1 refused, -2 that none of several was added, and -3 that this one is kept
    // already.
    int outcome = -1;
    bool unsaved = false;
    if (m_menu == Menu::ResultText || (m_menu == Menu::SearchResults && !all_item)) {
        // With no result open or selected there is nothing to keep; an empty scrap is not added.
        if (all_item || m_messageIdx <= 0 || m_messageIdx > m_ssite->Get_ResultNum())
            return;
        outcome = Add_Scrap(m_messageIdx);
        unsaved = m_scrlist->Get_LastError() == CollectionError::SaveFailed;
        // Refused because this very hit is kept here already: that is no failure.
        if (outcome != 0 && !unsaved && m_scrlist->Exist(Scrap_Name(m_messageIdx), 0) >= 0)
            outcome = -3;
        count = 1;
    } else if (m_menu == Menu::SearchResults) {
        for (int p = 1; p <= Get_ItemNum(); ++p) {
            // Going through FindIndex() limits this to the hits when a find is on. Refused results
            // are not counted: 10 results of which 4 are refused report 6.
            if (Add_Scrap(FindIndex(p)) == 0)
                ++count;
            // Collected over the whole loop, so one failed write is reported even if later ones
            // succeed.
            unsaved |= m_scrlist->Get_LastError() == CollectionError::SaveFailed;
        }
        outcome = count > 0 ? 0 : -2;
    } else {
        return;
    }
    // Tested first, because a scrap can have been added to the list and still be missing from the
    // file.
    if (unsaved)
        m_text = S(Caption::ScrapbookNotSaved);
    else if (outcome == -2)
        m_text = S(Caption::NoScrapAdded);
    else if (outcome == -3)
        m_text = S(Caption::AlreadyScrapped);
    else if (outcome != 0)
        m_text = S(Caption::ScrapNotAdded);
    else
        m_text = Count(count, Caption::ScrapsAdded);
    Speak(m_text);
}

// ---- folders, cut, copy and paste ------------------------------------------------------------

void VoiceMenu::Add()
{
    // A new folder would shift the entries under the find's hits.
    FolderList* list = EditedCollection();
    if (!list || IsFindModeOn())
        return;
    // A grown count after the rebuild is how a created folder is told from a cancelled or blank
    // answer.
    const int before = Get_ItemNum();
    const QString answer = Ask_Line(S(Caption::NameCaption), S(Caption::NewFolderComment), QString());
    // Trimming only serves the test for a blank name; the folder gets the answer as typed.
    if (!GlobalDef::Trim_Space(answer).isEmpty() && answer != GlobalDef::kEscapeCancel) {
        if (list->Add_Folder(answer, false) < 0) {
            Change_Menu(m_menu);
            m_text = Join(S(Caption::FolderNameTaken), m_text);
            Speak(m_text);
            GlobalDef::g_LineEditResult.clear();
            return;
        }
    }
    Change_Menu(m_menu);
    GlobalDef::g_LineEditResult.clear();
    if (Get_ItemNum() > before) {
        // The new folder takes its place among the folders by name.
        int place = list->Get_FolderNum();
        // The entered name is looked up among the folders, so the cursor lands on the new folder
        // wherever it was sorted in.
        for (int v = 0; v < list->Get_FolderNum(); ++v) {
            if (list->Get_(0, v) == answer) {
                place = v + 1;
                break;
            }
        }
        Set_Cursor(place, false, false);
        m_text = Join(Get_Item(FindIndex(m_cursor)), S(Caption::FolderCreated));
        m_host->Update_List(false);
    } else {
        Change_Menu(m_menu);
        m_text = Join(S(Caption::Cancelled), m_text);
    }
    Speak(m_text);
}

// Puts one entry or all of them on the collection's own clipboard, for moving or copying, and
// words the result in m_text. Returns false only when there was nothing under the cursor to take.
bool VoiceMenu::Push_Entries(FolderList& list, bool move, bool all_item)
{
    if (m_cursor == 0 && !all_item)
        return false;
    int folders = 0;
    int items = 0;
    auto push = [&](int position) {
        const int v = FindIndex(position) - 1;
        const bool folder = list.IsFolder(v);
        if (list.Push(v, move))
            ++(folder ? folders : items);
    };
    if (all_item) {
        // Runs from the last position to the first, so the positions still to come do not depend
        // on entries already pushed.
        for (int p = Get_ItemNum(); p >= 1; --p)
            push(p);
    } else {
        push(m_cursor);
    }
    // With 2 folders and 3 items both counts are joined by a comma, and the verb comes with the
    // items. Folders alone need the verb added to their own count. If nothing was accepted, m_text
    // stays as it was.
    if (items > 0) {
        m_text.clear();
        if (folders > 0)
            m_text = Count(folders, Caption::FolderCountWord) + QStringLiteral(",");
        m_text += Count(items, move ? Caption::ItemsCut : Caption::ItemsCopied);
    } else if (folders > 0) {
        m_text = Count(folders, Caption::FolderCountWord) + S(move ? Caption::FoldersCut : Caption::FoldersCopied);
    }
    return true;
}

void VoiceMenu::Cut(bool all_item)
{
    FolderList* list = EditedCollection();
    if (!list || !Push_Entries(*list, true, all_item))
        return;
    Speak(m_text);
}

void VoiceMenu::Copy(bool all_item)
{
    if (FolderList* list = EditedCollection()) {
        if (!Push_Entries(*list, false, all_item))
            return;
        // Push_Entries() has filled the collection's own clipboard; this adds the system one. It
        // receives the field of the entry under the cursor even when all were copied, and is
        // emptied for site bookmarks or without an entry.
        const int v = FindIndex(m_cursor) - 1;
        m_host->Set_Clipboard(m_menu == Menu::SiteBookmarks || v < 0 ? QString() : list->Get_(1, v));
        Speak(m_text);
        return;
    }
    if (IsReadingMenu(m_menu)) {
        // The line must be made current first, because both its type and its text are then asked
        // for the current line.
        m_mdata->Set_Index(m_cursor);
        const int type = m_mdata->Get_LineType(m_mdata->Get_MessageCurrentNum());
        GlobalDef::g_LineType = type;
        int idx = -1;
        // For these link types the address is copied and a message says so. For other lines the
        // original text is copied and m_text is spoken as it stands.
        if (type == 1 || type == 101 || type == 2 || type == 102) {
            m_host->Set_Clipboard(m_mdata->Get_ReadMessage(idx));
            m_text = S(type == 1 || type == 101 ? Caption::AddressCopied : Caption::MailAddressCopied);
        } else {
            m_host->Set_Clipboard(m_mdata->Get_OrgMessage(idx));
        }
        Speak(m_text);
        return;
    }
    const int d = FindIndex(m_cursor);
    m_host->Set_Clipboard(m_menu == Menu::SearchResults ? m_ssite->Get_Title(d) : Get_Item(d));
    m_text = S(Caption::ItemCopied);
    Speak(m_text);
}

void VoiceMenu::Paste(bool all_item)
{
    // Pasted entries would shift the entries under the find's hits.
    FolderList* list = EditedCollection();
    if (!list || IsFindModeOn())
        return;
    // -1 pastes into the level being shown. Only a folder under the cursor, confirmed by the user,
    // becomes the target instead; a no still pastes, but beside the folder.
    int target = -1;
    QString folder;
    const int v = m_cursor > 0 ? FindIndex(m_cursor) - 1 : -1;
    if (v >= 0 && list->IsFolder(v)) {
        folder = list->Get_(0, v);
        if (Ask_YesNo(S(Caption::PasteQuestionBefore) + folder + S(Caption::PasteQuestionAfter)))
            target = v;
    }
    if (list->Get_PushedNum() == 0) {
        m_text = S(Caption::ClipboardEmpty);
    } else {
        // Goes in as the cursor's index counted from 0 and may be changed by Pop(); one is added
        // again for the cursor.
        int last = m_cursor - 1;
        const int pasted = list->Pop(target, all_item, &last);
        // Entries cut under a find and pasted here have left the list the find's levels were
        // made from; those levels would now name the wrong entries.
        if (pasted > 0 && Find_Level() > 0 && HFind().Get_MenuNo() == m_menu)
            End_Find();
        Set_Cursor(last + 1, false, false);
        Change_Menu(m_menu);
        const int error = list->Get_PasteErrorCode();
        // The error counts only when nothing was pasted. If some entries went in, their number is
        // announced instead.
        if (pasted == 0 && error == 1) {
            m_text = S(Caption::PasteIntoItself);
        } else if (pasted == 0 && error == 2) {
            m_text = S(Caption::AlreadyThere);
        } else if (target == -1) {
            m_text = Count(pasted, Caption::ItemsPasted);
        } else {
            m_text = CStringTable::Fill(captions::countWord(pasted, Caption::PastedIntoFolder), {QString::number(pasted), folder});
        }
        m_host->Update_List(false);
    }
    Speak(m_text);
}

// ---- delete and rename -------------------------------------------------------------------------

void VoiceMenu::Delete()
{
    // An empty list may still have an old cursor; without this the steps below would work on an
    // entry that is not there.
    if (Get_ItemNum() == 0)
        m_cursor = 0;
    if (m_cursor == 0)
        return;
    if (m_menu == Menu::SearchSites) {
        const int site = FindIndex(m_cursor);
        if (!Ask_YesNo(m_ssite->Get_ModuleName(site) + S(Caption::DeleteModuleQuestion))) {
            m_text = S(Caption::Cancelled);
        } else {
            m_bookmark->Back(true, false);
            // The site's bookmarks go first, as their file name is looked up through the site's
            // index, which no longer names it after the deletion below.
            m_bookmark->Delete_specified_fname_bookmark(m_ssite->Get_ModuleFileName(site));
            m_ssite->Delete(site, true);
            // The find is given the position among its hits, not the index used for the site.
            if (IsFindModeOn())
                m_hfind->Delete(m_cursor);
            Change_Menu(Menu::SearchSites);
            m_text = S(Caption::Deleted);
            // The cursor keeps its number and so lands on the entry that followed. Only when the
            // last one was deleted does it move: from 5 to 4.
            Clamp_Cursor();
            if (m_cursor > 0)
                m_text = Join(S(Caption::Deleted), Get_Item(FindIndex(m_cursor)));
            m_host->Init_Tree();
            m_host->Update_CursorTree(FindIndex(m_cursor), true);
            m_host->Switch_FontSize();
            m_host->Switch_TreeView(0);
        }
    } else if (FolderList* list = EditedCollection()) {
        const int v = FindIndex(m_cursor) - 1;
        bool go = true;
        // Only folders ask first, since they can hold other entries; a single entry is deleted at
        // once.
        if (list->IsFolder(v)) {
            go = Ask_YesNo(list->Get_(0, v) + S(Caption::DeleteFolderQuestion));
            if (!go)
                m_text = S(Caption::Cancelled);
        }
        if (go) {
            list->Delete(v, false);
            // Only the levels made over this very list hold its indices.
            if (IsFindModeOn())
                m_hfind->Delete(m_cursor);
            Change_Menu(m_menu);
            m_text = S(Caption::Deleted);
            Clamp_Cursor();
            if (m_cursor > 0)
                m_text = Join(S(Caption::Deleted), Get_Item(FindIndex(m_cursor)));
        }
    } else {
        return;
    }
    m_host->Update_List(false);
    if (IsFindModeOn())
        m_host->Update2_List(false);
    Speak(m_text);
}

// The three public renames share this. It does nothing unless the given menu is the open one and
// an entry is selected, so CollectionOf() is asked only for a collection menu.
void VoiceMenu::Rename_Entry(int menu)
{
    if (m_menu != menu || m_cursor <= 0)
        return;
    FolderList* list = CollectionOf(menu);
    const int v = FindIndex(m_cursor) - 1;
    // A new name may move the entry within its list. The remembered place is read back after the
    // rename, to set the cursor on the entry again.
    list->MemoryVidx(v);
    const QString answer = GlobalDef::Trim_Space(Ask_Line(S(Caption::NameCaption), S(Caption::RenameComment), list->Get_(0, v)));
    if (answer == GlobalDef::kEscapeCancel || answer.isEmpty()) {
        m_text = S(Caption::Cancelled);
    } else {
        bool renamed = true;
        if (list->IsFolder(v))
            renamed = list->Update_Folder(v, answer, false);
        else
            list->Update2(v, answer, list->Get_(1, v), false, IsFindModeOn());
        if (renamed) {
            Set_Cursor(list->RemmenberVidx() + 1, true, false);
            Change_Menu(m_menu);
            m_host->Update2_List(false);
            m_text = S(Caption::ChosenBefore) + answer + S(Caption::ChosenAfter);
        } else {
            // A folder of that name is there already: nothing was renamed.
            m_text = S(Caption::FolderNameTaken);
        }
    }
    // The answer lies in a global, so it is cleared before anything else can read it.
    GlobalDef::g_LineEditResult.clear();
    Speak(m_text);
}

void VoiceMenu::Rename_SearchBookmark()
{
    Rename_Entry(Menu::SiteBookmarks);
}

void VoiceMenu::Rename_Bookmark()
{
    // Acts on the favourites; the site bookmarks are renamed through Rename_SearchBookmark().
    Rename_Entry(Menu::Favourites);
}

void VoiceMenu::Rename_Scrapbook()
{
    Rename_Entry(Menu::Scrapbook);
}
