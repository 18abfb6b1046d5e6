/*
 * Fetches pages over plain HTTP from the loopback address and hands them back as text with CRLF
 * line ends. Get_ and Post first record the request, then have splitLoopback take the address
 * apart; an address it turns down goes into refused and nothing is sent. Replies with status 200
 * pass through decodeBody, which picks the charset and calls decodeAs for the Japanese ones. A
 * failed exchange comes back as a null string, with no error thrown.
 */
#include "LoopbackHttp.h"

#include <httplib.h>

#include <unicode/ucnv.h>

#include <QUrl>

namespace {

QString decodeAs(const std::string& body, const char* charset)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(charset, &status);
    if (U_FAILURE(status))
        return QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    // Two UTF-16 units per input byte plus two spare ones: a body of 10 bytes gets room for 22
    // units. The count n returned below leaves out the terminator.
    std::u16string out(body.size() * 2 + 2, u'\0');
    const int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), body.data(),
                                    static_cast<int32_t>(body.size()), &status);
    ucnv_close(conv);
    if (U_FAILURE(status))
        return QString();
    return QString::fromUtf16(out.data(), n);
}

QString decodeBody(const httplib::Result& res)
{
    const std::string type = res->get_header_value("Content-Type");
    // The header and the first 1024 bytes of the body are searched together in lower case, so
    // "Shift_JIS" in either place is found. Without a known name the body is read as UTF-8.
    std::string probe = type + " " + res->body.substr(0, 1024);
    for (char& c : probe)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    QString text;
    if (probe.find("shift_jis") != std::string::npos || probe.find("sjis") != std::string::npos)
        text = decodeAs(res->body, "windows-31j");
    else if (probe.find("euc-jp") != std::string::npos)
        text = decodeAs(res->body, "EUC-JP");
    else
        text = QString::fromUtf8(res->body.data(), static_cast<qsizetype>(res->body.size()));
    // CRLF must shrink to LF first, or its CR would count as a line end of its own. "a\r\nb\rc"
    // becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

bool splitLoopback(const QString& address, std::string& host, int& port, std::string& target)
{
    const QUrl url(address);
    if (url.scheme() != QLatin1String("http") || url.host() != QLatin1String("127.0.0.1"))
        return false;
    host = "127.0.0.1";
    port = url.port(80);
    target = url.path(QUrl::FullyEncoded).toStdString();
    if (target.empty())
        target = "/";
    if (url.hasQuery())
        target += "?" + url.query(QUrl::FullyEncoded).toStdString();
    return true;
}

}  // namespace

QString LoopbackHttp::Get_(const QString& url, const QString& referer, QString& location_url, QString& nkf_option,
                           bool /*no_voice*/, bool allow_file)
{
    requests.append({QStringLiteral("GET"), url, referer, allow_file});
    nkf_option = QStringLiteral("s");
    location_url.clear();
    QString current = url;
    for (int hop = 0; hop < 10; ++hop) {
        std::string host;
        std::string target;
        int port = 0;
        if (!splitLoopback(current, host, port, target)) {
            refused.append(current);
            return QString();
        }
        httplib::Client client(host, port);
        httplib::Headers headers;
        if (!referer.isEmpty())
            headers.emplace("Referer", referer.toStdString());
        auto res = client.Get(target, headers);
        if (!res)
            return QString();
        if (res->status >= 300 && res->status < 400 && res->has_header("Location")) {
            // A relative Location is resolved against the address just asked. The next round puts
            // the outcome through splitLoopback again, so a redirect to another host is refused
            // too.
            current = QUrl(current).resolved(QUrl(QString::fromStdString(res->get_header_value("Location")))).toString();
            continue;
        }
        // Set before the status check, so the caller learns the final address even of an error
        // reply.
        location_url = current;
        if (res->status != 200)
            return QString();
        return decodeBody(res);
    }
    return QString();
}

QString LoopbackHttp::Post(const QString& url, const QString& referer, QString& nkf_option, bool /*gzip*/)
{
    requests.append({QStringLiteral("POST"), url, referer, false});
    nkf_option = QStringLiteral("s");
    // What follows the first question mark becomes the form body: "/post?q=x" sends "q=x" to
    // "/post".
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    const QString address = q < 0 ? url : url.left(q);
    const std::string body = q < 0 ? std::string() : url.mid(q + 1).toStdString();
    std::string host;
    std::string target;
    int port = 0;
    if (!splitLoopback(address, host, port, target)) {
        refused.append(url);
        return QString();
    }
    httplib::Client client(host, port);
    auto res = client.Post(target, body, "application/x-www-form-urlencoded");
    if (!res || res->status != 200)
        return QString();
    return decodeBody(res);
}
