#include "web/CMessageData.h"

#include "core/ChunkedText.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "data/names/OptionIndex.h"
#include "platform/WindowsVersion.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CUrl.h"
#include "web/CharSet.h"
#include "core/EventPump.h"
#include "web/MessageDataSteps.h"
#include "web/PageMatchers.h"
#include "web/PageTextMarkers.h"

#include <QSet>

#include <algorithm>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace PageMatchers;
using namespace PageTextMarkers;

using namespace MessageDataSteps;

namespace {

const QString kHeaderEnd = QStringLiteral("&header_end;");

}  // namespace

CMessageData::CMessageData()
{
    placeLargeBuffers();
}

CMessageData::~CMessageData() = default;

void CMessageData::Set_SharedObjects(CHtmlTag2* firstScanner, CHtmlTag2* secondScanner,
                                     CCharRef* charRef, CUrl* url)
{
    m_tag1 = firstScanner;
    m_tag2 = secondScanner;
    m_charRef = charRef;
    m_url = url;
}

CHtmlTag2& CMessageData::TagScanner()
{
    if (m_tag1)
        return *m_tag1;
    if (!m_ownTag1)
        m_ownTag1 = std::make_unique<CHtmlTag2>();
    return *m_ownTag1;
}

CHtmlTag2& CMessageData::TagScanner2()
{
    if (m_tag2)
        return *m_tag2;
    if (!m_ownTag2)
        m_ownTag2 = std::make_unique<CHtmlTag2>();
    return *m_ownTag2;
}

CCharRef& CMessageData::CharRef()
{
    if (m_charRef)
        return *m_charRef;
    if (!m_ownCharRef) {
        m_ownCharRef = std::make_unique<CCharRef>();
        m_ownCharRef->InitInstance();
    }
    return *m_ownCharRef;
}

CUrl& CMessageData::Url()
{
    if (m_url)
        return *m_url;
    if (!m_ownUrl) {
        m_ownUrl = std::make_unique<CUrl>();
        m_ownUrl->InitInstance();
    }
    return *m_ownUrl;
}

// ---- patterns --------------------------------------------------------------------------

VbRegExp& CMessageData::Re(const QString& pattern, bool ignoreCase)
{
    // Compiled once per thread, not once per document: JIT compilation of the patterns took
    // about a twentieth of building a 300 KB page. The patterns are the program's own, made
    // from its marker characters and interface texts, never from a page (patterns made from a
    // title stay out of here), so the cache stays small. Each expression has a place of its
    // own, so a reference taken from here stays valid while others are added.
    thread_local QHash<QString, std::shared_ptr<VbRegExp>> patternsCase;
    thread_local QHash<QString, std::shared_ptr<VbRegExp>> patternsNoCase;
    QHash<QString, std::shared_ptr<VbRegExp>>& cache = ignoreCase ? patternsNoCase : patternsCase;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, std::make_shared<VbRegExp>(pattern, ignoreCase, true));
    return **it;
}

QString CMessageData::ReplaceAll(const QString& subject, const QString& pattern,
                                 const QString& replacement, bool ignoreCase)
{
    return Re(pattern, ignoreCase).Replace(subject, replacement);
}

bool CMessageData::Test(const QString& subject, const QString& pattern, bool ignoreCase)
{
    return Re(pattern, ignoreCase).Test(subject);
}

// ---- building --------------------------------------------------------------------------

void CMessageData::Report(float value)
{
    m_progress = value;
    const int position = static_cast<int>(std::nearbyint(static_cast<double>(value) * 100.0));
    if (position == m_lastReported) {
        yieldSoon();
        return;
    }
    m_lastReported = position;
    GlobalDef::Speak_Progress(position, 100, -1);
}

int CMessageData::Get_ByteLength(const QString& text) const
{
    return static_cast<int>(Cp932::byteLength(text));
}

struct CMessageData::Kept {
    QString title, rawText, baseUrl, lastChar;
    bool isHtml = false, english = false, shown = false, secondLanguage = false;
    QStringList display, reading;
    QList<LineRecord> lines;
    int count = 0, current = 0, headerLine = 0, charCursor = 0, linkCount = 0, attachCount = 0;
    float progress = 0.0f;
};

bool CMessageData::StopHere()
{
    if (!m_kept || !LoadStop::Requested())
        return false;
    // Implicitly shared: keeping and putting back the document copies none of its texts.
    Kept& k = *m_kept;
    m_title = k.title;
    m_rawText = k.rawText;
    m_baseUrl = k.baseUrl;
    m_lastChar = k.lastChar;
    m_isHtml = k.isHtml;
    m_english = k.english;
    m_shown = k.shown;
    m_secondLanguage = k.secondLanguage;
    m_display = k.display;
    m_reading = k.reading;
    m_lines = k.lines;
    m_count = k.count;
    m_current = k.current;
    m_headerLine = k.headerLine;
    m_charCursor = k.charCursor;
    m_linkCount = k.linkCount;
    m_attachCount = k.attachCount;
    m_progress = k.progress;
    m_kept.reset();
    TextBuffers::Release();
    GlobalDef::Log(QStringLiteral("page: the build was stopped by the user"));
    return true;
}

int CMessageData::InitInstance(const QString& header, QString message,
                               QString& location_url, bool is_html)
{
    // Each step looks at the load's stop when it is done; a stopped build puts back the
    // document it replaces.
    Keep_ForStop();
    QString T;
    if (!Start_Build(header, std::move(message), is_html, T))
        return kStopped;
    if (!(is_html ? Convert_Html(T, location_url) : Convert_Plain(T)))
        return kStopped;
    if (!Trim_AndLanguage(T) || !Join_LinkRows(T) || !Mark_Sentences(T))
        return kStopped;
    QString R;
    if (!Mark_QuotesAndParagraphs(T, R) || !Keep_LinksOnOneLine(T, R) || !Split_Lines(T, R))
        return kStopped;
    const int cut = Interpret_Lines(is_html);
    if (cut != 0)
        return cut;

    // 12. End.
    m_kept.reset();
    Report(1.0f);
    Jump_AnchorIndex(location_url);
    return 0;
}

void CMessageData::Keep_ForStop()
{
    // A build that the user may stop keeps the document it replaces until it is done.
    m_kept.reset();
    if (LoadStop::Running()) {
        m_kept = std::make_unique<Kept>(Kept{m_title, m_rawText, m_baseUrl, m_lastChar, m_isHtml, m_english,
                                             m_shown, m_secondLanguage, m_display, m_reading, m_lines, m_count,
                                             m_current, m_headerLine, m_charCursor, m_linkCount, m_attachCount,
                                             m_progress});
    }
}

bool CMessageData::Start_Build(const QString& header, QString message, bool is_html, QString& T)
{
    // 1. Reset.
    ExitInstance();
    LoadMarks();
    m_lastReported = -1;
    m_isHtml = is_html;
    m_title = header;
    {
        QString normalized = NormalizeLineEnds(message);
        message = QString();
        yieldNow();
        if (StopHere())
            return false;
        // 2. The page's own marker characters are escaped so that only our markup counts.
        Advance(T, EscapeMarkers(normalized));
        // An HTML page's raw text is made from the converted text below; until then no copy
        // of the whole page is kept for it.
        if (!is_html)
            m_rawText = std::move(normalized);
        else
            TextBuffers::Recycle(normalized);
    }
    Report(0.01f);
    return !StopHere();
}

bool CMessageData::Convert_Html(QString& T, const QString& location_url)
{
    // 3. HTML.
    const QString m5 = Mark(5), m6 = Mark(6);
    const QString allMarks = Mark(1) + Mark(2) + Mark(3) + Mark(4) + m5 + m6;
    m_baseUrl = BaseHrefAtStart(T);
    m_title = CharRef().decode(m_title);
    Advance(T, Replace_HtmlTags(std::move(T), location_url));
    Report(0.26f);
    if (StopHere())
        return false;
    Advance(T, Remove_TitleLine(T));
    yieldNow();
    if (StopHere())
        return false;
    m_rawText = WithoutMarkup(T, allMarks);
    yieldNow();
    if (StopHere())
        return false;
    Advance(T, JoinHeadlineRuns(T, BlankChars() + QStringLiteral("\t\r\n")));
    yieldNow();
    if (StopHere())
        return false;
    if (T.contains(m5 + m5))
        Advance(T, AnchorsOnLinesOfTheirOwn(T, m5.at(0), m6.at(0), BlankChars() + QStringLiteral("\t\r\n")));
    yieldNow();
    return !StopHere();
}

bool CMessageData::Convert_Plain(QString& T)
{
    // 4. Plain text.
    Advance(T, FindReplace_Link(T));
    Report(0.26f);
    return !StopHere();
}

bool CMessageData::Trim_AndLanguage(QString& T)
{
    // 5. Trim and language.
    const QString blanks = BlankChars() + QStringLiteral("\t\r\n");
    m_title = TrimChars(m_title, blanks);
    T = TrimChars(std::move(T), blanks);
    Report(0.265f);
    if (StopHere())
        return false;
    IsEnglish(T);
    Report(0.267f);
    if (StopHere())
        return false;
    m_secondLanguage = m_english != !IsJapaneseInterface();
    return true;
}

bool CMessageData::Join_LinkRows(QString& T)
{
    // 6. A link, mail address or textless anchor right after another link line shares its
    // row in the text view when it is short.
    const QString m1 = Mark(1), m2 = Mark(2), m3 = Mark(3), m4 = Mark(4), m5 = Mark(5), m6 = Mark(6);
    const QString blanks = BlankChars() + QStringLiteral("\t\r\n");
    const std::vector<MarkedSpan> rows = FindLinkRows(T, m2 + m4 + m6, m1 + m3, m1 + m2 + m3 + m4, m5.at(0), blanks);
    Advance(T, SpliceSpans(
        T, rows, [&](size_t, const QString& row) { return JoinedLinkRow(row, blanks); },
        0.267f, 0.058f, nullptr));
    Report(0.325f);
    return !StopHere();
}

bool CMessageData::Mark_Sentences(QString& T)
{
    // 7. Sentences.
    const bool commas = Setting(Option::EnglishLineBreaks) != QLatin1String("0");
    if (m_english)
        Advance(T, MarkSentenceEnds(T, commas ? u".,!?" : u".!?", !commas));
    else if (!T.contains(QChar(0x3002)))
        Advance(T, BreakTokensBeforeLineEnds(T));
    else
        Advance(T, MarkJapaneseSentenceEnds(T, commas));
    yieldNow();
    return !StopHere();
}

bool CMessageData::Mark_QuotesAndParagraphs(QString& T, QString& R)
{
    // 8. Quotes, title block and paragraphs.
    const QString head = kRr + m_title + kRr + kHeaderEnd + kCrLf + kCrLf;
    if (HasQuotedLine(T, QuoteChars())) {
        Advance(T, BreakBeforeQuotes(T, QuoteChars()));
        yieldNow();
        if (StopHere())
            return false;
        Advance(T, BreakAfterQuotes(T, QuoteChars()));
        yieldNow();
        if (StopHere())
            return false;
        R = Mark_QuoteLevel(T);
        Report(0.6f);
        if (StopHere())
            return false;
        Advance(T, Prepended(head, T));
        Advance(R, Prepended(head, R));
        yieldNow();
        if (StopHere())
            return false;
        Advance(T, EndQuoteBlankRuns(T, BlankChars(), QuoteChars()));
        Advance(R, EndQuoteBlankRuns(R, BlankChars(), QuoteChars()));
        Advance(T, ShortenBreakRunsBeforeTokens(T));
        Advance(R, ShortenBreakRunsBeforeTokens(R));
        yieldNow();
        return !StopHere();
    }
    Advance(T, Prepended(head, T));
    yieldNow();
    if (StopHere())
        return false;
    Advance(T, BreakParagraphs(T, LineBlankChars()));
    yieldNow();
    if (StopHere())
        return false;
    R = T;
    return true;
}

bool CMessageData::Keep_LinksOnOneLine(QString& T, QString& R)
{
    // 9. A link never spans lines.
    const QString opens = Mark(1) + Mark(3) + Mark(5), closes = Mark(2) + Mark(4) + Mark(6);
    const QString allMarks = Mark(1) + Mark(2) + Mark(3) + Mark(4) + Mark(5) + Mark(6);
    const bool sameCopy = R == T;
    QSet<QString> changed;
    const auto onOneLine = [](const QString& span) {
        // Most links hold neither a line break nor a token: they stay as they are.
        if (!span.contains(QLatin1Char('&')) && !span.contains(QLatin1Char('\r')))
            return span;
        QString text = span;
        text.remove(kRr);
        return JoinLines(text);
    };
    // Found by hand: the list of matches with their texts would take more memory than the
    // text they are found in.
    const std::vector<MarkedSpan> spans = FindMarkedSpans(T, opens, allMarks, closes);
    Advance(T, SpliceSpans(
        T, spans, [&](size_t, const QString& value) { return onOneLine(value); }, 0.6f, 0.3f, &changed));
    if (sameCopy) {
        R = T;
    } else {
        QHash<QString, QString> cleaned;
        for (const QString& text : changed)
            cleaned.insert(text, onOneLine(text));
        Advance(R, ReplaceMarkedSpans(R, cleaned, opens, closes, allMarks));
    }
    Report(0.9f);
    return !StopHere();
}

bool CMessageData::Split_Lines(QString& T, QString& R)
{
    // 10. Split into lines. Where the reading text is the display text, the two lists share
    // their lines (a line is copied only when one of its forms changes), and neither whole
    // text is kept past this point.
    const bool sameText = R == T;
    m_display = SplitAtBreakTokens(T);
    T = QString();
    if (StopHere())
        return false;
    m_reading = sameText ? m_display : SplitAtBreakTokens(R);
    R = QString();
    TextBuffers::Release();
    m_count = static_cast<int>(m_display.size()) - 1;
    yieldNow();
    if (StopHere())
        return false;
    if (m_reading.size() - 1 < m_count) {
        if (GlobalDef::g_DebugMode)
            GlobalDef::Host().ShowMessage(QStringLiteral("Error: Cannot load message text."));
        const QString allMarks = Mark(1) + Mark(2) + Mark(3) + Mark(4) + Mark(5) + Mark(6);
        const QString title = WithoutMarkup(m_title, allMarks);
        m_display = QStringList{QString(), title + kCrLf + kCrLf, m_rawText};
        m_reading = m_display;
        m_count = 2;
    }
    while (m_reading.size() > m_count + 1)
        m_reading.removeLast();
    return true;
}

int CMessageData::Interpret_Lines(bool is_html)
{
    // 11. Lines.
    m_lines = QList<LineRecord>(m_count + 1);
    const bool nineX = platform::windowsVersion().platformId != 2;
    const bool trimReading = !m_english && !is_html;
    const int every = m_count / 5 + 1;
    long long bytes = 0;
    int level = 0;
    LoadStop::Watch stop("lines");
    for (int i = 1; i <= m_count; ++i) {
        QString& D = m_display[i];
        QString& R2 = m_reading[i];
        InterpretLine(i, D, R2, level);
        m_lines[i].length = static_cast<int>(D.size());
        m_lines[i].start = m_lines[i - 1].start + m_lines[i - 1].length;
        if (i < m_count && D.endsWith(QStringLiteral("\r\n\r\n")))
            m_lines[i + 1].paragraph = true;
        if (nineX) {
            bytes += Get_ByteLength(D);
            if (bytes > 65535) {
                m_count = i - 1;
                m_display = m_display.mid(0, m_count + 1);
                m_reading = m_reading.mid(0, m_count + 1);
                m_lines = m_lines.mid(0, m_count + 1);
                m_kept.reset();
                Report(1.0f);
                return 1;
            }
        }
        if (trimReading)
            R2 = TrimChars(R2, u" ");
        // The line steps write into room the size of the line they read; what a line kept of
        // it would stay with the document.
        for (QString* form : {&D, &R2})
            if (form->capacity() > form->size() && form->isDetached())
                form->squeeze();
        // Most lines read as they show, but their two forms were made apart: they share one
        // text, so that a large page does not keep most of its lines twice.
        if (R2.constData() != D.constData() && R2 == D)
            R2 = D;
        if (i % every == 0)
            Report(0.9f + 0.1f * static_cast<float>(i) / static_cast<float>(m_count));
        if (stop.At(m_lines[i].start + m_lines[i].length) && StopHere())
            return kStopped;
    }
    return 0;
}

QString CMessageData::SpliceSpans(const QString& subject, const std::vector<MarkedSpan>& spans,
                                  const std::function<QString(size_t, const QString&)>& replacement,
                                  float from, float span, QSet<QString>* seen)
{
    // Every occurrence of a span's text gets that span's replacement; since each
    // replacement depends only on the text, one pass over the spans does it.
    if (spans.empty())
        return subject;
    QString out = TextBuffers::Take(subject.size());
    qsizetype at = 0;
    const size_t count = spans.size();
    LoadStop::Watch stop("spans");
    for (size_t k = 0; k < count; ++k) {
        const MarkedSpan& m = spans[k];
        if (stop.At(m.start))
            break;  // the load was stopped: the build drops this text
        out.append(QStringView(subject).mid(at, m.start - at));
        const QString value = subject.mid(m.start, m.length);
        const QString r = replacement(k, value);
        if (seen && r != value)
            seen->insert(value);
        out.append(r);
        at = m.start + m.length;
        Report(from + span * static_cast<float>(k + 1) / static_cast<float>(count));
    }
    out.append(QStringView(subject).mid(at));
    return out;
}

void CMessageData::LoadMarks()
{
    for (int k = 1; k <= 8; ++k)
        m_marks[k] = Mark(k);
    m_blankChars = BlankChars();
    const QString e12 = BlankClass();
    m_linkBlankTest = QStringLiteral("([a-z][") + e12 + QStringLiteral("]+[a-z]|[0-9][") + e12 + QStringLiteral("]+[0-9])");
    m_blankRun = QStringLiteral("[") + e12 + QStringLiteral("]+");
}

void CMessageData::InterpretLine(int i, QString& D, QString& R, int& level)
{
    const QString& m1 = m_marks[1];
    const QString& m2 = m_marks[2];
    const QString& m3 = m_marks[3];
    const QString& m4 = m_marks[4];
    const QString& m5 = m_marks[5];
    const QString& m7 = m_marks[7];
    LineRecord& rec = m_lines[i];

    // 1. Header.
    if (m_headerLine == 0 && HasText(D, kHeaderEnd)) {
        D.remove(kHeaderEnd);
        R.remove(kHeaderEnd);
        m_headerLine = i;
        rec.paragraph = true;
    }
    // 2. Base type.
    int type = m_secondLanguage && m_headerLine != 0 ? 100 : 0;
    if (i == 1)
        rec.paragraph = true;
    const bool secondForLinks = m_secondLanguage && (m_isHtml || m_headerLine != 0);
    // 3. Quote open.
    if (HasText(R, u"<&&quo")
        && Test(R, QStringLiteral("<&&quo([0-9]{1,2});"))) {
        const qsizetype at = R.lastIndexOf(QLatin1String("<&&quo")) + 6;
        const qsizetype semi = R.indexOf(QLatin1Char(';'), at);
        level = R.mid(at, semi < 0 ? -1 : semi - at).toInt();
        type = level + 4;
        R = ReplaceAll(R, QStringLiteral("<&&quo[0-9]{1,2};"), QString());
    }
    // 4. Quote close.
    if (HasText(R, u"quo&&>") && Test(R, QStringLiteral(";([0-9]{1,2})quo&&>"))) {
        const qsizetype end = R.lastIndexOf(QLatin1String("quo&&>"));
        const qsizetype semi = R.lastIndexOf(QLatin1Char(';'), end - 1);
        const int closed = R.mid(semi + 1, end - semi - 1).toInt();
        type = closed + (m_secondLanguage ? 104 : 4);
        level = closed - 1;
        R = ReplaceAll(R, QStringLiteral(";[0-9]{1,2}quo&&>"), QString());
    } else if (level >= 1) {
        type = level + (secondForLinks ? 104 : 4);
    }
    // 5. Headline.
    if (HasText(D, kHl)) {
        D.remove(kHl);
        R.remove(kHl);
        type = m_secondLanguage ? 103 : 3;
    }
    // 6. Link, 7. mail address.
    const auto linkLike = [&](const QString& open, const QString& close, int code) {
        if (!D.contains(open.at(0)) || !D.contains(close.at(0)))
            return;
        if (!ReplaceLinks(D, open.at(0), close.at(0), true))
            return;
        ReplaceLinks(R, open.at(0), close.at(0), false);
        if (D.contains(open + close))
            D = R;
        type = code + (secondForLinks ? 100 : 0);
        ++m_linkCount;
    };
    linkLike(m1, m2, 1);
    linkLike(m3, m4, 2);
    // 8. Attachment.
    if (D.contains(m7.at(0)) && ReplaceAttachments(D, m7.at(0), m_marks[8].at(0))) {
        ReplaceAttachments(R, m7.at(0), m_marks[8].at(0));
        type = 200;
        ++m_attachCount;
    }
    // 9. Anchor.
    if (D.contains(m5.at(0)) && ReplaceAnchors(D, m5.at(0), m_marks[6].at(0), true)) {
        ReplaceAnchors(R, m5.at(0), m_marks[6].at(0), false);
        type = m_secondLanguage ? 104 : 4;
    }
    // 10. Escapes back.
    RestoreEscapes(D);
    RestoreEscapes(R);
    rec.type = type;
}

bool CMessageData::IsEnglish(const QString& text)
{
    if (text.isEmpty())
        return m_english;
    m_english = false;
    // What is left without marked spans, loose markers 1-4, blanks, line breaks, tabs and the
    // two tokens.
    QString left = WithoutMarkedText(text, Mark(1) + Mark(2) + Mark(3) + Mark(4) + Mark(5) + Mark(6));
    const qsizetype count = left.size();
    // Its length in CP932 bytes, counted a piece at a time (the build drops the answer if the
    // load is stopped meanwhile).
    LoadStop::Watch stop("language");
    const qsizetype b = count < 20 ? 0 : Cp932::encode(left, stop).size();
    TextBuffers::Recycle(left);
    if (count < 20)
        return false;
    const float share = 1.0f - static_cast<float>(b - count) / static_cast<float>(count);
    if (share >= 0.95f)
        m_english = true;
    return m_english;
}

QString CMessageData::Mark_QuoteLevel(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString result = MarkQuoteLevels(text, QuoteChars(), BlankChars(), &yieldNow);
    // A line break token before a close marker goes after it.
    if (result.contains(QLatin1String("quo&&>")))
        Advance(result, MoveBreaksAfterQuoteEnds(result));
    return result;
}

QString CMessageData::Remove_TitleLine(const QString& text)
{
    // The title read literally: found by hand, whatever it holds and however many blanks the
    // page starts with.
    const QString out = WithoutTitleLine(text, TrimChars(m_title, u" "), BlankChars() + QStringLiteral("\r\n"), true);
    return WithoutTitleLine(out, WithoutBracketedEnd(m_title), u"\r\n", false);
}

int CMessageData::Jump_AnchorIndex(const QString& url)
{
    const qsizetype hash = url.lastIndexOf(QLatin1Char('#'));
    if (hash < 0)
        return 0;
    const QString f = CharRef().Decode_URLEncoding(url.mid(hash));
    for (int i = 1; i <= m_count; ++i) {
        const int type = m_lines.at(i).type;
        if (type != 4 && type != 104)
            continue;
        QString a = m_reading.at(i);
        a.remove(kCrLf);
        if (QLatin1Char('#') + a == f || a == f) {
            m_current = i - 1;
            return i;
        }
    }
    return 0;
}

namespace MessageDataSteps {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRr = QStringLiteral("&_rr;");
const QString kHl = QStringLiteral("&_hl;");

void yieldNow()
{
    EventPump::Shared().Pump_IfDue();
}

void yieldSoon()
{
    static unsigned calls = 0;
    if ((++calls & 31) == 0)
        EventPump::Shared().Pump_IfDue();
}

void placeLargeBuffers()
{
#ifdef __GLIBC__
    static const bool once = [] {
        // Whole-text buffers of up to 32 MiB (pages of up to about 16 million characters)
        // come from the heap, which keeps up to 64 MiB of freed memory at its top for the next
        // step and the next page: given back and faulted in again, the buffers of a large page
        // cost more time than the steps that fill them. The steps write into the memory of the
        // text they have done with (TextBuffers), so buffers of other sizes do not leave the
        // heap full of holes. Larger buffers get mappings of their own, which go back to the
        // system as soon as they are freed.
        return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
    }();
    Q_UNUSED(once);
#endif
}

void ReplaceScannedTags(QString& text, CHtmlTag2& scanner, const QStringList& replacements)
{
    QString next = scanner.Replace_Tags(replacements);
    scanner.Release();
    Advance(text, std::move(next));
}

QString BreakTokensBeforeLineEnds(const QString& text)
{
    LoadStop::Watch stop("sentences");
    TextBuffers::Spliced out(text, text.size() + text.size() / 4, &stop);
    for (qsizetype at = FindText(text, kCrLf); at >= 0 && !stop.At(at); at = FindText(text, kCrLf, at + 2))
        out.Replace(at, at, {kRr});
    return out.Finish();
}

QStringList SplitAtBreakTokens(const QString& text)
{
    // Counted first: a list grown line by line ends with up to twice the room it needs, and a
    // large page has over a million lines.
    QStringList lines;
    lines.reserve(text.count(kRr) + 1);
    LoadStop::Watch stop("lines split");
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(kRr); at >= 0; at = text.indexOf(kRr, from)) {
        if (stop.At(at))
            return lines;  // the load was stopped: the build drops the lines
        lines.append(text.mid(from, at - from));
        from = at + kRr.size();
    }
    lines.append(text.mid(from));
    return lines;
}

QString Prepended(const QString& head, const QString& text)
{
    QString out = TextBuffers::Take(head.size() + text.size());
    out += head;
    LoadStop::Watch stop("title block");
    ChunkedText::AppendInPieces(out, QStringView(text), &stop);  // stopped: the build drops it
    return out;
}

bool containsAny(const QString& text, QStringView chars)
{
    for (const QChar c : text)
        if (InSet(chars, c))
            return true;
    return false;
}

}  // namespace MessageDataSteps
