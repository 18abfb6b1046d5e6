#pragma once

#include "core/VbRegExp.h"
#include "web/PageMatchers.h"
#include "web/UrlResolution.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CCharRef;
class CHtmlTag2;
class CUrl;

// Line types of a page document line (the speech output picks tone and voice by them).
namespace MessageLineType {
constexpr int Text = 0;
constexpr int Link = 1;
constexpr int Mail = 2;
constexpr int Headline = 3;
constexpr int Anchor = 4;  // 4 + N: a line inside a mail quote of level N
constexpr int SecondLanguage = 100;
constexpr int Attachment = 200;
}  // namespace MessageLineType

// The readable page document: a title and numbered lines, each with a display form (for the
// text view), a reading form (for speech and link following), a start offset in the joined
// display text, a length, a line type and a paragraph flag. Built from HTML or plain text
// with in-band markup (line-break and headline tokens, marker characters), walked line by
// line, by link, paragraph and headline, and copied in and out as snapshots.
//
// The HTML conversion uses the program's shared tag scanners, character-reference decoder
// and URL resolver; a document that was not given them makes private ones on first use.
class CMessageData {
public:
    // A relative link whose resolved address would be longer than this (the longest address
    // the classic web stack took) is read as its text.
    static constexpr qsizetype kMaxResolvedAddress = 2083;
    struct LineRecord {
        int start = 0;
        int length = 0;
        int type = 0;  // MessageLineType
        bool paragraph = false;
    };

    CMessageData();
    ~CMessageData();
    CMessageData(const CMessageData&) = delete;
    CMessageData& operator=(const CMessageData&) = delete;

    // The shared instances (first and second tag scanner, decoder, URL resolver); null keeps
    // a private one.
    void Set_SharedObjects(CHtmlTag2* firstScanner, CHtmlTag2* secondScanner, CCharRef* charRef,
                           CUrl* url);
    CHtmlTag2& TagScanner();
    CHtmlTag2& TagScanner2();
    CCharRef& CharRef();
    CUrl& Url();

    // Keyboard state asked while stepping over link lines, and the beep of setting SkippedLinkBeep,
    // given by the program's window layer (the web layer does not load the GUI library). Without
    // them no key is held and nothing beeps.
    using KeyStateQuery = std::function<void(bool& ctrl, bool& shift)>;
    static void Set_KeyStateQuery(KeyStateQuery query);
    static void Set_Beeper(std::function<void()> beep);

    // ---- building --------------------------------------------------------------------
    // Builds the document from a title and a page text; 0, or 1 when the text was cut at the
    // size limit of the 9x line. The "#" fragment of location_url selects the first line.
    // Each step takes the text of the one before and lets go of it, so a page moved in is
    // never held more than twice over (and the line lists) while the document is built.
    // During a load (LoadStop) the build ends early when the user stops the load: it then
    // gives kStopped and the document is the one it was before.
    int InitInstance(const QString& header, QString message, QString& location_url,
                     bool is_html);
    static constexpr int kStopped = -2;
    // Whether the text is English; "" answers the decision of the last test.
    bool IsEnglish(const QString& text);
    // Moves the current line to the line before the anchor named by the URL's fragment;
    // returns the anchor's line, or 0.
    int Jump_AnchorIndex(const QString& url);
    float Get_Progress() const { return m_progress; }

    // HTML to marked text, and the marking of addresses written as plain text.
    QString Replace_HtmlTags(QString html, const QString& location_url);
    QString FindReplace_Link(const QString& text);

    // ---- lines -----------------------------------------------------------------------
    void ExitInstance();
    bool Have_Message() const { return m_current < m_count; }
    int Get_MessageCurrentNum() const { return m_current; }
    int Get_Index() const { return m_current; }
    int Get_MessageMaxNum() const { return m_count; }
    void Set_Index(int idx) { m_current = idx; }
    void Rewind_Index();
    // idx -1 stands for the current line and is set to its number.
    QString Get_OrgMessage(int& idx);
    QString Get_ReadMessage(int& idx);
    QString Get_RowMessage() const { return m_rawText; }
    QString Get_Title() const { return m_title; }
    QString Get_BaseURL() const { return m_baseUrl; }
    bool IsHtml() const { return m_isHtml; }
    void Get_OrgMessages(QStringList& Item) const;
    QString Get_OrgMessagesText(bool edit_view) const;
    // Get_OrgMessagesText(false) handed to `take` in pieces of at least `size` characters (the
    // last may be shorter), each of whole lines and never parted between the CR and the LF of
    // a line break: a large page's text need not be made whole to be copied elsewhere.
    void Get_OrgMessagesPieces(qsizetype size, const std::function<void(const QString&)>& take) const;
    void Get_OrgMessagePos(int& Start, int& length, int& idx);
    int Get_CurrentLinePos() const;
    int Get_LineType(int idx) const;
    bool IsParagraph(int idx) const;
    LineRecord Get_LineRecord(int idx) const;
    int Get_LinkNum() const { return m_linkCount; }
    int Get_AttachNum() const { return m_attachCount; }
    int Get_HeaderLine() const { return m_headerLine; }
    bool IsDataDisp() const { return m_shown; }
    void Set_DataDisp(bool enable) { m_shown = enable; }
    bool IsShosaiDisp() const { return m_charCursor != 0; }

    // ---- movement --------------------------------------------------------------------
    // Moves by Move lines (to line Move when absolute) with the skipping rules and returns
    // the line's text; line_type receives its type.
    QString Get_Message(int Move, int& line_type, bool absolute, bool linktext, bool hl_jump);
    int Get_NextLink(bool back_search) const;
    int Get_NextParagraph(bool back_search) const;
    int Get_NextHeadline(bool back_search);
    int Get_Index_fromPos(int pos, bool no_skip);
    // Character reading: direction 1 next, 2 previous, 3 off.
    QString Get_ShosaiYomi(int direction, int& pos_type);

    // ---- snapshots -------------------------------------------------------------------
    void Get_(QStringList& dtext, QStringList& rtext, QStringList& latr, int& line, int& idx,
              int& lnum) const;
    void Set_(const QStringList& dtext, const QStringList& rtext, const QStringList& latr,
              int line, int idx, int lnum);
    // What Set_ with the snapshot that `from.Get_` gives would do, with the lines and their
    // records shared instead of written out and read back: a history entry's snapshot of a
    // large page costs no second copy of it.
    void Set_SnapshotOf(const CMessageData& from);

private:
    // The compiled expression for a pattern (global; case ignored unless told).
    VbRegExp& Re(const QString& pattern, bool ignoreCase = true);
    QString ReplaceAll(const QString& subject, const QString& pattern, const QString& replacement,
                       bool ignoreCase = true);
    bool Test(const QString& subject, const QString& pattern, bool ignoreCase = true);

    void LoadMarks();
    void Report(float value);
    // The document as it stood before a build that may be stopped; StopHere puts it back and
    // answers true when the load was stopped.
    struct Kept;
    std::unique_ptr<Kept> m_kept;
    bool StopHere();
    // The steps of InitInstance, in their order; each answers false (or kStopped) when the
    // load was stopped, the document put back.
    void Keep_ForStop();
    bool Start_Build(const QString& header, QString message, bool is_html, QString& T);
    bool Convert_Html(QString& T, const QString& location_url);
    bool Convert_Plain(QString& T);
    bool Trim_AndLanguage(QString& T);
    bool Join_LinkRows(QString& T);
    bool Mark_Sentences(QString& T);
    bool Mark_QuotesAndParagraphs(QString& T, QString& R);
    bool Keep_LinksOnOneLine(QString& T, QString& R);
    bool Split_Lines(QString& T, QString& R);
    // 0, or 1 when the lines were cut at the old systems' text limit, or kStopped.
    int Interpret_Lines(bool is_html);
    void InterpretLine(int i, QString& D, QString& R, int& level);
    QString Mark_QuoteLevel(const QString& text);
    QString Remove_TitleLine(const QString& text);
    int Get_ByteLength(const QString& text) const;
    bool IsBlank(int idx) const;
    bool IsHeadlineBlank(int idx) const;
    // The subject with span k replaced by replacement(k, its text), reporting progress from
    // `from` over `span`; `seen` collects the texts whose replacement differs from them.
    QString SpliceSpans(const QString& subject, const std::vector<PageMatchers::MarkedSpan>& spans,
                        const std::function<QString(size_t, const QString&)>& replacement, float from,
                        float span, QSet<QString>* seen);

    // HTML conversion pieces.
    QString ConvertLink(int k, const QString& location_url);
    static constexpr qsizetype kLinkGrowthFloor = 65536;
    // The address the page's relative links are resolved against, read once per page.
    std::unique_ptr<UrlResolution::PreparedBase> m_linkBase;
    qsizetype m_linkGrowthLeft = 0;
    int m_linksRefused = 0;
    void ReportConversion(double value, int steps = -1);

    // Shared services.
    CHtmlTag2* m_tag1 = nullptr;
    CHtmlTag2* m_tag2 = nullptr;
    CCharRef* m_charRef = nullptr;
    CUrl* m_url = nullptr;
    std::unique_ptr<CHtmlTag2> m_ownTag1;
    std::unique_ptr<CHtmlTag2> m_ownTag2;
    std::unique_ptr<CCharRef> m_ownCharRef;
    std::unique_ptr<CUrl> m_ownUrl;


    QString m_title;
    QString m_rawText;
    QString m_baseUrl;
    bool m_isHtml = false;
    bool m_english = false;
    QStringList m_display;  // 0..N
    QStringList m_reading;  // 0..N
    QList<LineRecord> m_lines;  // 0..N
    int m_count = 0;
    int m_current = 0;
    int m_headerLine = 0;
    int m_charCursor = 0;
    int m_linkCount = 0;
    int m_attachCount = 0;
    bool m_shown = false;
    float m_progress = 0.0f;
    int m_lastReported = -1;
    QString m_lastChar;  // the character read last by the character cursor
    bool m_secondLanguage = false;
    // Marker characters 1-8 and patterns built from interface texts, set by LoadMarks.
    std::array<QString, 9> m_marks;
    QString m_blankChars;
    QString m_linkBlankTest;
    QString m_blankRun;
};
