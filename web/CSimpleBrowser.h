#pragma once

#include <QString>

#include <memory>
#include <vector>

class CHttp;
class CMessageData;

// The small text browser: fetches a page through the shared HTTP client, follows refresh
// instructions and frames, cuts the page down to its body and rebuilds the live page document
// from it. Every page opened is pushed on a history whose entries keep a snapshot of their
// document, so going back restores a page with its reading position without fetching it.
//
// A web page never makes the browser read local files: a "file:" target of a refresh, a frame
// or an inline frame is only followed from a page that is itself a local file.
class CSimpleBrowser {
public:
    CSimpleBrowser();
    ~CSimpleBrowser();
    CSimpleBrowser(const CSimpleBrowser&) = delete;
    CSimpleBrowser& operator=(const CSimpleBrowser&) = delete;

    // Binds the shared HTTP client and the live page document (neither is owned); starts an
    // empty history. Returns 0.
    int InitInstance(CHttp* http, CMessageData* mdata);
    void ExitInstance();
    // Fetches the newest page again into the live document, keeping the reading position;
    // -1 below depth 2.
    int reload();
    // Opens a page: 0 done, 1 done but the document was cut at its size limit, -1 nothing
    // could be fetched. `title` names the origin entry of a new history; `direct` says the
    // page was opened from outside a document (the origin is then not restored by Back).
    int Go(const QString& url, const QString& title, bool direct, bool reload = false);
    void cancel();
    // Why the last Go or reload gave -1, spoken in the interface language: could not connect,
    // no answer in time, an error status, stopped by the user ... ; "" when it did not fail or
    // the client had nothing to say.
    QString Get_FailureText() const { return m_failureText; }
    // Whether the last Go or reload was stopped by cancel().
    bool IsCancelled() const { return m_cancelled; }
    // One step back; returns the new depth (0 when the browser is left).
    int Back();
    void BackTop();
    void Clear();

    int Get_Depth() const { return static_cast<int>(m_history.size()); }
    QString Get_Title();
    QString Get_URL() const;
    bool IsInPage() const;
    bool IsDirect() const { return m_direct; }
    // Whether the URL opens in this browser (else in an outside program).
    bool IsTextContents(const QString& url);

    // Builds the live document from a page that is already here, as Go does once it has the
    // page, but following no refresh and no frame (frames become links). Returns what the
    // document build returns. Used by the page driver and the page benchmark. The page is
    // taken over (move it in): each step of the build lets go of its input as it goes.
    int Build_Document(QString contents, const QString& location);

    // The title a page gives itself, with line breaks and tabs removed; false without a
    // title tag.
    bool Get_PageTitle(const QString& contents, QString& title);
    // The page reduced to its body (scripts, styles and comments removed, the base tag put in
    // front), and whether it is HTML at all; text that is not HTML comes back unchanged.
    // Moving the page in lets the body be cut out of it in place.
    QString Extract_HtmlBody(QString text, bool& is_html);
    // Frames become links (or the first is followed with setting Frames) and inline frames links
    // or their pages' bodies (setting InlineFrames). True when a frame is to be followed: `url` and
    // `referer` then name it. Used by Go and by the page driver.
    bool Expand_Frames(QString& contents, QString& url, QString& referer, const QString& location);

private:
    struct Entry {
        QString url;
        QString title;
        QString charset;  // the page's, for the queries of its links
        std::unique_ptr<CMessageData> snapshot;
        bool inPage = false;
    };

    bool Jump_MetaRefresh(const QString& contents, QString& url, QString& referer,
                          const QString& location);
    // Whether a page at `location` may make the browser fetch `target` by itself.
    bool MayFollow(const QString& target, const QString& location);
    // Fetches with non-ASCII characters of the query in `queryCharset` (the charset of the
    // page the address comes from); the client's own choice is left as it was.
    QString Fetch(const QString& url, const QString& referer, QString& location, bool userAsked,
                  const QString& queryCharset);
    void Push(const QString& url, const QString& title);
    // Ends a load the user stopped: -1, with the failure said as a stop.
    int Stopped();
    static void Copy(const CMessageData& from, CMessageData& to);

    CHttp* m_http = nullptr;
    CMessageData* m_mdata = nullptr;
    std::vector<Entry> m_history;  // [0] is the origin
    bool m_direct = false;
    int m_jumps = 0;
    QString m_failureText;
    bool m_cancelled = false;
};
