#include "web/CHttp.h"

#include "core/ChunkedText.h"
#include "core/Cp932.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "core/TextBuffers.h"
#include "data/names/CaptionEntries.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "web/Charsets.h"
#include "web/CookieJar.h"
#include "web/CurlLibrary.h"
#include "web/HttpHeaders.h"
#include "core/GlobalDefFiles.h"
#include "web/InetDialUp.h"
#include "core/EventPump.h"
#include "web/modNkf32.h"
#include "web/modUtf8Encode.h"
#include "web/PageTextMarkers.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 kDefaultBodyLimit = 64LL * 1024 * 1024;
constexpr int kMaxRedirects = 20;
qint64 g_bodyLimit = kDefaultBodyLimit;

using Clock = std::chrono::steady_clock;

// The instances in a request now, so that one key can stop whichever is running.
std::vector<CHttp*>& runningClients()
{
    static std::vector<CHttp*> clients;
    return clients;
}

// What a transfer that libcurl ended with `code` says about the site.
CHttp::Failure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
    case CURLE_WRITE_ERROR:
        return CHttp::Failure::None;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return CHttp::Failure::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return CHttp::Failure::NoAnswer;
    default:
        return CHttp::Failure::Broken;
    }
}

bool startsWithNoCase(QStringView text, qsizetype at, QLatin1String what)
{
    return text.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// The first sub-match of
//   <meta +http-equiv="?content-type"? +content="?[^;]+; *charset=([^" >]+)"? */?>
// with case ignored, or "" when the text has no such tag.
QString metaCharset(const QString& text, LoadStop::Watch& stop)
{
    const QStringView t(text);
    const qsizetype n = t.size();
    const auto spaces = [&](qsizetype& p) {
        const qsizetype from = p;
        while (p < n && t.at(p) == QLatin1Char(' '))
            ++p;
        return p - from;
    };
    const auto optional = [&](qsizetype& p, QChar c) {
        if (p < n && t.at(p) == c)
            ++p;
    };
    const auto word = [&](qsizetype& p, QLatin1String w) {
        if (!startsWithNoCase(t, p, w))
            return false;
        p += w.size();
        return true;
    };
    qsizetype semi = -1;        // the first ";" at or after the last tag's content
    qsizetype failedSemi = -1;  // a ";" after which no charset declaration follows
    // The next "<meta" from `from` on, searched a piece at a time so that the stop is looked at
    // on the way through a long text without one.
    const auto nextMeta = [&](qsizetype from) -> qsizetype {
        for (qsizetype at = from; at < n; at += ChunkedText::kPiece) {
            if (stop.At(at))
                return -1;
            const qsizetype hit = t.first(std::min(n, at + ChunkedText::kPiece + 4))
                                      .indexOf(QLatin1String("<meta"), at, Qt::CaseInsensitive);
            if (hit >= 0)
                return hit;
        }
        return -1;
    };
    for (qsizetype i = nextMeta(0); i >= 0; i = nextMeta(i + 1)) {
        qsizetype p = i + 5;
        if (spaces(p) == 0 || !word(p, QLatin1String("http-equiv=")))
            continue;
        optional(p, QLatin1Char('"'));
        if (!word(p, QLatin1String("content-type")))
            continue;
        optional(p, QLatin1Char('"'));
        if (spaces(p) == 0 || !word(p, QLatin1String("content=")))
            continue;
        if (semi < p)
            semi = t.indexOf(QLatin1Char(';'), p);
        if (semi < 0)
            return {};  // no later tag can have one either
        if (semi == p)
            continue;  // "[^;]+" needs a character
        // What follows the ";" decides alike for every tag that reaches it.
        if (semi == failedSemi)
            continue;
        failedSemi = semi;
        p = semi + 1;
        spaces(p);
        if (!word(p, QLatin1String("charset=")))
            continue;
        const qsizetype valueBegin = p;
        while (p < n && t.at(p) != QLatin1Char('"') && t.at(p) != QLatin1Char(' ') && t.at(p) != QLatin1Char('>'))
            ++p;
        if (p == valueBegin)
            continue;
        const qsizetype valueEnd = p;
        optional(p, QLatin1Char('"'));
        spaces(p);
        optional(p, QLatin1Char('/'));
        if (p < n && t.at(p) == QLatin1Char('>'))
            return t.mid(valueBegin, valueEnd - valueBegin).toString();
    }
    return {};
}

// The line ends of a text that are no CR LF: lone CR and lone LF.
template <typename Char>
qsizetype loneLineEnds(const Char* d, qsizetype n, LoadStop::Watch& stop)
{
    qsizetype lfs = 0, crs = 0;
    for (qsizetype i = 0; i < n; ++i) {
        lfs += d[i] == Char('\n');
        crs += d[i] == Char('\r');
        if (stop.At(i))
            return 0;
    }
    qsizetype pairs = 0;
    if (crs > 0 && lfs > 0)
        for (qsizetype i = 0; i + 1 < n; ++i) {
            pairs += d[i] == Char('\r') && d[i + 1] == Char('\n');
            if (stop.At(i))
                return 0;
        }
    return lfs + crs - 2 * pairs;
}

// UTF-8 decoded as QString::fromUtf8 decodes it (a byte order mark skipped, each bad sequence
// a replacement character), into a text with room to make every line end CR LF without
// growing: in UTF-8 the bytes CR and LF are those characters and nothing else, so the room is
// counted in the bytes.
QString utf8WithRoomForCrLf(const QByteArray& bytes, LoadStop::Watch& stop)
{
    const qsizetype lone = loneLineEnds(bytes.constData(), bytes.size(), stop);
    return stop.Stopped() ? QString() : ChunkedText::Utf8(bytes, bytes.size() + lone, &stop);
}

QString toCrLf(QString text, LoadStop::Watch& stop)
{
    // Counted first: a text whose line ends are all CR LF already comes back as it is; any
    // other with room for its new length grows in place and is rewritten from its end
    // backwards, so no second copy of the page is made.
    const qsizetype n = text.size();
    const qsizetype lone = loneLineEnds(reinterpret_cast<const char16_t*>(text.constData()), n, stop);
    if (stop.Stopped())
        return {};
    if (lone == 0)
        return text;
    if (text.capacity() < n + lone) {
        // No room to grow in place (growing would copy the whole text at once): written anew,
        // from the front.
        QString out(n + lone, Qt::Uninitialized);
        const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype i = 0; i < n; ++i) {
            if (stop.At(i))
                return {};
            if (d[i] == u'\r' || d[i] == u'\n') {
                *o++ = u'\r';
                *o++ = u'\n';
                if (d[i] == u'\r' && i + 1 < n && d[i + 1] == u'\n')
                    ++i;
            } else {
                *o++ = d[i];
            }
        }
        return out;
    }
    text.resize(n + lone);
    char16_t* d = reinterpret_cast<char16_t*>(text.data());
    qsizetype w = n + lone;
    for (qsizetype i = n; i-- > 0 && w > i + 1;) {
        if (stop.At(n - i))
            return {};
        const char16_t c = d[i];
        if (c == u'\n') {
            if (i > 0 && d[i - 1] == u'\r')
                --i;
            d[--w] = u'\n';
            d[--w] = u'\r';
        } else if (c == u'\r') {
            d[--w] = u'\n';
            d[--w] = u'\r';
        } else {
            d[--w] = c;
        }
    }
    return text;
}

// The charset a byte order mark at the start of a body names; "" without one.
QString byteOrderMarkCharset(const QByteArray& body)
{
    if (body.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (body.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (body.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    return {};
}

bool isDecimal(const QString& s)
{
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString cutAtQuery(const QString& referer)
{
    const qsizetype q = referer.indexOf(QLatin1Char('?'));
    return q < 0 ? referer : referer.left(q);
}

bool isFileUrl(const QString& url)
{
    return url.trimmed().startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

// The local path of a "file:" URL: what follows "file://" ("localhost" dropped), "%20" read
// as a blank when asked.
QString localPath(const QString& url, bool blanks)
{
    QString path = url.trimmed().mid(5);
    if (path.startsWith(QLatin1String("//")))
        path = path.mid(2);
    if (path.startsWith(QLatin1String("localhost/"), Qt::CaseInsensitive))
        path = path.mid(9);
    if (blanks)
        path.replace(QLatin1String("%20"), QLatin1String(" "));
    return path;
}

}  // namespace

// One running transfer: what the libcurl callbacks fill.
struct CHttp::Transfer {
    QByteArray body;
    HttpHeaders headers;  // of the last response
    bool overflow = false;
    bool discardBody = false;
    bool gotResponse = false;
    curl_off_t uploaded = 0;
    curl_off_t uploadTotal = 0;
    Clock::time_point lastActivity = Clock::now();
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;

    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        t->lastActivity = Clock::now();
        if (t->discardBody)
            return 0;  // the status is all that is wanted
        if (t->body.isEmpty()) {
            curl_off_t length = -1;
            CurlLibrary::Get()->easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > g_bodyLimit) {
                t->overflow = true;
                return 0;
            }
            if (length > 0)
                t->body.reserve(static_cast<qsizetype>(length));
        }
        if (t->body.size() + static_cast<qint64>(bytes) > g_bodyLimit) {
            t->overflow = true;
            return 0;
        }
        t->body.append(data, static_cast<qsizetype>(bytes));
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        t->headers.Add(QByteArray(data, static_cast<qsizetype>(bytes)));
        t->gotResponse = true;
        t->lastActivity = Clock::now();
        return bytes;
    }

    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
    {
        auto* t = static_cast<Transfer*>(self);
        if (ulnow != t->uploaded) {
            t->uploaded = ulnow;
            t->lastActivity = Clock::now();
        }
        t->uploadTotal = ultotal;
        return 0;
    }

    QByteArray header(const char* name) const { return headers.Value(name); }
};

CHttp::CHttp() = default;
CHttp::~CHttp()
{
    auto& running = runningClients();
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
}

qint64 CHttp::Body_Limit()
{
    return g_bodyLimit;
}

void CHttp::Set_BodyLimitForTests(qint64 bytes)
{
    g_bodyLimit = bytes > 0 ? bytes : kDefaultBodyLimit;
}

int CHttp::InitInstance(const QString& useragent, const QString& proxy, int con_tout, int recv_tout, int send_tout)
{
    m_useragent = useragent;
    m_proxy = proxy;
    m_conTimeout = con_tout;
    m_recvTimeout = recv_tout;
    m_sendTimeout = send_tout;
    // The whole request may take as long as connecting, sending and two full receive waits,
    // and never less than a minute (a large page over a slow line); without a receive time-out
    // there is no deadline either.
    m_deadline = recv_tout > 0 ? std::max(60000, std::max(con_tout, 0) + std::max(send_tout, 0) + 2 * recv_tout) : 0;
    return 0;
}

QString CHttp::Encode_UnsafeChars(const QString& text, const QString& queryCharset)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The query runs from the first "?" to the first "#" after it; a "#" before any "?" starts
    // the fragment, whose "?" belongs to it.
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    qsizetype query = text.indexOf(QLatin1Char('?'));
    if (hash >= 0 && query > hash)
        query = -1;
    const qsizetype queryEnd = query < 0 ? -1 : (hash < 0 ? text.size() : hash);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u > 0x20 && u < 0x7F) {
            out += QChar(u);
            continue;
        }
        qsizetype end = i + 1;
        // A run of characters to encode together, so that stateful charsets stay whole.
        const bool inQuery = query >= 0 && i > query && i < queryEnd;
        while (end < text.size() && !(text.at(end).unicode() > 0x20 && text.at(end).unicode() < 0x7F)
               && (query < 0 || (end > query && end < queryEnd) == inQuery))
            ++end;
        const QString run = text.mid(i, end - i);
        const QByteArray bytes = inQuery ? Charsets::Encode(run, queryCharset) : run.toUtf8();
        for (char b : bytes) {
            const auto v = static_cast<unsigned char>(b);
            out += QLatin1Char('%');
            out += QLatin1Char(kDigits[v >> 4]);
            out += QLatin1Char(kDigits[v & 0xF]);
        }
        i = end - 1;
    }
    return out;
}

bool CHttp::Split_URL(const QString& url, bool keepQuery, UrlParts& parts)
{
    parts = UrlParts();
    QString u = url;
    u.replace(QLatin1String("&amp;"), QLatin1String("&"));
    const qsizetype sep = u.indexOf(QLatin1String("://"));
    if (sep >= 0) {
        parts.scheme = u.left(sep).toLower();
        QString rest = u.mid(sep + 3);
        if (rest.startsWith(QLatin1Char('/')))
            rest = rest.mid(1);
        if (parts.scheme == QLatin1String("file")) {
            parts.host = rest;
        } else {
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            if (slash >= 0) {
                parts.host = rest.left(slash);
                rest = rest.mid(slash);
                const qsizetype colon = parts.host.indexOf(QLatin1Char(':'));
                if (colon >= 0) {
                    const QString port = parts.host.mid(colon + 1);
                    if (!isDecimal(port))
                        return false;
                    parts.port = port.toInt();
                    parts.explicitPort = true;
                    parts.host = parts.host.left(colon);
                }
                const qsizetype q = rest.indexOf(QLatin1Char('?'));
                const qsizetype h = rest.indexOf(QLatin1Char('#'));
                if (q < 0 && h < 0) {
                    parts.path = rest;
                } else if (q < 0 || (h >= 0 && h < q)) {
                    parts.path = rest.left(h);
                    parts.fragment = rest.mid(h);
                } else if (h < 0) {
                    parts.path = rest.left(q);
                    parts.query = rest.mid(q + 1);
                } else {
                    parts.path = rest.left(q);
                    parts.query = rest.mid(q + 1, h - q - 1);
                    parts.fragment = rest.mid(h);
                }
            }
        }
    }
    if (parts.port == 0) {
        if (parts.scheme == QLatin1String("https") || parts.scheme == QLatin1String("shttp"))
            parts.port = 443;
        else if (parts.scheme == QLatin1String("ftp"))
            parts.port = 21;
        else
            parts.port = 80;
    }
    if (!parts.query.isEmpty() && !keepQuery) {
        parts.path += QLatin1Char('?') + parts.query;
        parts.query.clear();
    }
    return true;
}

bool CHttp::Open_Internet()
{
    InetDialUp::installDefault();
    if (!GlobalDef::Connect_DialUp())
        return false;
    m_downloading = true;
    runningClients().push_back(this);
    return true;
}

void CHttp::Close_Internet()
{
    m_downloading = false;
    m_total = 0;
    m_received = 0;
    auto& running = runningClients();
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
}

void CHttp::cancel()
{
    if (m_downloading)
        m_cancel = true;
}

void CHttp::Cancel_All()
{
    for (CHttp* client : runningClients())
        client->cancel();
}

bool CHttp::Is_AnyRunning()
{
    return !runningClients().empty();
}

QString CHttp::FailureText(Failure failure, int status)
{
    using PageTextMarkers::String;
    switch (failure) {
    case Failure::None: return QString();
    case Failure::NoConnection: return String(Caption::CannotConnect);
    case Failure::NoAnswer: return String(Caption::NoAnswerInTime);
    case Failure::HttpError:
        return String(Caption::HttpErrorBefore) + QString::number(status) + String(Caption::HttpErrorAfter);
    case Failure::Cancelled: return String(Caption::LoadingStopped);
    case Failure::TooLarge: return String(Caption::PageTooLarge);
    case Failure::Broken: return String(Caption::ConnectionBrokeOff);
    }
    return QString();
}

QString CHttp::Get_FailureText() const
{
    return FailureText(m_failure, m_lastStatus);
}

float CHttp::Get_Progress() const
{
    if (m_total <= 0)
        return 0.0F;
    return static_cast<float>(static_cast<double>(m_received) / static_cast<double>(m_total));
}

void CHttp::Log_AutoTest(const QString& line) const
{
    if (GlobalDef::g_DebugLog)
        GlobalDef::g_DebugLog->AutoTest(m_stepLogFilter ? m_stepLogFilter(line) : line);
}

void CHttp::Dump_DebugHtml(const QString& text) const
{
    if (!GlobalDef::g_DebugMode)
        return;
    const QString path = platform::joinPath(platform::programFolder(), QStringLiteral("debug.html"));
    if (!platform::writeFileAtomically(path, Cp932::encode(text + QStringLiteral("\r\n"))))
        GlobalDef::Log(QStringLiteral("http:dump: debug.html not written"));
}

// What a request keeps alive while libcurl reads from it.
struct CHttp::RequestParts {
    CURLU* address = nullptr;
    QByteArray agent;
    QByteArray proxy;
    QByteArray referer;
    QByteArray postBody;
    curl_slist* headers = nullptr;
};

// How a transfer's loop ended besides libcurl's own result.
struct CHttp::TransferEnd {
    bool timedOut = false;
};

QByteArray CHttp::Request(Verb verb, const QString& url, const QString& referer, bool no_voice, bool gzip,
                          int& size, QString* location_url, int* status)
{
    size = 0;
    m_failure = Failure::None;
    m_lastStatus = 0;
    const CurlLibrary* curl = CurlLibrary::Get();
    RequestParts parts;
    if (!curl || !Prepare_Address(verb, url, parts))
        return {};

    CURL* easy = curl->easy_init();
    Transfer t;
    t.curl = curl;
    t.easy = easy;
    t.discardBody = verb == Verb::Status;
    Set_Options(t, verb, referer, gzip, parts);

    // Driven step by step so that the event loop runs while the request waits or reads.
    CURLM* multi = curl->multi_init();
    t.multi = multi;
    curl->multi_add_handle(multi, easy);
    const TransferEnd end = Run_Transfer(t, verb, no_voice);
    Finish_Request(t, verb, end, url, location_url, status);

    curl->multi_remove_handle(multi, easy);
    curl->multi_cleanup(multi);
    curl->easy_cleanup(easy);
    curl->slist_free_all(parts.headers);
    curl->url_cleanup(parts.address);
    Close_Internet();
    m_cancel = false;

    if (t.overflow || t.body.isEmpty())
        return {};
    size = static_cast<int>(t.body.size());
    return t.body;
}

bool CHttp::Prepare_Address(Verb verb, const QString& url, RequestParts& request)
{
    const CurlLibrary* curl = CurlLibrary::Get();
    UrlParts parts;
    if (!Split_URL(Encode_UnsafeChars(url, m_queryCharset), verb == Verb::Post, parts))
        return false;
    QString scheme = parts.scheme;
    if (scheme == QLatin1String("shttp"))
        scheme = QStringLiteral("https");
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || parts.host.isEmpty())
        return false;

    // The host is checked on its own first, so that nothing in it (a user name, a second
    // host) can change what the whole address means; the address is then set as written,
    // keeping its escapes as they are.
    CURLU* address = curl->url();
    bool addressOk = curl->url_set(address, CURLUPART_HOST, parts.host.toLatin1().constData(), 0) == CURLUE_OK
                     && (!parts.explicitPort || (parts.port >= 1 && parts.port <= 65535));
    if (addressOk) {
        QString whole = scheme + QStringLiteral("://") + parts.host;
        if (parts.explicitPort)
            whole += QLatin1Char(':') + QString::number(parts.port);
        whole += parts.path;
        if (!parts.query.isEmpty() && verb != Verb::Post)
            whole += QLatin1Char('?') + parts.query;
        addressOk = curl->url_set(address, CURLUPART_URL, whole.toLatin1().constData(), 0) == CURLUE_OK;
    }
    if (!addressOk || !Open_Internet()) {
        if (addressOk)
            m_failure = Failure::NoConnection;  // the dial-up line did not come up
        curl->url_cleanup(address);
        Close_Internet();
        return false;
    }
    request.address = address;
    if (verb == Verb::Post)
        request.postBody = Cp932::encode(parts.query);
    return true;
}

void CHttp::Set_Options(Transfer& t, Verb verb, const QString& referer, bool gzip, RequestParts& request)
{
    const CurlLibrary* curl = t.curl;
    CURL* easy = t.easy;
    request.agent = m_useragent.toUtf8();
    request.proxy = m_proxy.toUtf8();
    QString ref = cutAtQuery(referer);
    if (isFileUrl(ref))
        ref.clear();
    request.referer = Encode_UnsafeChars(ref).toLatin1();

    curl->easy_setopt(easy, CURLOPT_CURLU, request.address);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl->easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_USERAGENT, request.agent.constData());
    if (!request.referer.isEmpty())
        curl->easy_setopt(easy, CURLOPT_REFERER, request.referer.constData());
    if (!request.proxy.isEmpty()) {
        curl->easy_setopt(easy, CURLOPT_PROXY, request.proxy.constData());
        curl->easy_setopt(easy, CURLOPT_NOPROXY, "");  // the chosen proxy takes every request
    }
    if (m_conTimeout > 0)
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_conTimeout));
    CookieJar::attach(easy);

    curl_slist* headers = nullptr;
    headers = curl->slist_append(headers, "Pragma: no-cache");
    headers = curl->slist_append(headers, "Cache-Control: no-cache");
    headers = curl->slist_append(headers, "Expect:");
    // libcurl unpacks what it asked for; a POST asks only when the module says so, but a
    // compressed reply is unpacked all the same (the header is taken off, the decoding stays).
    if (verb != Verb::Post)
        curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate, br");
    else
        curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    if (verb == Verb::Post) {
        headers = curl->slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        headers = curl->slist_append(headers, "Accept-Language: ja");
        if (!gzip)
            headers = curl->slist_append(headers, "Accept-Encoding:");
        headers = curl->slist_append(headers, "Connection: close");
        curl->easy_setopt(easy, CURLOPT_POST, 1L);
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, request.postBody.constData());
    }
    request.headers = headers;
    curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl->easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl->easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

CHttp::TransferEnd CHttp::Run_Transfer(Transfer& t, Verb verb, bool no_voice)
{
    const CurlLibrary* curl = t.curl;
    CURL* easy = t.easy;
    CURLM* multi = t.multi;
    TransferEnd end;
    m_cancel = false;
    const bool speak = verb == Verb::Get && !no_voice;
    EventPump& pump = EventPump::Shared();
    qint64 reportedAt = 0;
    bool connected = false;
    bool totalKnown = false;
    bool packed = false;
    const Clock::time_point started = Clock::now();
    // The length of the body that is arriving (not of a redirect's reply). A compressed body's
    // length counts the bytes as they travel, so its progress is counted in those too.
    const auto readTotal = [&] {
        if (totalKnown || t.body.isEmpty())
            return;
        curl_off_t length = -1;
        curl->easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        m_total = length > 0 ? length : 0;
        packed = !t.header("Content-Encoding").isEmpty();
        totalKnown = true;
    };
    // Progress is reported (which runs the event loop) when the pump's interval has passed,
    // and once more at the end, not for every piece of the body that arrives.
    const auto report = [&](bool last) {
        m_received = t.body.size();
        if (packed && m_total > 0) {
            curl_off_t travelled = 0;
            curl->easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &travelled);
            m_received = std::min<qint64>(travelled, m_total);
        }
        // Reported while nothing arrives too, so that a stalled body still says where it is.
        if (speak && m_total > 0 && (last ? m_received != reportedAt : pump.Is_Due())) {
            reportedAt = m_received;
            GlobalDef::Speak_Progress(static_cast<int>(m_received), static_cast<int>(m_total), -1);
            return true;
        }
        // Without a length there is no share to say, only how much has come.
        if (speak && totalKnown && m_total == 0 && !last && pump.Is_Due()) {
            GlobalDef::Speak_Received(m_received);
            return true;
        }
        return false;
    };
    for (;;) {
        int running = 0;
        if (curl->multi_perform(multi, &running) != CURLM_OK || running == 0)
            break;
        if (m_cancel || t.overflow)
            break;
        if (m_deadline > 0 && Clock::now() - started > std::chrono::milliseconds(m_deadline)) {
            end.timedOut = true;  // a server that trickles bytes resets every other time-out
            break;
        }
        readTotal();
        if (!connected) {
            curl_off_t connectTime = 0;
            curl->easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
            if (connectTime > 0 || t.gotResponse) {
                connected = true;
                t.lastActivity = Clock::now();
            } else if (m_recvTimeout > 0
                       && Clock::now() - t.lastActivity
                              > std::chrono::milliseconds(std::max(m_conTimeout, 0) + m_recvTimeout)) {
                end.timedOut = true;  // connected unnoticed and silent ever since
                break;
            }
        } else {
            const bool sending = verb == Verb::Post && t.uploaded < t.uploadTotal && !t.gotResponse;
            const int limit = sending ? m_sendTimeout : m_recvTimeout;
            if (limit > 0 && Clock::now() - t.lastActivity > std::chrono::milliseconds(limit)) {
                end.timedOut = true;
                break;
            }
        }
        if (!report(false))
            pump.Pump_IfDue();
        if (m_cancel)
            break;
        curl->multi_poll(multi, nullptr, 0, static_cast<int>(EventPump::kInterval.count()), nullptr);
    }
    readTotal();
    if (!t.overflow)
        report(true);
    if (speak)
        GlobalDef::End_Progress();
    return end;
}

void CHttp::Finish_Request(const Transfer& t, Verb verb, const TransferEnd& end, const QString& url,
                           QString* location_url, int* status)
{
    const CurlLibrary* curl = t.curl;
    CURL* easy = t.easy;
    CURLM* multi = t.multi;
    CURLcode result = CURLE_OK;
    int pending = 0;
    while (CURLMsg* msg = curl->multi_info_read(multi, &pending))
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    if (result != CURLE_OK && result != CURLE_WRITE_ERROR)
        GlobalDef::Log(QStringLiteral("http:request: ") + QString::fromUtf8(curl->easy_strerror(result)));
    if (end.timedOut)
        GlobalDef::Log(QStringLiteral("http:request: time-out"));
    if (t.overflow)
        GlobalDef::Log(QStringLiteral("http:request: body larger than %1 bytes").arg(g_bodyLimit));

    long code = 0;
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    m_lastStatus = static_cast<int>(code);
    if (m_cancel)
        m_failure = Failure::Cancelled;
    else if (t.overflow)
        m_failure = Failure::TooLarge;
    else if (end.timedOut)
        m_failure = Failure::NoAnswer;
    else if (result != CURLE_OK && result != CURLE_WRITE_ERROR)
        m_failure = failureOf(result);
    else if (code >= 400 && verb != Verb::Status)
        m_failure = Failure::HttpError;
    else if (!t.gotResponse && verb != Verb::Status)
        m_failure = Failure::Broken;
    if (status) {
        *status = static_cast<int>(code);
        if (code == 200 && t.headers.SaysNotFound())
            *status = 404;
    }
    if (location_url && t.gotResponse) {
        const char* effective = nullptr;
        curl->easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        // The fragment as the caller wrote it: it is never sent, and anchors are found by it.
        UrlParts written;
        Split_URL(url, false, written);
        *location_url = (effective ? QString::fromLatin1(effective) : QString()) + written.fragment;
    }
    const QByteArray contentType = t.header("Content-Type").toLower();
    m_utf8 = contentType.contains("utf-8");
    m_declared = Charsets::ContentTypeCharset(QString::fromLatin1(contentType));
}

QByteArray CHttp::Get_Binary(const QString& url, const QString& referer, QString& location_url, bool no_voice,
                             int& size, FileAccess files)
{
    size = 0;
    m_utf8 = false;
    m_declared.clear();
    m_failure = Failure::None;
    m_lastStatus = 0;
    if (isFileUrl(url)) {
        location_url = url;
        if (files != FileAccess::AllowFile)
            return {};
        QFile file(localPath(url, true));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Read to the limit and no further: a device or a pipe reports no size and may not end.
        // A file that tells its size is read at that size (asked one byte more, to see it did
        // not grow past the limit), not into a buffer as large as the limit.
        const qint64 known = file.isSequential() ? 0 : file.size();
        const qint64 want = known > 0 ? std::min<qint64>(known + 1, g_bodyLimit + 1) : g_bodyLimit + 1;
        // Read a piece at a time, so that a page load can be stopped during a long read.
        LoadStop::Watch stop("file read");
        QByteArray bytes;
        if (known > 0)
            bytes.reserve(want);
        while (bytes.size() < want) {
            const qsizetype had = bytes.size();
            const qsizetype piece = std::min<qint64>(want - had, 4 * ChunkedText::kPiece);
            bytes.resize(had + piece);
            const qint64 got = file.read(bytes.data() + had, piece);
            bytes.truncate(had + std::max<qint64>(got, 0));
            if (got <= 0 || stop.At(bytes.size()))
                break;
        }
        if (stop.Stopped() || bytes.size() > g_bodyLimit)
            return {};
        return bytes;
    }
    return Request(Verb::Get, url, referer, no_voice, false, size, &location_url, nullptr);
}

QByteArray CHttp::Post_Binary(const QString& url, const QString& referer, bool gzip, int& size)
{
    size = 0;
    m_utf8 = false;
    m_declared.clear();
    return Request(Verb::Post, url, referer, true, gzip, size, nullptr, nullptr);
}

int CHttp::Get_StatusCode(const QString& url, const QString& referer, FileAccess files)
{
    if (isFileUrl(url))
        return files == FileAccess::AllowFile && QFileInfo::exists(localPath(url, false)) ? 200 : 0;
    int size = 0;
    int status = 0;
    Request(Verb::Status, url, referer, true, false, size, nullptr, &status);
    return status;
}

QString CHttp::Decode_Body(QByteArray& body, int size, bool utf8, const QString& nkf_option,
                           const QString& declared, QString* readAs)
{
    // Every pass over the whole page looks at the load's stop as it goes; a decoding stopped in
    // any of them gives "", which the load drops.
    // A byte order mark wins over every declaration, as in browsers.
    if (const QString marked = byteOrderMarkCharset(body); !marked.isEmpty() && !(utf8 && marked == QLatin1String("UTF-8"))) {
        if (marked == QLatin1String("UTF-8"))
            return Decode_Body(body, size, true, nkf_option, QString(), readAs);
        LoadStop::Watch decoding("utf-16");
        // The client's converter may have appended a zero byte past the last pair.
        const qsizetype length = body.size() - 2 - (body.size() % 2 == 1 && body.endsWith('\0') ? 1 : 0);
        QString text = Charsets::Decode(body.sliced(2, length), marked, &decoding);
        if (decoding.Stopped())
            return {};
        text.replace(QChar(0), QChar(0x14));
        if (readAs)
            *readAs = marked;
        LoadStop::Watch lineEnds("decoded line ends");
        return toCrLf(std::move(text), lineEnds);
    }
    LoadStop::Watch nuls("nul bytes");
    const qsizetype zeroed = std::min<qsizetype>(size, body.size());
    if (zeroed > 0 && std::memchr(body.constData(), 0, static_cast<size_t>(zeroed))) {
        char* data = body.data();
        for (qsizetype i = 0; i < zeroed; ++i) {
            if (nuls.At(i))
                return {};
            if (data[i] == '\0')
                data[i] = '\x14';
        }
    }
    LoadStop::Watch declaration("charset declaration");
    const QString utf8Name = QStringLiteral("UTF-8");
    QString charset = Charsets::Canonical(declared);
    if (charset.isEmpty() && !utf8)
        charset = Charsets::Canonical(Charsets::MetaDeclarationInBytes(body, &declaration));
    if (declaration.Stopped())
        return {};
    // A meta element can only declare a charset whose bytes keep ASCII as it is.
    if (charset.startsWith(QLatin1String("UTF-16")) || charset.startsWith(QLatin1String("UTF-32")))
        charset = declared.isEmpty() ? utf8Name : charset;
    QString as;
    QString text;
    // A page that declares nothing and whose bytes are well-formed UTF-8 is UTF-8: no other
    // charset's text of any length is that by chance.
    LoadStop::Watch validity("utf-8 validity");
    bool nonAscii = false;
    const bool undeclaredUtf8 =
        !utf8 && charset.isEmpty() && Charsets::IsValidUtf8(body, &validity, &nonAscii) && nonAscii;
    if (validity.Stopped())
        return {};
    if (utf8 || charset == utf8Name || undeclaredUtf8) {
        as = utf8Name;
    } else if (!charset.isEmpty() && !Charsets::IsJapanese(charset)) {
        as = charset;
        LoadStop::Watch decoding("charset");
        text = Charsets::Decode(body, charset, &decoding);
        if (decoding.Stopped())
            return {};
    } else {
        switch (modUtf8Encode::Judge_CharCode(body)) {
        case modUtf8Encode::kUtf8: as = utf8Name; break;
        case modUtf8Encode::kJis: as = QStringLiteral("ISO-2022-JP"); break;
        case modUtf8Encode::kEucJp: as = QStringLiteral("EUC-JP"); break;
        case modUtf8Encode::kShiftJis: as = QStringLiteral("windows-31j"); break;
        default: {
            // The meta declaration decides a page the guess cannot place.
            const QString asRead = Cp932::decode(body, declaration);
            const QString meta = declaration.Stopped() ? QString() : metaCharset(asRead, declaration);
            if (declaration.Stopped())
                return {};
            if (meta.toLower() == QLatin1String("utf-8"))
                as = utf8Name;
            break;
        }
        }
    }
    if (as == utf8Name) {
        LoadStop::Watch decoding("utf-8");
        text = utf8WithRoomForCrLf(body, decoding);
        if (decoding.Stopped())
            return {};
    } else if (as.isEmpty() || Charsets::IsJapanese(as)) {
        if (as.isEmpty())
            as = QStringLiteral("windows-31j");  // what the converter gives
        LoadStop::Watch converting("japanese converter");
        QByteArray converted;
        modNkf32::Nkf_ConvertBytes(body, converted, nkf_option, &converting);
        if (converting.Stopped())
            return {};
        text = Cp932::decode(converted, converting);
        const bool undeclared = charset.isEmpty() && as != QLatin1String("ISO-2022-JP");
        Charsets::JapaneseEvidence evidence;
        if (undeclared && !converting.Stopped())
            evidence = Charsets::EvidenceOf(text, &converting);
        // Half-width katakana alone are pairs of bytes that Shift_JIS and EUC-JP both read
        // without fault, so the guess cannot tell them: the reading that gives nothing but
        // half-width katakana is the page's.
        if (undeclared && evidence.nonAscii && !evidence.kana && !evidence.HalfWidthOnly()) {
            const QByteArray bytes = body.endsWith('\0') ? body.chopped(1) : body;
            for (const char* other : {"windows-31j", "EUC-JP"}) {
                if (converting.Stopped())
                    break;
                QString reading = Charsets::Decode(bytes, QLatin1String(other), &converting);
                const Charsets::JapaneseEvidence seen = Charsets::EvidenceOf(reading, &converting);
                if (!converting.Stopped() && seen.HalfWidthOnly()) {
                    as = QLatin1String(other);
                    text = std::move(reading);
                    evidence = seen;
                    break;
                }
            }
        }
        // A page that declares nothing and that the guess read as Japanese although it shows
        // nothing Japanese is a western page: windows-1252, as browsers read one.
        const bool western = !converting.Stopped() && undeclared && !evidence.Japanese();
        if (western && !converting.Stopped()) {
            as = QStringLiteral("windows-1252");
            text = Charsets::Decode(body.endsWith('\0') ? body.chopped(1) : body, as, &converting);
        }
        if (converting.Stopped())
            return {};
    }
    if (readAs)
        *readAs = as;
    LoadStop::Watch lineEnds("decoded line ends");
    return toCrLf(std::move(text), lineEnds);
}

QString CHttp::Get_(const QString& url, const QString& referer, QString& location_url, QString& nkf_option,
                    bool no_voice, FileAccess files)
{
    if (!nkf_option.isEmpty())
        return Cp932::decode(m_lastBody);
    nkf_option = QStringLiteral("s");
    m_lastBody.clear();
    int size = 0;
    m_lastBody = Get_Binary(url, referer, location_url, no_voice, size, files);
    Log_AutoTest(QStringLiteral("get_url=") + url);
    if (location_url != url)
        Log_AutoTest(QStringLiteral("dl_url=") + location_url);
    return Decode_LastBody(size, nkf_option);
}

QString CHttp::Decode_LastBody(int size, const QString& nkf_option)
{
    if (m_lastBody.isEmpty())
        return {};
    const QString text = Decode_Body(m_lastBody, size, m_utf8, nkf_option, m_declared, &m_lastCharset);
    if (!text.isEmpty())
        Dump_DebugHtml(text);
    return text;
}

QString CHttp::Post(const QString& url, const QString& referer, QString& nkf_option, bool gzip)
{
    if (!nkf_option.isEmpty())
        return Cp932::decode(m_lastBody);
    nkf_option = QStringLiteral("s");
    m_lastBody.clear();
    int size = 0;
    m_lastBody = Post_Binary(url, referer, gzip, size);
    Log_AutoTest(QStringLiteral("post_url=") + url);
    return Decode_LastBody(size, nkf_option);
}
