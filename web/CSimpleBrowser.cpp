/*
 * Turns an address into the live document. Go fetches in a loop: each page goes through
 * Jump_MetaRefresh and then Expand_Frames, and either can name another address to fetch. The page
 * that is left gives its title, is cut down by Extract_HtmlBody and is handed to the document's
 * InitInstance. The live document is then copied into the newest history entry, from which Back
 * restores it. The steps share m_jumps, which bounds the loop, and the document's single tag
 * scanner, so a scan's results must be used before another step scans. InitInstance must bind a
 * document before Go can load anything.
 */
#include "web/CSimpleBrowser.h"

#include "core/EventPump.h"
#include "core/GlobalDef.h"
#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CHttp.h"
#include "web/CMessageData.h"
#include "web/CUrl.h"
#include "web/MessageDataSteps.h"
#include "web/PageMatchers.h"
#include "web/PageTextMarkers.h"

#include <QCoreApplication>
#include <QStringList>

using namespace PageTextMarkers;

namespace {

// Refreshes and followed frames count together. Once five are used up in one Go, a further refresh
// is ignored and frames turn into links, so a ring of pages still ends with a page shown.
constexpr int kMaxJumps = 5;

QString argOf(const CHtmlTag2& scanner, int k, const QString& name)
{
    bool none = false;
    return scanner.Get_Arg(k, name, none);
}

// Text without the character comes back whole. For "a#b#c" and '#', the cut gives "a#b" with last
// set and "a" without it.
QString cutBefore(const QString& text, QChar c, bool last)
{
    const qsizetype at = last ? text.lastIndexOf(c) : text.indexOf(c);
    return at < 0 ? text : text.left(at);
}

bool isFile(const QString& url)
{
    return url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

}  // namespace

CSimpleBrowser::CSimpleBrowser() = default;
CSimpleBrowser::~CSimpleBrowser() = default;

int CSimpleBrowser::InitInstance(CHttp* http, CMessageData* mdata)
{
    ExitInstance();
    m_http = http;
    m_mdata = mdata;
    return 0;
}

// Both bound pointers and the live document are left alone; only the history and its origin flag
// are reset.
void CSimpleBrowser::ExitInstance()
{
    m_history.clear();
    m_direct = false;
}

// Unlike ExitInstance this keeps m_direct; the next Go finds the history empty and sets it anew.
void CSimpleBrowser::Clear()
{
    m_history.clear();
    TextBuffers::ReturnToSystem();
}

void CSimpleBrowser::Copy(const CMessageData& from, CMessageData& to)
{
    to.Set_SnapshotOf(from);
}

// The entry gets an empty snapshot object at once, so Copy can write through the pointer without a
// null test. Charset, inPage and the snapshot's content are the caller's to fill in.
void CSimpleBrowser::Push(const QString& url, const QString& title)
{
    Entry e;
    e.url = url;
    e.title = title;
    e.snapshot = std::make_unique<CMessageData>();
    m_history.push_back(std::move(e));
}

// History keeps titles with their character references as the page wrote them. They are decoded
// here, and trimmed only afterwards.
QString CSimpleBrowser::Get_Title()
{
    if (m_history.empty() || !m_mdata)
        return QString();
    return TrimChars(m_mdata->CharRef().decode(m_history.back().title), u" ");
}

QString CSimpleBrowser::Get_URL() const
{
    return m_history.empty() ? QString() : m_history.back().url;
}

bool CSimpleBrowser::IsInPage() const
{
    return !m_history.empty() && m_history.back().inPage;
}

void CSimpleBrowser::cancel()
{
    if (m_http)
        m_http->cancel();
}

// The target has to be resolved already: a relative link shows no "file:" of its own, though the
// base address may give it one.
bool CSimpleBrowser::MayFollow(const QString& target, const QString& location)
{
    // A web page must not make us read local files.
    return !isFile(target) || isFile(location);
}

// Without a client the result is empty, which Go treats as a failed load.
QString CSimpleBrowser::Fetch(const QString& url, const QString& referer, QString& location,
                              bool userAsked, const QString& queryCharset)
{
    if (!m_http)
        return QString();
    QString nkf;
    const CHttp::FileAccess files =
        userAsked ? CHttp::FileAccess::AllowFile : CHttp::FileAccess::NoFile;
    const QString before = m_http->Get_QueryCharset();
    m_http->Set_QueryCharset(queryCharset);
    // The path of a local page is not sent out as referer; an empty one goes instead.
    const QString page = m_http->Get_(url, isFile(referer) ? QString() : referer, location, nkf, false, files);
    m_http->Set_QueryCharset(before);
    // Nothing here reads the bytes again: they go before the page is built from its text.
    m_http->Release_LastBody();
    return page;
}

// With reload set, the newest entry is overwritten instead of a new one being pushed. The caller
// must then have at least two entries, as reload() checks, or the origin entry would be
// overwritten.
int CSimpleBrowser::Go(const QString& url, const QString& title, bool direct, bool reload)
{
    if (!m_mdata)
        return -1;
    // From the request to the last line of the document, the user can stop the load.
    const LoadStop::Scope loading;
    m_failureText.clear();
    m_cancelled = false;
    m_jumps = 0;
    // The origin entry has no address and holds the document as it was before the first page. It
    // stays when the first load fails, so depth 1 means that no page is open.
    if (m_history.empty()) {
        m_direct = direct;
        Push(QString(), title);
        Copy(*m_mdata, *m_history.back().snapshot);
    }
    QString referer;
    QString target = url;
    QString location;
    QString previous;  // the page that made the last jump
    QString contents;  // the page's text, handed on to the build (no copy of it is kept)
    // A link on a web page, also one that the page's base address made local, never opens a
    // local file; the user may open one directly, and a local page may lead to another.
    const bool mayOpenFile = direct || reload || (m_history.size() > 1 && isFile(m_history.back().url));
    // The query of a link is sent in the charset of the page it is on, that of a refresh or
    // frame in its page's; an address typed or taken from elsewhere in UTF-8, as browsers do.
    QString queryCharset = !direct && m_history.size() > 1 ? m_history.back().charset : QStringLiteral("UTF-8");
    if (reload)
        queryCharset = m_history.back().charset;
    // Each pass fetches one page and ends the loop unless a refresh or frame is followed. Both
    // raise m_jumps and stop at kMaxJumps, so there are at most six passes.
    for (;;) {
        if (!reload) {
            if (m_history.size() > 1)
                referer = m_history.back().url;
            referer = cutBefore(referer, QLatin1Char('?'), false);
            const QString newest = m_history.back().url;
            if (cutBefore(target, QLatin1Char('#'), true) == cutBefore(newest, QLatin1Char('#'), true)
                && (target.contains(QLatin1Char('#')) || newest.contains(QLatin1Char('#')))) {
                // A jump inside the page: nothing is fetched.
                const QString belowTitle = m_history.back().title;
                Push(target, belowTitle);
                // Taken only after Push, because growing the vector may move its entries and leave
                // an earlier reference dangling.
                Entry& below = m_history[m_history.size() - 2];
                m_history.back().charset = below.charset;
                // The reading line goes into the entry being left, so that Back returns to it.
                below.snapshot->Set_Index(m_mdata->Get_Index());
                Copy(*below.snapshot, *m_mdata);
                // An anchor that is not found still leaves a new entry, only with inPage false.
                m_history.back().inPage = m_mdata->Jump_AnchorIndex(target) > 0;
                Copy(*m_mdata, *m_history.back().snapshot);
                return 0;
            }
            // Spoken for the first request of a Go only: later passes have m_jumps above 0, and a
            // reload skips this block.
            if (m_jumps == 0) {
                if (GlobalDef::g_Speech)
                    GlobalDef::g_Speech->Speak(String(Caption::OpeningPage), false, 0, false, true, true);
                EventPump::Shared().Pump_Now();
            }
        }
        // Only the address asked for may be a local file, or one a local page leads to.
        const bool allowFile = (m_jumps == 0 && mayOpenFile) || isFile(previous);
        contents = Fetch(target, referer, location, allowFile, queryCharset);
        // A page stopped by the user (also while its text was being decoded) or answered with
        // an error status is not shown: the listener is told what happened instead.
        if (LoadStop::Requested())
            return Stopped();
        const CHttp::Failure failure = m_http ? m_http->Get_Failure() : CHttp::Failure::None;
        // An empty page counts as a failure even when the client reports none; the failure text
        // may then be empty too.
        if (contents.isEmpty() || failure == CHttp::Failure::Cancelled || failure == CHttp::Failure::HttpError) {
            m_failureText = m_http ? m_http->Get_FailureText() : QString();
            m_cancelled = failure == CHttp::Failure::Cancelled;
            return -1;
        }
        // The client cannot be null here, since Fetch would have returned an empty page. This
        // charset serves the next pass, or is stored with the entry for the page's links.
        queryCharset = m_http->Get_LastCharset();
        if (Jump_MetaRefresh(contents, target, referer, location)) {
            previous = location;
            continue;
        }
        // Even when this returns false it may have rewritten the contents, with links or frame
        // bodies in place of the frames. That text is what gets built.
        if (Expand_Frames(contents, target, referer, location)) {
            previous = location;
            continue;
        }
        break;
    }
    // Inline frames may have been fetched since the last check. No entry has been pushed yet, so
    // there is nothing to undo.
    if (LoadStop::Requested())
        return Stopped();
    if (!reload)
        Push(QString(), QString());
    Entry& newest = m_history.back();
    newest.url = location;
    newest.charset = queryCharset;
    QString pageTitle;
    // A reloaded page that no longer has a title tag keeps the title of its entry.
    if (Get_PageTitle(contents, pageTitle))
        newest.title = pageTitle;
    if (newest.title.isEmpty())
        newest.title = String(Caption::NoTitle);
    bool isHtml = false;
    GlobalDef::Log(QStringLiteral("browser: building the page of %1 characters from %2").arg(contents.size()).arg(location));
    // The page is moved away here, so its title and size have to be read before this line.
    QString body = Extract_HtmlBody(std::move(contents), isHtml);
    // A stop before the document is touched leaves it and the history as they were.
    const auto unpush = [&] {
        // A reload has pushed nothing; popping would drop the page still being shown.
        if (!reload)
            m_history.pop_back();
        return Stopped();
    };
    if (LoadStop::Requested())
        return unpush();
    // Must come before the build, which replaces the live document and with it the reading line of
    // the page being left.
    if (!reload && m_history.size() > 1)
        m_history[m_history.size() - 2].snapshot->Set_Index(m_mdata->Get_Index());
    QString where = location;
    const int result = m_mdata->InitInstance(m_history.back().title, std::move(body), where, isHtml);
    if (result == CMessageData::kStopped)
        return unpush();  // the document is the one it was before
    Copy(*m_mdata, *m_history.back().snapshot);
    return result;
}

// Leaves the history alone, so a caller that has already pushed an entry removes it first.
int CSimpleBrowser::Stopped()
{
    m_cancelled = true;
    m_failureText = CHttp::FailureText(CHttp::Failure::Cancelled, 0);
    GlobalDef::Log(QStringLiteral("browser: the load was stopped by the user"));
    return -1;
}

int CSimpleBrowser::reload()
{
    if (m_history.size() < 2 || !m_mdata)
        return -1;
    const int line = m_mdata->Get_Index();
    const int result = Go(m_history.back().url, QString(), false, true);
    // Go took the snapshot before this line, so the entry learns the restored position only when
    // another page is opened above it.
    m_mdata->Set_Index(line);
    return result;
}

// With origin, A and B in the history, a step drops B, restores A and returns 2. From A, the next
// step restores the origin's document and returns 0; if m_direct is set, it clears the history
// without restoring the origin.
int CSimpleBrowser::Back()
{
    const int depth = Get_Depth();
    if ((depth > 1 && !m_direct) || (depth > 2 && m_direct)) {
        m_history.pop_back();
        if (m_mdata)
            Copy(*m_history.back().snapshot, *m_mdata);
        if (m_history.size() == 1) {
            Clear();
            return 0;
        }
        TextBuffers::ReturnToSystem();
        return Get_Depth();
    }
    Clear();
    return 0;
}

void CSimpleBrowser::BackTop()
{
    // Counted before the loop, because each Back shortens the history. With four entries and
    // m_direct false, two steps leave the origin and the first page.
    const int times = Get_Depth() - (m_direct ? 1 : 2);
    for (int i = 0; i < times; ++i)
        Back();
}

int CSimpleBrowser::Build_Document(QString contents, const QString& location)
{
    if (!m_mdata)
        return -1;
    QString page = std::move(contents);
    QString next = location;
    QString referer;
    const int jumps = m_jumps;
    // At the limit Expand_Frames cannot ask for a frame to be followed, so its result, `next` and
    // `referer` can be ignored. Inline frames are still fetched if their setting is "2". The real
    // count is put back afterwards.
    m_jumps = kMaxJumps;  // frames become links
    Expand_Frames(page, next, referer, location);
    m_jumps = jumps;
    QString title;
    Get_PageTitle(page, title);
    if (title.isEmpty())
        title = String(Caption::NoTitle);
    bool isHtml = false;
    QString body = Extract_HtmlBody(std::move(page), isHtml);
    QString where = location;
    const int count = m_mdata->InitInstance(title, std::move(body), where, isHtml);
    TextBuffers::Release();
    return count;
}

// On false, `title` is left untouched. Line breaks are removed, not turned into spaces, so a title
// split as "A", line break, "B" becomes "AB".
bool CSimpleBrowser::Get_PageTitle(const QString& contents, QString& title)
{
    QString found;
    if (!PageMatchers::FindPageTitle(contents, found))
        return false;
    // Tabs and line breaks go.
    for (const QChar c : {QLatin1Char('\r'), QLatin1Char('\n'), QLatin1Char('\t')})
        found.remove(c);
    title = found;
    return true;
}

bool CSimpleBrowser::Jump_MetaRefresh(const QString& contents, QString& url, QString& referer,
                                      const QString& location)
{
    if (!m_mdata)
        return false;
    CHtmlTag2& tag = m_mdata->TagScanner();
    const ScanReleaser release{tag};
    const int n = tag.Initialize(QStringLiteral("meta"), contents);
    if (n == 0)
        return false;
    VbRegExp re(QStringLiteral("^[ \\t\\r\\n]*([0-9]+)[ \\t\\r\\n]*;[ \\t\\r\\n]*URL=(.+)[ \\t\\r\\n]*$"),
                true, true);
    for (int k = 1; k <= n; ++k) {
        if (argOf(tag, k, QStringLiteral("http-equiv")).toLower() != QLatin1String("refresh"))
            continue;
        const QString content = argOf(tag, k, QStringLiteral("content"));
        if (!re.Test(content) || m_jumps >= kMaxJumps)
            continue;
        // The greedy group also takes trailing blanks, hence the trim. Decoding comes first, so
        // that quotes written as character references are stripped below as well.
        QString written = m_mdata->CharRef().decodeAttribute(re.Replace(content, QStringLiteral("$2"))).trimmed();
        // Pages often quote the address; the quotes are no part of it.
        if (written.size() >= 2 && (written.front() == QLatin1Char('\'') || written.front() == QLatin1Char('"'))
            && written.back() == written.front())
            written = written.mid(1, written.size() - 2);
        const QString target = m_mdata->Url().Get_AbsoluteURL(written, location);
        if (!MayFollow(target, location))
            continue;
        ++m_jumps;
        referer = location;
        url = target;
        return true;
    }
    return false;
}

// True comes only from an ordinary frame, before the contents are changed. Inline frames never
// redirect the load.
bool CSimpleBrowser::Expand_Frames(QString& contents, QString& url, QString& referer,
                                   const QString& location)
{
    if (!m_mdata)
        return false;
    CHtmlTag2& tag = m_mdata->TagScanner();
    const ScanReleaser release{tag};
    CUrl& curl = m_mdata->Url();
    CCharRef& cref = m_mdata->CharRef();
    // A relative address has no protocol and passes.
    const auto usable = [&](const QString& src) {
        return curl.Get_Protocol(src).toLower() != QLatin1String("javascript");
    };
    // As for links: an address that resolving made overlong is left out.
    const auto overlong = [](const QString& src, const QString& abs) {
        // An address that was already this long as written, and did not grow, is kept.
        const bool refused = abs.size() > CMessageData::kMaxResolvedAddress && abs.size() > src.size();
        if (refused)
            GlobalDef::Log(QStringLiteral("page: frame address longer than %1 characters left out")
                               .arg(CMessageData::kMaxResolvedAddress));
        return refused;
    };

    // Frames.
    int n = tag.Initialize(QStringLiteral("frame"), contents);
    if (n > 0) {
        // Tags are counted from 1, so slot 0 is unused. A slot left empty makes its tag vanish
        // from the page.
        QStringList repl(n + 1);
        for (int k = 1; k <= n; ++k) {
            const QString src = cref.decodeAttribute(argOf(tag, k, QStringLiteral("src")));
            if (src.isEmpty() || !usable(src))
                continue;
            const QString abs = curl.Get_AbsoluteURL(src, location);
            if (!MayFollow(abs, location) || overlong(src, abs))
                continue;
            // The first usable frame replaces the whole page; the frames after it are not looked
            // at.
            if (Setting(Option::Frames) == QLatin1String("1") && m_jumps < kMaxJumps) {
                ++m_jumps;
                referer = location;
                url = abs;
                return true;
            }
            // The number is the tag's position, so a skipped frame leaves a gap: a second frame
            // named menu reads "frame2:menu".
            repl[k] = QStringLiteral("<a href=\"") + abs + QStringLiteral("\">frame") + QString::number(k)
                      + QLatin1Char(':') + argOf(tag, k, QStringLiteral("name")) + QStringLiteral("</a>");
        }
        contents = tag.Replace_Tags(repl);
        // The replacement text for browsers without frames goes too, as the links now stand in for
        // it. The contents have just changed, so they are scanned afresh.
        int m = tag.Initialize(QStringLiteral("noframes"), contents);
        if (m == 0)
            m = tag.Initialize(QStringLiteral("noframe"), contents);
        if (m > 0)
            contents = tag.Replace_Tags(QStringList(m + 1));
    }

    // Inline frames.
    const QString s52 = Setting(Option::InlineFrames);
    // "0" leaves inline frames as they are, "2" puts their pages' bodies in place, and other
    // values give links.
    if (s52 == QLatin1String("0"))
        return false;
    n = tag.Initialize(QStringLiteral("iframe"), contents);
    if (n == 0)
        return false;
    // Addresses and names are collected before anything is fetched, because Extract_HtmlBody below
    // uses the same scanner and overwrites this scan.
    QStringList targets(n + 1), names(n + 1);
    for (int k = 1; k <= n; ++k) {
        const QString src = cref.decodeAttribute(argOf(tag, k, QStringLiteral("src")));
        names[k] = argOf(tag, k, QStringLiteral("name"));
        if (!usable(src))
            continue;
        const QString abs = curl.Get_AbsoluteURL(src, location);
        if (MayFollow(abs, location) && !overlong(src, abs))
            targets[k] = abs;
    }
    QStringList repl(n + 1);
    // Read before the loop, since fetching a frame can change the client's last charset.
    const QString pageCharset = m_http ? m_http->Get_LastCharset() : QString();
    for (int k = 1; k <= n; ++k) {
        if (targets[k].isEmpty())
            continue;
        if (s52 == QLatin1String("2")) {
            QString where;
            const QString page = Fetch(targets[k], curl.Get_RefererURL(location), where, isFile(location), pageCharset);
            bool html = false;
            // Only the body is taken: frames inside the fetched page are not expanded. A failed
            // fetch leaves the slot empty.
            repl[k] = Extract_HtmlBody(page, html);
        } else {
            repl[k] = QStringLiteral("<a href=\"") + targets[k] + QStringLiteral("\">inline_frame")
                      + QString::number(k) + QLatin1Char(':') + names[k] + QStringLiteral("</a>");
        }
    }
    // Reducing the frames' pages used the scanner: scan the page again before replacing.
    if (s52 == QLatin1String("2"))
        tag.Initialize(QStringLiteral("iframe"), contents);
    // The contents have not changed since the slots were filled, so the tag numbers still match.
    contents = tag.Replace_Tags(repl);
    return false;
}

// Scripts, styles and comments go before the base and body tags are looked for, so that markup
// quoted inside them is not taken for the real tags. A page without a body tag is kept whole.
QString CSimpleBrowser::Extract_HtmlBody(QString text, bool& is_html)
{
    is_html = false;
    // Every search of the whole page below is made by hand in one pass (web/PageMatchers).
    if (!PageMatchers::LooksLikeHtml(text) && !(PageMatchers::StartsLikeMarkup(text) && PageMatchers::EndsLikeMarkup(text)))
        return text;
    is_html = true;
    QString t = std::move(text);
    if (m_mdata) {
        CHtmlTag2& tag = m_mdata->TagScanner();
        for (const char* name : {"script", "style"}) {
            const int n = tag.Initialize(QString::fromLatin1(name), t);
            if (n > 0)
                MessageDataSteps::ReplaceScannedTags(t, tag, QStringList(n + 1));
            tag.Release();
            EventPump::Shared().Pump_IfDue();
            if (LoadStop::Requested())
                return t;  // the load was stopped: the caller drops the text
        }
    }
    t = RemoveComments(std::move(t));
    if (LoadStop::Requested())
        return t;  // the load was stopped: the caller drops the text
    const PageMatchers::MarkedSpan baseTag = PageMatchers::FirstBaseTag(t);
    // Copied out before the cut below, which drops the head where this tag normally stands.
    const QString base = baseTag.start < 0 ? QString() : t.mid(baseTag.start, baseTag.length);
    const PageMatchers::MarkedSpan open = PageMatchers::FirstBodyTag(t);
    if (open.start >= 0) {
        const qsizetype start = open.start + open.length;
        const qsizetype end = PageMatchers::LastBodyEndTag(t);
        // The body is cut out of the page in place rather than copied out of it.
        if (start < end) {
            // The tail goes first, as removing the front would shift `end`. With the opening tag
            // at 100, six characters long, and the end tag at 500, 394 characters remain.
            t.truncate(end);
            t.remove(0, start);
        }
    }
    QString body = std::move(t);
    if (HasText(body, u"<!--"))
        TextBuffers::Advance(body, PageMatchers::WithoutShortComments(body));
    if (baseTag.start >= 0)
        return base + body;
    return body;
}

bool CSimpleBrowser::IsTextContents(const QString& url)
{
    const QString u = url.toLower();
    if ((u.contains(QLatin1Char('?')) && !u.contains(QLatin1String(".pls?")))
        || u.contains(QLatin1Char('#')) || u.endsWith(QLatin1Char('/')))
        return true;
    if (VbRegExp(QStringLiteral("/[^/.]+$"), true, false).Test(url))
        return true;
    const QString s44 = Setting(Option::TextPageExtensions);
    if (s44.isEmpty())
        return false;
    const qsizetype dot = u.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? u : u.mid(dot + 1);
    // The comma list becomes a pattern: "htm,txt" gives "^(htm|txt)$", which the whole extension
    // must match. Characters special to regular expressions keep their meaning in the setting.
    QString alternatives = s44;
    alternatives.replace(QLatin1Char(','), QLatin1Char('|'));
    return VbRegExp(QStringLiteral("^(") + alternatives + QStringLiteral(")$"), true, false).Test(ext);
}
