#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class CModuleParam;
class CSearchSession;
class CHtmlFormAnalizer;
class VbRegExp;
class SearchHttp;
class SearchCharRef;
class SearchTagScanner;
class SearchHost;
class SearchInputDialog;

struct SearchResultRecord {
    QString URL;
    QString Title;
    QString Date;
    QString Body;
};

// Search result codes.
enum SearchResultCode : int {
    SearchOk = 0,
    SearchCancelled = 3,
    SearchFailed = 4,
    SearchModuleInvalid = 5,
    SearchNoContinueRule = 6,
    SearchNoNextPage = 7,
    SearchModuleMissing = 8,
    SearchNeedsNewerProgram = 9,
};

// Dialog answers of the search input dialog.
enum DlgResponse : int { DlgOk = 0, DlgBack = 1, DlgPass = 2, DlgCancel = 3, DlgFail = 4 };

// Runs one search module from the user's answers to a list of hits, and fetches further
// result pages. The owner hands in the shared services and keeps owning them.
class CSearch {
public:
    CSearch();
    ~CSearch();
    CSearch(const CSearch&) = delete;
    CSearch& operator=(const CSearch&) = delete;

    // The windows' side (dialog protocol, sounds, speech), the input dialog and the shared tag
    // scanner for meta refreshes. Null leaves the part out (no dialog: every page answers OK).
    void Set_Services(SearchHost* host, SearchInputDialog* dialog, SearchTagScanner* tag);

    bool InitInstance(SearchHttp* http, VbRegExp* reg, SearchCharRef* chref, CHtmlFormAnalizer* hform,
                      const QString& fparam);
    int Execute(bool back_from_result, bool comment_off, QString& error_message,
                const QString& default_key, bool is_all);
    int Execute_Continue(bool is_all);
    // The last run or next page ended because the module named a file of this computer.
    bool RefusedLocalAddress() const { return m_localRefused; }
    // The last run or next page ended because a pattern of the module stopped at its work limit on
    // a page (the search fails with Caption::PatternStopped; debug.log names the pattern and rule).
    bool PatternStopped() const { return !m_patternStop.isEmpty(); }
    void Set_Dlg_Response(int res) { m_dlgResponse = static_cast<qint16>(res); }

    QString Get_ModuleName() const;
    int Get_ResultNum() const { return static_cast<int>(m_results.size()); }
    QString Get_URL(int idx) const;
    QString Get_Title(int idx) const;
    QString Get_Date(int idx) const;
    QString Get_Body(int idx);
    bool HasContinue() const;
    QString Get_MaxNum() const { return m_maxNum; }
    // Why the last run found nothing when a request of it failed (could not connect, no
    // answer in time, an error status), in the interface language; "" otherwise.
    QString Get_FailureText() const { return m_failureText; }
    QString Get_Author() const;
    QString Get_Mail() const;
    QString Get_LastDate() const;

    // The raw record as the hit analysis left it (tests, the driver).
    SearchResultRecord Get_Record(int idx) const;
    QString nextPageAddress() const { return m_nextUrl; }
    const QList<QPair<QString, QString>>& symbols() const { return m_symbols; }

    // Hit analysis, also used on its own by the benchmark and tests.
    bool Analyze_Result(const QString& html, bool continuing, bool is_all);
    void Make_Symbols(const QString& html);
    bool Update_Module();
    // Whether `bytes` pass the module check as the module file `path` would; nothing is written
    // beside `path`.
    static bool Is_ValidModule(const QString& path, const QByteArray& bytes);

    // How many pages one search may visit before it ends as failed (judge rules that send the
    // run round in circles).
    // Counts only the steps the search takes by itself, not the user's answers.
    static constexpr int kMaxPageVisits = 100;
    static constexpr int kMaxJumps = 5;
    // One result page gives at most this many hits; the rest are left out.
    static constexpr int kMaxHitsPerPage = 10000;
    // A module's Retry= asks for at most this many further attempts at a result page.
    static constexpr int kMaxRetries = 10;
    // A replace rule's result may be at most kRuleGrowth times the text the rules started from
    // plus kRuleSlack characters.
    static constexpr qsizetype kRuleGrowth = 4;
    static constexpr qsizetype kRuleSlack = 4096;
    static qsizetype maxRuleResult(qsizetype start);

    std::unique_ptr<CModuleParam> m_param;
    CHtmlFormAnalizer* m_hform = nullptr;
    std::unique_ptr<CSearchSession> m_session;

private:
    enum class JudgeResult { None, NextPage, EndLoop, Fail, Cancel };

    int executeRun(bool back_from_result, bool comment_off, QString& error_message, const QString& default_key,
                   bool is_all);
    void dailyUpdateCheck();
    void playSound(const char* file, const char* whenA, const char* whenB);
    void pageRequest(QString& url, bool post);
    // True (logged, and noted when it names a local file) for an address that is not http or
    // https.
    bool refuseAddress(const QString& url);
    JudgeResult applyJudges(int input_idx, QString& error_message);
    bool stepBackTwice();
    QString fetchGet(const QString& url, const QString& referer, QString& location, bool no_voice);

    bool Add_Result(const QString& chunk, const QString& url, const QString& title_template);
    QString Extract_HitNum(const QString& html);
    QString Extract_ContinueURL(const QString& html);
    int Extract_ResultLinks(const QString& html, QStringList& links, int count);
    bool Extract_Title(const QString& source, QString& title);
    void Extract_Body(QString& body);
    bool Jump_MetaRefresh(const QString& html, QString& url);
    QString continuationOf(const QString& html);
    // Progress while all result pages are gathered: against the hit count when it is a number.
    void speakProgress(int position, const QString& digits);
    void logHitsLeftOut(qsizetype found);

    QString cutParts(const QString& text, int kind) const;
    enum ReplaceRules { TitleBefore, TitleAfter, BodyBefore, BodyAfter };
    QString applyReplaceRules(const QString& text, ReplaceRules which);
    int attemptCount() const;
    bool cancelRequested() const;
    // Pauses before the next attempt at a result page; false when Esc gave the attempts up.
    bool waitForNextAttempt();
    // The module's patterns, compiled once per module (IgnoreCase and Global on).
    VbRegExp& rx(const QString& pattern);
    // True, once logged, when `re`'s last call stopped at a limit: `rule` names the module's
    // rule in debug.log, and the run fails.
    bool stopped(const VbRegExp& re, const QString& rule);
    bool readingStopped(const VbRegExp& re) const;
    void noteStop(const QString& pattern, const QString& rule);
    QString replaceAll(const QString& text, const QString& pattern, const QString& replacement, const QString& rule);
    bool firstMatch(const QString& pattern, const QString& text, QStringList& subMatches, const QString& rule);
    QString redacted(const QString& url) const;
    void autoTest(const QString& line) const;

    SearchHttp* m_http = nullptr;
    VbRegExp* m_reg = nullptr;
    SearchCharRef* m_chref = nullptr;
    SearchHost* m_host = nullptr;
    SearchInputDialog* m_dialog = nullptr;
    SearchTagScanner* m_tag = nullptr;
    QString m_fparam;

    QList<SearchResultRecord> m_results;
    QString m_maxNum;
    QString m_nextUrl;
    qint16 m_dlgResponse = 0;
    bool m_backward = false;
    int m_jumpCount = 0;
    QList<QPair<QString, QString>> m_symbols;
    QStringList m_secretNames;
    QHash<QString, std::shared_ptr<VbRegExp>> m_patterns;

    QString m_pageText;
    QString m_requestFailure;  // of the last request, "" when it went well
    bool m_requestCancelled = false;
    bool m_requestUnreachable = false;  // the last request's site could not be reached or said nothing
    QString m_failureText;
    QString m_pageTime;
    QString m_lastFinal;
    QString m_judgeMessage;
    bool m_localRefused = false;  // this run refused an address naming a local file
    QString m_patternStop;        // the rule whose pattern stopped at a limit in this run
};
