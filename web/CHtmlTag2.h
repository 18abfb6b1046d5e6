#pragma once

#include "core/LoadStop.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Finds every occurrence of one tag name in an HTML text, with its attributes, the text it
// encloses, the tags inside that text and its positions. No document tree: each opening tag
// is paired with the first closing tag of the same name after it, and a tag that opens again
// before that close (or never closes) encloses what a few heuristics give it.
//
// Each Initialize replaces the previous scan; a caller that needs two scans at once uses two
// instances. Positions count UTF-16 units from 1. The scan lets the event loop run now and
// then, so nothing run meanwhile may use the same instance. During a load (LoadStop) a scan
// and a replacement end early when the user stops it: the scan then holds the occurrences
// found so far, and the load drops what is made from it.
//
// What the scanner matches, with case ignored ("ws" is space, tab, CR or LF):
//   opening tag      "<" ws* name [ws / >]+
//   closing tag      "<" ws* "/" ws* name, then ">" or ws and anything up to the first ">"
//   inline tag       "<" ws* [a-z-]+ anything up to the first ">" (opening tags only)
// The name is matched literally; callers pass plain lower-case names.
//
// A tag that sits inside another occurrence is read again for each; on a hostile page the
// work per scan is capped, and past the cap attributes, texts and inline tags are left out.
class CHtmlTag2 {
public:
    struct TagArg {
        QString name;   // trimmed, lower-cased; may be empty
        QString value;  // as written, without its quotes
    };
    struct InlineTag {
        QString name;  // lower-cased letters and hyphens ("<h1>" gives "h")
        QString tag;   // from "<" to ">"
    };
    struct Occurrence {
        QList<TagArg> args;
        QString text;
        QList<InlineTag> inlineTags;
        // [0] unused (0); [1] tag start, [2] content start, [3] close start, [4] close end.
        std::array<int, 5> positions{};
        bool noClose = false;
    };

    // Scans `text` for `tag_name`; returns the number of occurrences. A name that is empty
    // after trimming spaces returns 0 and keeps the previous scan.
    int Initialize(const QString& tag_name, const QString& text);
    // Forgets the last scan: its text, occurrences and position tables, with their memory.
    // A scanner kept for the life of the program would otherwise hold a whole page (and
    // tables several times its size) until its next scan.
    void Release();
    // The scanned text with occurrence k replaced by replace_text[k]. Element 0 is unused, so
    // the list must hold count + 1 elements; otherwise the text comes back unchanged. An
    // occurrence that starts inside an earlier one is dropped with its gap.
    QString Replace_Tags(const QStringList& replace_text);
    // area[0] is the text before occurrence 1, area[k] the text after occurrence k up to the
    // next one (empty for an occurrence inside an earlier one). Returns the count; with none,
    // `area` is left alone.
    int Get_NoTagArea(QStringList& area) const;
    // The same texts as views into the scanned text, valid until the next scan or Release.
    int Get_NoTagAreaViews(std::vector<QStringView>& area) const;
    int Get_Num() const { return static_cast<int>(m_items.size()); }
    // The value of the first attribute named `arg_name` (compared lower-cased); "" with
    // `no_arg` true when there is none or `idx` is out of range.
    QString Get_Arg(int idx, const QString& arg_name, bool& no_arg) const;
    bool Exist_Arg(int idx, const QString& arg_name) const;
    // The enclosed text without surrounding blanks (also U+3000 under a Japanese interface);
    // with `no_tag` every "<...>" removed as well.
    QString Get_Text(int idx, bool no_tag) const;
    // Copies the five positions; false (array untouched) when `idx` is out of range.
    bool Get_Position(int idx, std::array<int, 5>& positions) const;
    bool IsTagInline(int idx) const;
    bool IsNoClose(int idx) const;
    int Get_InlineTagNum(int idx) const;
    QString Get_InlineTagAll(int idx, int itag_idx) const;
    QString Get_InlineTagName(int idx, int itag_idx) const;
    // Every CDATA section replaced by its content with "<" and ">" written "&lt;" and "&gt;".
    QString Convert_CDATA(const QString& text) const;

    // Read access for the page builders of the higher layers.
    const Occurrence* occurrence(int idx) const;
    const QString& scannedText() const { return m_text; }

private:
    struct Opening {
        qsizetype start;    // the "<"
        qsizetype nameEnd;  // first character after the name
        qsizetype end;      // first character after the match
        bool hasGt;
    };
    struct Close {
        qsizetype start;
        qsizetype end;
    };

    void scan(const QString& tag_name);
    void dropScanTables();
    void findTags(const QString& name);
    qsizetype nextGt(qsizetype from) const;  // -1 when none
    qsizetype nextLt(qsizetype from) const;
    qsizetype nextBracket(char16_t bracket, qsizetype from) const;
    void buildBracketTables() const;
    qsizetype nextClosingText(const QString& closing, qsizetype from);
    bool opensAgain(size_t k, qsizetype contentStart, qsizetype closeStart) const;
    void collectInlineTags(Occurrence& item, qsizetype from, qsizetype to) const;
    void takeTextAfter(Occurrence& item, qsizetype contentStart, bool isImg);
    // Takes `chars` from the scan's budget for enclosed texts; false when it does not hold them.
    bool takeFromBudget(qsizetype chars);
    // Where each occurrence's gap ends, and which occurrences lie inside an earlier one.
    void layout(std::vector<bool>& skipped, std::vector<qsizetype>& gapEnd) const;

    QString m_text;
    std::vector<Occurrence> m_items;
    std::vector<Opening> m_openings;
    std::vector<Close> m_closes;
    // Where every "<" and ">" of the text is, built at the first lookup that looking ahead
    // does not answer cheaply: a scan for a tag the page has a few of needs none.
    mutable std::vector<qsizetype> m_lt;
    mutable std::vector<qsizetype> m_gt;
    mutable bool m_tablesBuilt = false;
    mutable qsizetype m_lookBudget = 0;  // characters the lookups may still read ahead
    QHash<QString, std::vector<qsizetype>> m_closingTexts;  // name -> where "</" name ">" starts
    // Whether m_closingTexts files every "</" of the text, or only the names asked for.
    bool m_closingIndexed = false;
    qsizetype m_searchBudget = 0;
    mutable LoadStop::Watch m_stop{"tag scan"};
    qsizetype m_textBudget = 0;
    bool m_textOverBudget = false;
};

// Lets go of a scanner's last scan at the end of a scope, whichever way the scope is left.
class ScanReleaser {
public:
    explicit ScanReleaser(CHtmlTag2& scanner) : m_scanner(scanner) {}
    ~ScanReleaser() { m_scanner.Release(); }
    ScanReleaser(const ScanReleaser&) = delete;
    ScanReleaser& operator=(const ScanReleaser&) = delete;

private:
    CHtmlTag2& m_scanner;
};
