#pragma once

#include "core/BookmarkList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CSearch;
class CHtmlFormAnalizer;
class VbRegExp;
class SearchHttp;
class SearchCharRef;
class SearchTagScanner;
class SearchHost;
class SearchInputDialog;

// The installed search modules ("module.ini" and the module files in "param") and the door
// through which every search starts. Owns the one search run object.
class CSearchSites {
public:
    CSearchSites();
    ~CSearchSites();
    CSearchSites(const CSearchSites&) = delete;
    CSearchSites& operator=(const CSearchSites&) = delete;

    // The shared tag scanner and decoder for the form analyser, and the windows' side.
    void Set_Services(SearchTagScanner* tag, SearchCharRef* chref, SearchHost* host, SearchInputDialog* dialog);

    // False only in debug mode, when a step failed.
    bool InitInstance(SearchHttp* http, bool cash_update);
    int Get_Num() const { return m_list.Get_Num(); }
    QString Get_ModuleName(int site_idx) const { return field(site_idx, 2); }
    QString Get_ModuleComment(int site_idx) const { return field(site_idx, 3); }
    QString Get_ModuleFileName(int site_idx) const { return field(site_idx, 1); }
    QString Get_Author(int site_idx) const { return field(site_idx, 4); }
    QString Get_Mail(int site_idx) const { return field(site_idx, 5); }
    QString Get_LastDate(int site_idx) const { return field(site_idx, 6); }
    QString Get_ModulePath(int site_idx) const;
    QStringList Get_ModuleNames() const;

    int Search(int site_idx, bool back_from_result, QString& err_mes, const QString& default_key, bool is_all);
    int Search_Continue(int site_idx, bool is_all);

    bool IsRead(int idx) const;
    int Get_UnreadNum(int idx) const;
    void Set_ReadState(int idx, bool read);
    int Get_NextUnread(int idx, bool back_search) const;

    void Delete(int site_idx, bool move_trash);
    void Move(int source, int dest);
    void Get_ToolbarBtnInfo(QStringList& caption, QStringList& tooltip) const;
    int Get_FunctionSiteIdx(int func_no) const;
    bool Regist_FunctionKey(int site_idx, int func_no);
    bool Set_CommentOnOff(int site_idx);

    int Get_ResultNum() const;
    QString Get_ErrorComment() const;
    // Why the last search or further page found nothing when a request failed, to be
    // spoken; "" otherwise.
    QString Get_FailureText() const;
    // The last search or next page ended because the module named a file of this computer.
    bool RefusedLocalAddress() const;
    QString Get_Contents(int idx);
    QString Get_URL(int idx) const;
    QString Get_Title(int idx) const;
    QString Get_Date(int idx) const;
    bool HasContinue() const;
    QString Get_MaxNum() const;

    CSearch& search() { return *m_search; }

    // The update site's module catalogue (CSearchSitesCatalog.cpp).
    bool IsModuleAdd();
    QStringList Make_WebModuleList();
    bool Download_WebModule(int idx);

    // "major.minorREVISION", as modules state the version they need.
    static QString ProgramVersionText();
    static void SetProgramVersionForTesting(const QString& text);

private:
    QString field(int site_idx, int n) const;
    bool validSite(int site_idx) const { return site_idx >= 1 && site_idx <= m_list.Get_Num(); }
    void Regist_Module(const QString& file_name);
    int Get_ModuleFiles(QStringList& files, bool install);
    bool initModule(const QString& path);

    BookmarkList m_list;  // "module.ini": 8 fields, "," between them, kept binary
    std::unique_ptr<CSearch> m_search;
    std::unique_ptr<VbRegExp> m_reg;
    std::unique_ptr<CHtmlFormAnalizer> m_hform;
    SearchHttp* m_http = nullptr;
    SearchTagScanner* m_tag = nullptr;
    SearchCharRef* m_chref = nullptr;
    QList<bool> m_read;

    // The catalogue lines offered last (1-based; element 0 unused).
    QStringList m_webNames;
    QStringList m_webFiles;
    QStringList m_webUrls;
    int m_webCount = 0;
    SearchHost* m_host = nullptr;
};
