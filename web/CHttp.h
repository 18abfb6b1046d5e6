#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The program's one way to fetch from the web. A call performs one whole request on the
// interface thread and lets the event loop run while it waits and reads (at least after every
// 10240 bytes and at most about every 20 ms), so keys, timers and a cancel keep working. One
// request at a time per instance; every request of the run shares one in-memory cookie jar.
//
// Addresses: http and https (also written "shttp"); "file:" only when the caller says the
// address came from the user or a module file (FileAccess::AllowFile); every other scheme
// fails. Characters outside ASCII, blanks and control characters are percent-encoded in CP932
// before the request. A "file:" referer is never sent, and a referer loses its query.
//
// Results: an empty array or "" means that nothing could be fetched. A body larger than
// Body_Limit() (64 MB) is a failure. A read that stops early (time-out, cancel) gives what had
// arrived.
class CHttp {
public:
    enum class FileAccess { NoFile, AllowFile };

    // The parts of a URL as the client splits it.
    struct UrlParts {
        QString scheme;    // lower case
        QString host;
        QString path;      // from the first "/" after the host
        QString query;     // without "?"
        QString fragment;  // from "#" on
        int port = 0;
        bool explicitPort = false;
    };

    CHttp();
    ~CHttp();
    CHttp(const CHttp&) = delete;
    CHttp& operator=(const CHttp&) = delete;

    // Keeps the settings for the following requests; proxy "" uses the system's configuration
    // (the environment), otherwise "host:port". Time-outs in milliseconds (0 = none). Returns 0.
    int InitInstance(const QString& useragent, const QString& proxy, int con_tout, int recv_tout, int send_tout);

    // GET; `location_url` receives the final URL after redirects plus the fragment of `url`,
    // `size` the number of bytes received (0 for a file). Progress is spoken unless `no_voice`.
    QByteArray Get_Binary(const QString& url, const QString& referer, QString& location_url, bool no_voice,
                          int& size, FileAccess files = FileAccess::NoFile);
    // GET decoded to text with CR LF line ends (see Decode_Body). With `nkf_option` not "" no
    // request is made: the last body comes back read as CP932. Otherwise `nkf_option` becomes
    // "s". Writes "get_url=" (and "dl_url=" after a redirect) to autotest.log.
    QString Get_(const QString& url, const QString& referer, QString& location_url, QString& nkf_option,
                 bool no_voice, FileAccess files = FileAccess::NoFile);
    // Ends the running request; its reading stops with what has arrived.
    void cancel();
    // POST of the query part of `url` as a form body (CP932); `gzip` asks for a compressed reply,
    // which is handed on as it comes.
    QByteArray Post_Binary(const QString& url, const QString& referer, bool gzip, int& size);
    // POST decoded like Get_; writes "post_url=" to autotest.log.
    QString Post(const QString& url, const QString& referer, QString& nkf_option, bool gzip);
    // received / Content-Length of the running request; 0 without one.
    float Get_Progress() const;
    // GET that returns only the status (404 also for a 200 whose Title header says "404 ...");
    // 0 when nothing came back. A file gives 200 when it exists.
    int Get_StatusCode(const QString& url, const QString& referer, FileAccess files = FileAccess::NoFile);
    bool IsDownloading() const { return m_downloading; }

    // Splits a URL the way the requests do ("&amp;" read as "&"). False when the port is not a
    // number; with `keepQuery` false the query stays on the path.
    static bool Split_URL(const QString& url, bool keepQuery, UrlParts& parts);
    // `text` with every character outside printable ASCII percent-encoded as CP932 bytes.
    static QString Encode_UnsafeChars(const QString& text);
    // Turns a body into text: UTF-8 when the reply or a meta declaration says so or the bytes
    // look like it, else JIS, EUC-JP or Shift_JIS through the converter; zero bytes among the
    // first `size` become 0x14; line ends become CR LF. The converter may append a zero byte.
    static QString Decode_Body(QByteArray& body, int size, bool utf8, const QString& nkf_option);

    // Rewrites each "autotest.log" line before it is written; the search hides the values of
    // password fields this way. An empty filter writes the lines as they are.
    using StepLogFilter = std::function<QString(const QString& line)>;
    void Set_StepLogFilter(StepLogFilter filter) { m_stepLogFilter = std::move(filter); }

    static qint64 Body_Limit();
    // Tests lower the limit to keep an endless body short; 0 restores 64 MB.
    static void Set_BodyLimitForTests(qint64 bytes);

private:
    struct Transfer;
    enum class Verb { Get, Post, Status };

    QByteArray Request(Verb verb, const QString& url, const QString& referer, bool no_voice, bool gzip,
                       int& size, QString* location_url, int* status);
    bool Open_Internet();
    void Close_Internet();
    QString Decode_LastBody(int size, const QString& nkf_option);
    void Dump_DebugHtml(const QString& text) const;
    void Log_AutoTest(const QString& line) const;

    StepLogFilter m_stepLogFilter;
    QString m_useragent;
    QString m_proxy;
    int m_conTimeout = 0;
    int m_recvTimeout = 0;
    int m_sendTimeout = 0;
    qint64 m_total = 0;
    qint64 m_received = 0;
    bool m_downloading = false;
    bool m_cancel = false;
    QByteArray m_lastBody;
    bool m_utf8 = false;
};
