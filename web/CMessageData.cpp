#include "web/CMessageData.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "platform/WindowsVersion.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CUrl.h"
#include "web/EventPump.h"
#include "web/PageMatchers.h"
#include "web/PageTextMarkers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace PageMatchers;
using namespace PageTextMarkers;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRr = QStringLiteral("&_rr;");
const QString kHl = QStringLiteral("&_hl;");
const QString kHeaderEnd = QStringLiteral("&header_end;");

CMessageData::KeyStateQuery& keyStateQuery()
{
    static CMessageData::KeyStateQuery query;
    return query;
}

std::function<void()>& beeper()
{
    static std::function<void()> beep;
    return beep;
}

void readKeyState(bool& ctrl, bool& shift)
{
    ctrl = shift = false;
    if (keyStateQuery()) {
        keyStateQuery()(ctrl, shift);
        return;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        ctrl = mods.testFlag(Qt::ControlModifier);
        shift = mods.testFlag(Qt::ShiftModifier);
    }
}

EventPump& pump()
{
    static EventPump p;
    return p;
}

void yieldNow()
{
    pump().Pump_IfDue();
}

// For steps taken many times over small texts: looks at the clock only now and then.
void yieldSoon()
{
    static unsigned calls = 0;
    if ((++calls & 31) == 0)
        pump().Pump_IfDue();
}


bool containsAny(const QString& text, QStringView chars)
{
    for (const QChar c : text)
        if (chars.contains(c))
            return true;
    return false;
}

bool isLinkType(int type)
{
    return type == 1 || type == 2 || type == 101 || type == 102;
}


}  // namespace

CMessageData::CMessageData() = default;
CMessageData::~CMessageData() = default;

void CMessageData::Set_KeyStateQuery(KeyStateQuery query)
{
    keyStateQuery() = std::move(query);
}

void CMessageData::Set_Beeper(std::function<void()> beep)
{
    beeper() = std::move(beep);
}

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
    QHash<QString, VbRegExp>& cache = ignoreCase ? m_patternsNoCase : m_patternsCase;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, VbRegExp(pattern, ignoreCase, true));
    return it.value();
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

int CMessageData::InitInstance(const QString& header, const QString& message,
                               QString& location_url, bool is_html)
{
    const QString m1 = Mark(1), m2 = Mark(2), m3 = Mark(3), m4 = Mark(4), m5 = Mark(5),
                  m6 = Mark(6), m7 = Mark(7), m8 = Mark(8);
    const QString e12 = BlankClass();
    const QString e13 = QuoteClass();
    const QString allMarks = m1 + m2 + m3 + m4 + m5 + m6;

    // 1. Reset.
    ExitInstance();
    LoadMarks();
    m_lastReported = -1;
    m_isHtml = is_html;
    m_rawText = NormalizeLineEnds(message);
    m_title = header;
    yieldNow();

    // 2. The page's own marker characters are escaped so that only our markup counts.
    QString T = EscapeMarkers(m_rawText);
    Report(0.01f);

    if (is_html) {
        // 3. HTML.
        const QList<VbMatch> base =
            Re(QStringLiteral("^<base +href=[\"']*([^\"' >]+)")).Execute(T);
        m_baseUrl = base.isEmpty() ? QString() : base.first().SubMatches.value(0);
        m_title = CharRef().decode(m_title);
        T = Replace_HtmlTags(T, location_url);
        Report(0.26f);
        T = Remove_TitleLine(T);
        yieldNow();
        m_rawText = WithoutMarkup(T, allMarks);
        yieldNow();
        T = JoinHeadlineRuns(T, BlankChars() + QStringLiteral("\t\r\n"));
        yieldNow();
        if (T.contains(m5 + m5))
            T = ReplaceAll(T,
                           QStringLiteral("([") + e12 + QStringLiteral("\\t\\r\\n]*&_rr;){1,}(") + m5
                               + m5 + QStringLiteral("[^") + m6 + QStringLiteral("]+") + m6
                               + QStringLiteral(")(&_rr;[") + e12 + QStringLiteral("\\t\\r\\n]*){1,}"),
                           kCrLf + QStringLiteral("&_rr;$2&_rr;"));
        yieldNow();
    } else {
        // 4. Plain text.
        T = FindReplace_Link(T);
        Report(0.26f);
    }

    // 5. Trim and language.
    const QString blanks = BlankChars() + QStringLiteral("\t\r\n");
    m_title = TrimChars(m_title, blanks);
    T = TrimChars(T, blanks);
    Report(0.265f);
    IsEnglish(T);
    Report(0.267f);
    m_secondLanguage = m_english != !IsJapaneseInterface();

    // 6. A link, mail address or textless anchor right after another link line shares its
    // row in the text view when it is short.
    {
        const QString pattern = QStringLiteral("([") + m2 + m4 + m6 + QStringLiteral("]&_rr;)[") + e12
                                + QStringLiteral("\\t\\r\\n]*(&_rr;([") + m1 + m3 + QStringLiteral("][^")
                                + m1 + m2 + m3 + m4 + QStringLiteral("]+|") + m5 + m5
                                + QStringLiteral("))");
        T = ReplaceSpans(
            T, pattern,
            [](const VbMatch& m) {
                const QString s1 = m.SubMatches.value(0);
                const QString s2 = m.SubMatches.value(1);
                const QString s3 = m.SubMatches.value(2);
                return s1 + (s3.size() < 10 ? QStringLiteral(" ") : kCrLf) + s2;
            },
            0.267f, 0.058f, nullptr);
        Report(0.325f);
    }

    // 7. Sentences.
    const bool commas = Setting(43) != QLatin1String("0");
    if (m_english) {
        const QString pattern = commas ? QStringLiteral("([.,!?]+)([ \\t\\r\\n]+)")
                                       : QStringLiteral("([.!?]+)([ \\t\\r\\n]+([A-Z]|$))");
        T = ReplaceAll(T, pattern, QStringLiteral("$1&_rr;$2"), false);
        yieldNow();
    } else if (!T.contains(QChar(0x3002))) {
        T.replace(kCrLf, kRr + kCrLf);
        yieldNow();
    } else {
        const QString pattern = commas ? QStringLiteral("([^0-9０-９][,，．]+|[。！？、]+)")
                                       : QStringLiteral("([^0-9０-９][．]+|[。！？]+)");
        T = ReplaceAll(T, pattern, QStringLiteral("$1&_rr;"));
        yieldNow();
    }

    // 8. Quotes, title block and paragraphs.
    QString R;
    const QString head = kRr + m_title + kRr + kHeaderEnd + kCrLf + kCrLf;
    if (Test(T, QStringLiteral("(^|\\r\\n)([") + e13 + QStringLiteral("].*)"))) {
        T = ReplaceAll(T,
                       QStringLiteral("(^|\\r\\n)([^") + e13 + QStringLiteral("].*)(\\r\\n)([") + e13
                           + QStringLiteral("])"),
                       QStringLiteral("$1$2\r\n$3$4"));
        yieldNow();
        T = ReplaceAll(T,
                       QStringLiteral("(^|\\r\\n)([") + e13 + QStringLiteral("].*)(\\r\\n{1,})([^")
                           + e13 + QStringLiteral("])"),
                       QStringLiteral("$1$2\r\n\r\n$4"));
        yieldNow();
        R = Mark_QuoteLevel(T);
        Report(0.6f);
        T = head + T;
        R = head + R;
        yieldNow();
        T = EndQuoteBlankRuns(T, BlankChars(), QuoteChars());
        R = EndQuoteBlankRuns(R, BlankChars(), QuoteChars());
        T = ReplaceAll(T, QStringLiteral("(\\r\\n){3,}&_rr;"), QStringLiteral("\r\n\r\n&_rr;"));
        R = ReplaceAll(R, QStringLiteral("(\\r\\n){3,}&_rr;"), QStringLiteral("\r\n\r\n&_rr;"));
        yieldNow();
    } else {
        T = head + T;
        yieldNow();
        T = BreakParagraphs(T, LineBlankChars());
        yieldNow();
        R = T;
    }

    // 9. A link never spans lines.
    {
        const QString open = QStringLiteral("[") + m1 + m3 + m5 + QStringLiteral("]");
        const QString inner = QStringLiteral("[^") + allMarks + QStringLiteral("]+");
        const QString pattern = QStringLiteral("(") + open + inner + QStringLiteral("){0,1}") + open
                                + inner + QStringLiteral("[") + m2 + m4 + m6 + QStringLiteral("]");
        const bool sameCopy = R == T;
        QSet<QString> changed;
        const auto onOneLine = [](const QString& span) {
            QString text = span;
            text.remove(kRr);
            return JoinLines(text);
        };
        T = ReplaceSpans(
            T, pattern, [&](const VbMatch& m) { return onOneLine(m.Value); }, 0.6f, 0.3f, &changed);
        if (sameCopy) {
            R = T;
        } else {
            QHash<QString, QString> cleaned;
            for (const QString& text : changed)
                cleaned.insert(text, onOneLine(text));
            R = ReplaceMarkedSpans(R, cleaned, m1 + m3 + m5, m2 + m4 + m6, allMarks);
        }
        Report(0.9f);
    }

    // 10. Split into lines.
    m_display = T.split(kRr);
    m_reading = R.split(kRr);
    m_count = static_cast<int>(m_display.size()) - 1;
    yieldNow();
    if (m_reading.size() - 1 < m_count) {
        if (GlobalDef::g_DebugMode)
            GlobalDef::Host().ShowMessage(QStringLiteral("Error: Cannot load message text."));
        const QString title =
            ReplaceAll(m_title, QStringLiteral("(&_rr;|&_hl;|[") + allMarks + QStringLiteral("])"),
                       QString());
        m_display = QStringList{QString(), title + kCrLf + kCrLf, m_rawText};
        m_reading = m_display;
        m_count = 2;
    }
    while (m_reading.size() > m_count + 1)
        m_reading.removeLast();

    // 11. Lines.
    m_lines = QList<LineRecord>(m_count + 1);
    const bool nineX = platform::windowsVersion().platformId != 2;
    const bool trimReading = !m_english && !is_html;
    const int every = m_count / 5 + 1;
    long long bytes = 0;
    int level = 0;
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
                Report(1.0f);
                return 1;
            }
        }
        if (trimReading)
            R2 = TrimChars(R2, u" ");
        if (i % every == 0)
            Report(0.9f + 0.1f * static_cast<float>(i) / static_cast<float>(m_count));
    }

    // 12. End.
    Report(1.0f);
    Jump_AnchorIndex(location_url);
    return 0;
}

QString CMessageData::ReplaceSpans(const QString& subject, const QString& pattern,
                                   const std::function<QString(const VbMatch&)>& replacement,
                                   float from, float span, QSet<QString>* seen)
{
    // Every occurrence of a match's text gets that match's replacement; since each
    // replacement depends only on the matched text, one pass over the matches does it.
    const QList<VbMatch> matches = Re(pattern).Execute(subject);
    if (matches.isEmpty())
        return subject;
    QString out;
    out.reserve(subject.size());
    qsizetype at = 0;
    const int count = static_cast<int>(matches.size());
    for (int k = 0; k < count; ++k) {
        const VbMatch& m = matches[k];
        out.append(QStringView(subject).mid(at, m.FirstIndex - at));
        const QString r = replacement(m);
        if (seen && r != m.Value)
            seen->insert(m.Value);
        out.append(r);
        at = m.FirstIndex + m.Length;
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
    const QString left = WithoutMarkedText(text, Mark(1) + Mark(2) + Mark(3) + Mark(4) + Mark(5) + Mark(6));
    const qsizetype count = left.size();
    if (count < 20)
        return false;
    const qsizetype b = Cp932::byteLength(left);
    const float share = 1.0f - static_cast<float>(b - count) / static_cast<float>(count);
    if (share >= 0.95f)
        m_english = true;
    return m_english;
}

QString CMessageData::Mark_QuoteLevel(const QString& text)
{
    if (text.isEmpty())
        return QString();
    const bool endsWithBreak = text.endsWith(kCrLf);
    const QString e12 = BlankClass();
    const QString e13 = QuoteClass();
    QString W = kCrLf + text;
    QStringList P = W.split(kCrLf);
    const qsizetype K = P.size() - 1;
    QStringList open(K + 1), close(K + 1);
    VbRegExp& prefix = Re(QStringLiteral("\\r\\n[") + e13 + QStringLiteral("] {0,1}"));
    VbRegExp& quoted = Re(QStringLiteral("^[") + e13 + QStringLiteral("]([") + e13 + e12
                          + QStringLiteral("\\t]*)(.*)"));
    const auto isPrefixChar = [&e13](const QString& line) {
        if (line.isEmpty())
            return true;
        return QuoteChars().contains(line.at(0));
    };
    Q_UNUSED(e13);
    int n = 0;
    // A line type is 4 + the level, and from 100 on the types mean the second language: levels
    // beyond 95 would be read as something else, so deeper prefixes stay as text.
    while (n < 95 && prefix.Test(W)) {
        ++n;
        bool inRun = false;
        const QString openMark = QStringLiteral("<&&quo%1;").arg(n);
        const QString closeMark = QStringLiteral(";%1quo&&>").arg(n);
        for (qsizetype j = 0; j <= K; ++j) {
            const QString& line = P.at(j);
            const bool isQuoted = !line.isEmpty() && QuoteChars().contains(line.at(0));
            QString content = line;
            if (isQuoted)
                content = quoted.Replace(line, QStringLiteral("$2"));
            if (!content.isEmpty() && isQuoted && !inRun) {
                open[j] += openMark;
                inRun = true;
            } else if (inRun && !isPrefixChar(line)) {
                close[j - 1] = closeMark + close[j - 1];
                inRun = false;
            }
            yieldSoon();
        }
        W = prefix.Replace(W, kCrLf);
        P = W.split(kCrLf);
    }
    QString result;
    result.reserve(W.size() + 64);
    for (qsizetype j = 1; j <= K; ++j) {
        result += open[j];
        result += P.value(j);
        result += close[j];
        result += kCrLf;
    }
    if (endsWithBreak)
        result.chop(2);
    return ReplaceAll(result, QStringLiteral("&_rr;(;[0-9]{1,2}quo&&>)"), QStringLiteral("$1&_rr;"));
}

QString CMessageData::Remove_TitleLine(const QString& text)
{
    const QString e12 = BlankClass();
    const QString special = QStringLiteral("([\\(\\)\\[\\]\\{\\}\\\\\\|\\.\\+\\?\\/\\$\\^\\*])");
    const QString t = ReplaceAll(TrimChars(m_title, u" "), special, QStringLiteral("\\$1"));
    QString out = text;
    // Patterns made from a title are used once: kept out of the cache, which would otherwise
    // grow with every page opened in the same document.
    VbRegExp first(QStringLiteral("^[") + e12 + QStringLiteral("\\r\\n]*(&_hl;&_rr;){0,1}[")
                   + e12 + QStringLiteral("\\r\\n]*") + t + QStringLiteral("([") + e12
                   + QStringLiteral("\\r\\n]+)"), true, true);
    if (first.Test(out))
        out = first.Replace(out, QStringLiteral("$2"));
    const QString bare = ReplaceAll(m_title, QStringLiteral("[（(][^）)]+[）)]$"), QString());
    const QString u = ReplaceAll(bare, special, QStringLiteral("\\$1"));
    VbRegExp second(QStringLiteral("^[\\r\\n]*") + u + QStringLiteral("([\\r\\n]+)"), true, true);
    if (second.Test(out))
        out = second.Replace(out, QStringLiteral("$1"));
    return out;
}

int CMessageData::Jump_AnchorIndex(const QString& url)
{
    const qsizetype hash = url.lastIndexOf(QLatin1Char('#'));
    if (hash < 0)
        return 0;
    const QString f = CharRef().Decode_URLEncoding(url.mid(hash));
    for (int i = 1; i <= m_count; ++i) {
        const int type = m_lines[i].type;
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

// ---- lines -----------------------------------------------------------------------------

void CMessageData::ExitInstance()
{
    m_display.clear();
    m_reading.clear();
    m_lines.clear();
    m_count = 0;
    m_current = 0;
    m_linkCount = 0;
    m_attachCount = 0;
    m_headerLine = 0;
    m_charCursor = 0;
    m_lastChar.clear();
    m_shown = false;
}

void CMessageData::Rewind_Index()
{
    if (m_current > 0)
        --m_current;
}

QString CMessageData::Get_OrgMessage(int& idx)
{
    if (idx == -1)
        idx = m_current;
    if (idx < 0 || idx > m_count || idx >= m_display.size())
        return QString();
    return m_display.at(idx);
}

QString CMessageData::Get_ReadMessage(int& idx)
{
    if (idx == -1)
        idx = m_current;
    if (idx < 0 || idx > m_count || idx >= m_reading.size())
        return QString();
    return m_reading.at(idx);
}

void CMessageData::Get_OrgMessages(QStringList& Item) const
{
    Item.clear();
    Item.reserve(m_count + 1);
    Item.append(QString());
    for (int i = 1; i <= m_count; ++i) {
        QString line = m_display.value(i);
        line.remove(kCrLf);
        Item.append(line);
    }
}

QString CMessageData::Get_OrgMessagesText(bool edit_view) const
{
    QString out;
    for (int i = 1; i <= m_count; ++i) {
        const QString& line = m_display.at(i);
        if (!edit_view) {
            out += line;
            continue;
        }
        const qsizetype breaks = line.count(kCrLf);
        QString bare = line;
        bare.remove(kCrLf);
        out += bare;
        out += QString(breaks * 2, QLatin1Char(' '));
        out += kCrLf;
    }
    return out;
}

void CMessageData::Get_OrgMessagePos(int& Start, int& length, int& idx)
{
    if (idx == -1)
        idx = m_current;
    if (idx < 0 || idx >= m_lines.size())
        return;
    if (m_charCursor == 0) {
        Start = m_lines[idx].start;
        length = m_lines[idx].length;
    } else {
        Start = m_lines[idx].start + m_charCursor - 1;
        length = 1;
    }
}

int CMessageData::Get_CurrentLinePos() const
{
    if (m_current < 1 || m_current >= m_lines.size())
        return 0;
    return m_lines[m_current].start;
}

int CMessageData::Get_LineType(int idx) const
{
    if (idx < 1 || idx > m_count || idx >= m_lines.size())
        return 0;
    return m_lines[idx].type;
}

bool CMessageData::IsParagraph(int idx) const
{
    if (idx < 1 || idx > m_count || idx >= m_lines.size())
        return false;
    return m_lines[idx].paragraph;
}

CMessageData::LineRecord CMessageData::Get_LineRecord(int idx) const
{
    if (idx < 0 || idx >= m_lines.size())
        return LineRecord();
    return m_lines[idx];
}

bool CMessageData::IsBlank(int idx) const
{
    const QString& line = m_display.at(idx);
    const QString blanks = LineBlankChars();
    for (const QChar c : line) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && !blanks.contains(c))
            return false;
    }
    return true;
}

bool CMessageData::IsHeadlineBlank(int idx) const
{
    for (const QChar c : m_display.at(idx)) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char(' ')
            && c != QChar(0x3000) && c != QLatin1Char('\t') && c != QChar(0x00A0))
            return false;
    }
    return true;
}

// ---- movement --------------------------------------------------------------------------

QString CMessageData::Get_Message(int Move, int& line_type, bool absolute, bool linktext,
                                  bool hl_jump)
{
    const bool mayskipLinks = std::abs(Move) != 100;
    bool ctrl = false, shift = false;
    readKeyState(ctrl, shift);
    int cur = m_current;
    int step = absolute ? Move - cur : Move;
    for (;;) {
        cur += step;
        if (cur < 1)
            cur = 1;
        if (cur > m_count) {
            m_current = m_count;
            return String(236);
        }
        line_type = m_lines[cur].type;
        if (Move == 0 && !absolute)
            break;
        if (IsBlank(cur)) {
            absolute = false;
            step = hl_jump || step > 0 ? 1 : -1;
            if ((step < 0 && cur == 1) || (step > 0 && cur == m_count))
                break;
            continue;
        }
        if (ctrl && !shift && mayskipLinks && (line_type == 1 || line_type == 101)) {
            if (Setting(47) == QLatin1String("1") && beeper())
                beeper()();
            absolute = false;
            step = step > 0 ? 1 : -1;
            if ((step < 0 && cur == 1) || (step > 0 && cur == m_count))
                break;
            continue;
        }
        break;
    }
    m_current = cur;
    const int type = m_lines[cur].type;
    if (type == 4 || type == 104 || (linktext && isLinkType(type)))
        return m_display.at(cur);
    return m_reading.at(cur);
}

int CMessageData::Get_NextLink(bool back_search) const
{
    const auto hit = [this](int i) {
        const int t = m_lines[i].type;
        return isLinkType(t) || t == 200;
    };
    if (back_search) {
        for (int i = std::min(m_current - 1, m_count); i >= 1; --i)
            if (hit(i))
                return i;
    } else {
        for (int i = std::max(m_current + 1, 1); i <= m_count; ++i)
            if (hit(i))
                return i;
    }
    return 0;
}

int CMessageData::Get_NextParagraph(bool back_search) const
{
    if (back_search) {
        for (int i = std::min(m_current - 1, m_count); i >= 1; --i)
            if (m_lines[i].paragraph)
                return i;
    } else {
        for (int i = std::max(m_current + 1, 1); i <= m_count; ++i)
            if (m_lines[i].paragraph)
                return i;
    }
    return 0;
}

int CMessageData::Get_NextHeadline(bool back_search)
{
    const auto hit = [this](int i) {
        const int t = m_lines[i].type;
        return t == 3 || t == 103 || t == 4 || t == 104;
    };
    if (!back_search) {
        for (int i = std::max(m_current + 1, 1); i <= m_count; ++i)
            if (hit(i))
                return i;
        return 0;
    }
    bool seen = false;
    for (int i = std::min(m_current - 1, m_count); i >= 1; --i) {
        if (!IsHeadlineBlank(i))
            seen = true;
        if (seen && hit(i))
            return i;
    }
    return 0;
}

int CMessageData::Get_Index_fromPos(int pos, bool no_skip)
{
    // Starts never decrease, so the first line starting at or after pos is found by halving.
    int lo = 1, hi = m_count + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_lines[mid].start >= pos)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int r = lo <= m_count ? lo - 1 : m_count;
    if (no_skip)
        return r;
    for (int i = std::max(r, 0); i <= m_count; ++i)
        if (!IsBlank(i))
            return i;
    return r;
}

QString CMessageData::Get_ShosaiYomi(int direction, int& pos_type)
{
    if (direction == 3) {
        m_charCursor = 0;
        m_lastChar.clear();
        return QString();
    }
    int cur = std::clamp(m_current, 0, m_count);
    int c = m_charCursor;
    const auto lengthOf = [this](int line) {
        return line >= 0 && line < m_display.size() ? static_cast<int>(m_display.at(line).size()) : 0;
    };
    for (;;) {
        const int beforeLine = cur, beforeChar = c;
        if (direction == 1) {
            if (c + 1 > lengthOf(cur)) {
                if (cur < m_count) {
                    ++cur;
                    c = 1;
                } else {
                    c = lengthOf(cur);
                }
            } else {
                ++c;
            }
        } else if (direction == 2) {
            if (c - 1 >= 1) {
                --c;
            } else if (cur <= 1) {
                c = 1;
            } else {
                --cur;
                c = lengthOf(cur);
            }
        } else {
            return m_lastChar;
        }
        const QString line = cur >= 0 && cur < m_display.size() ? m_display.at(cur) : QString();
        if (!line.isEmpty() && c >= 1 && c <= line.size()) {
            m_lastChar = line.at(c - 1);
            if (cur == 1 && c == 1)
                pos_type = 2;
            else if (cur == m_count && c == line.size())
                pos_type = 3;
        }
        // A CR is never read; at either end of the text the cursor cannot pass it.
        if (m_lastChar != QLatin1String("\r") || (cur == beforeLine && c == beforeChar))
            break;
    }
    m_current = cur;
    m_charCursor = c;
    return m_lastChar == QLatin1String("\r") ? QString() : m_lastChar;
}

// ---- snapshots -------------------------------------------------------------------------

void CMessageData::Get_(QStringList& dtext, QStringList& rtext, QStringList& latr, int& line,
                        int& idx, int& lnum) const
{
    dtext = m_display;
    rtext = m_reading;
    latr = QStringList(m_count + 1);
    for (int i = 1; i <= m_count; ++i) {
        const LineRecord& r = m_lines[i];
        latr[i] = QStringLiteral("%1,%2,%3,%4")
                      .arg(r.length)
                      .arg(r.type)
                      .arg(r.paragraph ? QStringLiteral("True") : QStringLiteral("False"))
                      .arg(r.start);
    }
    line = m_count;
    idx = m_current;
    lnum = m_linkCount;
}

void CMessageData::Set_(const QStringList& dtext, const QStringList& rtext,
                        const QStringList& latr, int line, int idx, int lnum)
{
    line = std::max(line, 0);
    m_display = dtext;
    m_reading = rtext;
    while (m_display.size() < line + 1)
        m_display.append(QString());
    while (m_reading.size() < line + 1)
        m_reading.append(QString());
    m_lines = QList<LineRecord>(line + 1);
    for (int i = 1; i <= line; ++i) {
        const QStringList f = latr.value(i).split(QLatin1Char(','));
        LineRecord& r = m_lines[i];
        r.length = f.value(0).toInt();
        r.type = f.value(1).toInt();
        r.paragraph = f.value(2).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        r.start = f.value(3).toInt();
    }
    m_count = line;
    m_current = idx;
    m_linkCount = lnum;
    m_shown = false;
}

// ---- HTML to marked text ---------------------------------------------------------------

namespace {

QString argOf(const CHtmlTag2& scanner, int k, const QString& name)
{
    bool none = false;
    return scanner.Get_Arg(k, name, none);
}

bool hasInlineTag(const CHtmlTag2& scanner, int k, const QString& name)
{
    const int n = scanner.Get_InlineTagNum(k);
    for (int i = 1; i <= n; ++i)
        if (scanner.Get_InlineTagName(k, i) == name)
            return true;
    return false;
}

}  // namespace

void CMessageData::ReportConversion(double value, int steps)
{
    const int position = static_cast<int>(std::nearbyint(value * 100.0));
    if (steps < 0) {
        if (position == m_lastReported) {
            yieldSoon();
            return;
        }
        m_lastReported = position;
    }
    GlobalDef::Speak_Progress(position, 100, steps);
}

QString CMessageData::Replace_HtmlTags(const QString& html, const QString& location_url)
{
    LoadMarks();
    const double progress = m_progress;
    CHtmlTag2& tag1 = TagScanner();
    CHtmlTag2& tag2 = TagScanner2();
    QString text = html;

    // 1, 2. Scripts and styles go with their content.
    for (const char* name : {"script", "style"}) {
        const int n = tag1.Initialize(QString::fromLatin1(name), text);
        if (n > 0)
            text = tag1.Replace_Tags(QStringList(n + 1));
        ReportConversion(progress + (name[1] == 'c' ? 0.02 : 0.04));
    }
    // 3. Comments.
    text = RemoveComments(text);
    ReportConversion(progress + 0.06);
    // 4. Option texts.
    if (Test(text, QStringLiteral("<option")))
        text = ReplaceAll(text, QStringLiteral("<option[^>]+>[^<]*"), QString());
    // 5. Image-map areas become links.
    const QString s53 = Setting(53);
    if (s53 != QLatin1String("0")) {
        const int n = tag1.Initialize(QStringLiteral("area"), text);
        if (n > 0) {
            QStringList repl(n + 1);
            for (int k = 1; k <= n; ++k) {
                const QString href = argOf(tag1, k, QStringLiteral("href"));
                const QString alt = argOf(tag1, k, QStringLiteral("alt"));
                if (s53 == QLatin1String("2") || !alt.isEmpty())
                    repl[k] = QStringLiteral("<a href=\"") + href + QStringLiteral("\">map")
                              + QString::number(k) + QLatin1Char(':') + alt + QStringLiteral("</a>");
            }
            text = tag1.Replace_Tags(repl);
        }
    }
    ReportConversion(progress + 0.07);
    // 6. Ordered lists number their items.
    {
        const int n = tag1.Initialize(QStringLiteral("ol"), text);
        if (n > 0) {
            QStringList repl(n + 1);
            for (int k = 1; k <= n; ++k) {
                QString t = tag1.Get_Text(k, false);
                const QString type = argOf(tag1, k, QStringLiteral("type"));
                if (hasInlineTag(tag1, k, QStringLiteral("li"))) {
                    const int items = tag2.Initialize(QStringLiteral("li"), t);
                    if (items > 0) {
                        QStringList itemRepl(items + 1);
                        for (int j = 1; j <= items; ++j) {
                            QString number;
                            if (type == QLatin1String("a"))
                                number = QChar(char16_t(u'a' + j - 1));
                            else if (type == QLatin1String("A"))
                                number = QChar(char16_t(u'A' + j - 1));
                            else
                                number = QString::number(j);
                            itemRepl[j] = QLatin1Char('(') + number + QLatin1Char(')')
                                          + tag2.Get_Text(j, false);
                        }
                        t = tag2.Replace_Tags(itemRepl);
                    }
                }
                repl[k] = t;
            }
            text = tag1.Replace_Tags(repl);
        }
        ReportConversion(progress + 0.08);
    }
    // 7, 8. Headings and table header cells start a paragraph with a headline line.
    text = ReplaceAll(text,
                      QStringLiteral("(<[ \\r\\n\\t]*h([0-9]+)([ \\r\\n\\t]+[^>]*){0,1}>|<[ \\r\\n\\t]*th([ "
                                     "\\r\\n\\t]+[^>]*){0,1}>)"),
                      QStringLiteral("\r\n\r\n&_hl;&_rr;"));
    ReportConversion(progress + 0.10);
    text = ReplaceAll(text,
                      QStringLiteral("(<[ \\r\\n\\t]*/[ \\r\\n\\t]*h([0-9]+)[ \\r\\n\\t]*>|<[ "
                                     "\\r\\n\\t]*/[ \\r\\n\\t]*th[ \\r\\n\\t]*>)"),
                      QStringLiteral("\r\n\r\n"));
    ReportConversion(progress + 0.11);
    // 9. Images by setting 46.
    const QString s46 = Setting(46);
    if (s46 == QLatin1String("2") || s46 == QLatin1String("3")) {
        const int n = tag1.Initialize(QStringLiteral("img"), text);
        if (n > 0) {
            QStringList repl(n + 1);
            for (int k = 1; k <= n; ++k) {
                const QString alt = argOf(tag1, k, QStringLiteral("alt"));
                if (!alt.isEmpty())
                    repl[k] = QLatin1Char(' ') + alt + QLatin1Char(' ');
                else if (s46 == QLatin1String("3"))
                    repl[k] = QStringLiteral(" image") + QString::number(k) + QLatin1Char(' ');
            }
            text = tag1.Replace_Tags(repl);
        }
    }
    // 10. Other elements with an id get an anchor right after their tag.
    if (Test(text, QStringLiteral(" id=")))
        text = ReplaceAll(text,
                          QStringLiteral("(<[^a][a-z]*( [^ <>]+)* id=[\"']?([^\"' <>]+)[\"']?( [^ >]+)* */?>)"),
                          QStringLiteral("$1<a id=\"$3\"></a>"));
    // 11. Links.
    const int n = tag1.Initialize(QStringLiteral("a"), text);
    if (n == 0) {
        text = FindReplace_Link(text);
        ReportConversion(progress + 0.21);
    } else {
        QStringList repl(n + 1);
        for (int k = 1; k <= n; ++k) {
            repl[k] = ConvertLink(k, location_url);
            ReportConversion((progress + 0.11 + 0.10 * k / n), 5);
        }
        QStringList area;
        tag1.Get_NoTagArea(area);
        QString out;
        out.reserve(text.size());
        out += FindReplace_Link(area.value(0));
        for (int k = 1; k <= n; ++k) {
            out += repl[k];
            out += FindReplace_Link(area.value(k));
        }
        text = out;
    }
    // 12. Three or more line breaks with only blanks (no-break spaces too) between them make
    // one blank line.
    return ReplaceAll(text,
                      QStringLiteral("((\\r\\n[") + BlankClass() + QStringLiteral("\\t\\u00A0]*){3,})"),
                      QStringLiteral("\r\n\r\n"));
}

QString CMessageData::ConvertLink(int k, const QString& location_url)
{
    CHtmlTag2& tag1 = TagScanner();
    const QString& m1 = m_marks[1];
    const QString& m2 = m_marks[2];
    const QString& m3 = m_marks[3];
    const QString& m4 = m_marks[4];
    const QString& m5 = m_marks[5];
    const QString& m6 = m_marks[6];
    QString target = argOf(tag1, k, QStringLiteral("href"));
    if (target.contains(QLatin1Char('&')))
        target = CharRef().decode(target);
    QString name = argOf(tag1, k, QStringLiteral("name"));
    if (name.isEmpty())
        name = argOf(tag1, k, QStringLiteral("id"));
    QString text = tag1.Get_Text(k, false);

    QString open = m1, close = m2;
    if (!target.isEmpty()) {
        const QString scheme = Url().Get_Protocol(target).toLower();
        static const QStringList kWeb = {QStringLiteral("http"),  QStringLiteral("https"),
                                         QStringLiteral("ftp"),   QStringLiteral("shttp"),
                                         QStringLiteral("file"),  QStringLiteral("mms")};
        if (kWeb.contains(scheme)) {
        } else if (scheme == QLatin1String("mailto")) {
            open = m3;
            close = m4;
            target = CharRef().Decode_URLEncoding(target);
            target = target.mid(target.indexOf(QLatin1Char(':')) + 1);
        } else if (scheme.isEmpty()) {
            target = Url().Get_AbsoluteURL(target, m_baseUrl.isEmpty() ? location_url : m_baseUrl);
        } else {
            target.clear();
        }
    }
    QString pictures;
    if (hasInlineTag(tag1, k, QStringLiteral("img"))) {
        CHtmlTag2& tag2 = TagScanner2();
        const int images = tag2.Initialize(QStringLiteral("img"), text);
        QStringList alts;
        for (int j = 1; j <= images; ++j) {
            const QString alt = argOf(tag2, j, QStringLiteral("alt"));
            if (!alt.isEmpty())
                alts.append(alt);
        }
        pictures = alts.join(QLatin1Char(' '));
    }
    target.replace(QLatin1Char(' '), QLatin1String("%20"));
    if (target.contains(QLatin1Char('\t')) || target.contains(QLatin1Char('\r'))
        || target.contains(QLatin1Char('\n')))
        target = ReplaceAll(target, QStringLiteral("[\\t\\r\\n]+"), QString());

    if (containsAny(text, u"<\t\r\n&"))
        text = RemoveTags(text, true);
    if (text.isEmpty())
        text = pictures;
    if (text.contains(QLatin1Char('&')))
        text = CharRef().decode(text);
    text = TrimChars(text, u" ");
    if (!containsAny(text, m_blankChars)) {
        // no blanks: nothing to fold or remove
    } else if (Test(text, m_linkBlankTest)) {
        text = ReplaceAll(text, m_blankRun, QStringLiteral(" "));
    } else {
        text = RemoveCjkBlanks(text, m_blankChars);
    }

    QString out;
    if (!target.isEmpty()) {
        const QString s45 = Setting(45);
        if (!text.isEmpty()) {
            if (s45 == QLatin1String("0"))
                out = text + QStringLiteral("(&_rr;") + open + target + close + QStringLiteral("&_rr;)");
            else if (s45 == QLatin1String("1"))
                out = kRr + open + text + open + target + close + kRr;
            else if (s45 == QLatin1String("2"))
                out = kRr + open + target + close + kRr;
        } else if (Setting(46) == QLatin1String("1")) {
            out = kRr + open + target + close + kRr;
        }
        if (!name.isEmpty())
            out = kRr + m5 + m5 + name + m6 + kRr + out;
    } else if (!name.isEmpty()) {
        out = kRr + m5 + text + m5 + name + m6 + kRr;
    } else {
        out = text;
    }
    return out;
}

QString CMessageData::FindReplace_Link(const QString& input)
{
    if (m_marks[1].isEmpty())
        LoadMarks();
    QString text = input;
    if (m_isHtml) {
        if (text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('\t')))
            text = HtmlBreaksAndTags(text);
        yieldSoon();
        if (text.contains(QLatin1Char('&')))
            text = CharRef().decode(text);
        yieldSoon();
    }
    const QString& m1 = m_marks[1];
    const QString& m2 = m_marks[2];
    const QString& m3 = m_marks[3];
    const QString& m4 = m_marks[4];
    if (text.contains(QLatin1String(":/"))) {
        VbRegExp& web = Re(QStringLiteral("((s?https?|ftp):/{2,}[-_.!~*'()a-zA-Z0-9;/?:@&=+$,%#]+)"));
        if (web.Test(text))
            text = web.Replace(text, kRr + m1 + QStringLiteral("$1") + m2 + kRr);
        if (text.indexOf(QLatin1String("file:"), 0, Qt::CaseInsensitive) >= 0) {
            VbRegExp& file = Re(QStringLiteral("(file:/{2,}[^,;*?\"<>| \\r\\n\\t]+)"));
            if (file.Test(text))
                text = file.Replace(text, kRr + m1 + QStringLiteral("$1") + m2 + kRr);
        }
        yieldSoon();
    }
    if (!text.contains(QLatin1Char('@')))
        return text;
    const QList<VbMatch> mails =
        Re(QStringLiteral("([-_.!~*'a-zA-Z0-9?&=+$%#]+@[-_!~*'a-zA-Z0-9?&=+$%#]+\\.[-_.!~*'a-zA-Z0-9?&=+$%#]+)"))
            .Execute(text);
    if (mails.isEmpty())
        return text;
    // Whether the result so far ends inside a link whose close marker has not come yet:
    // some M1 after the last M2 with at least one character after it.
    QString result;
    result.reserve(text.size() + mails.size() * 16);
    qsizetype firstOpenAfterClose = -1;
    const auto appendTracked = [&](QStringView piece) {
        const qsizetype base = result.size();
        result.append(piece);
        const qsizetype lastClose = piece.lastIndexOf(m2.at(0));
        if (lastClose >= 0) {
            const qsizetype open = piece.indexOf(m1.at(0), lastClose + 1);
            firstOpenAfterClose = open < 0 ? -1 : base + open;
        } else if (firstOpenAfterClose < 0) {
            const qsizetype open = piece.indexOf(m1.at(0));
            if (open >= 0)
                firstOpenAfterClose = base + open;
        }
    };
    appendTracked(QStringView(text).left(mails.first().FirstIndex));
    for (qsizetype i = 0; i < mails.size(); ++i) {
        const VbMatch& m = mails[i];
        const bool insideLink =
            firstOpenAfterClose >= 0 && firstOpenAfterClose < result.size() - 1;
        if (insideLink) {
            appendTracked(m.Value);
        } else {
            const QString address = m_isHtml ? CharRef().Decode_URLEncoding(m.Value) : m.Value;
            appendTracked(QString(kRr + m3 + address + m4 + kRr));
        }
        const qsizetype end = m.FirstIndex + m.Length;
        const qsizetype next = i + 1 < mails.size() ? mails[i + 1].FirstIndex : text.size();
        appendTracked(QStringView(text).mid(end, next - end));
        yieldSoon();
    }
    return result;
}
