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
// fails. Characters outside ASCII, blanks and control characters are percent-encoded before
// the request: in the path as UTF-8, as browsers do; in the query in the charset of the page or
// module that made the address (Set_QueryCharset). A "file:" referer is never sent, and a
// referer loses its query.
//
// Results: an empty array or "" means that nothing could be fetched. A body larger than
// Body_Limit() (64 MB, counted after a compressed body is unpacked) is a failure. A read that
// stops early (time-out, cancel) gives what had arrived. Every request has an overall deadline
// besides the time-outs, so a server that trickles bytes cannot hold it; Get_Failure says what
// went wrong with the last request.
//
// Compression: GET asks for gzip, deflate and br; POST asks for gzip and deflate only when the
// caller says so. Whatever a server sends compressed is unpacked.
class CHttp {
public:
    enum class FileAccess { NoFile, AllowFile };

    // What became of the last request.
    enum class Failure {
        None,         // fetched (or nothing asked of the network: a file, a refused address)
        NoConnection, // the site could not be reached
        NoAnswer,     // no answer in time: a time-out or the overall deadline
        HttpError,    // the site answered 400 or above (Get_LastStatus)
        Cancelled,    // cancel() stopped it
        TooLarge,     // the body passed Body_Limit()
        Broken,       // the transfer broke off
    };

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
    // Ends every request that is running in any instance (the user pressed Esc or left).
    static void Cancel_All();
    // Whether any instance is in a request.
    static bool Is_AnyRunning();
    Failure Get_Failure() const { return m_failure; }
    // The HTTP status of the last request's final answer; 0 when none came.
    int Get_LastStatus() const { return m_lastStatus; }
    // What went wrong with the last request, spoken in the interface language; "" when
    // nothing did.
    QString Get_FailureText() const;
    static QString FailureText(Failure failure, int status);
    // The overall deadline of each request in milliseconds (0 = none); InitInstance sets it
    // from the time-outs.
    void Set_Deadline(int ms) { m_deadline = ms; }
    int Get_Deadline() const { return m_deadline; }
    // POST of the query part of `url` as a form body (CP932); `gzip` asks for a compressed reply
    // ("Accept-Encoding: gzip, deflate"), which is unpacked like any other.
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
    // `text` (an address) with every character outside printable ASCII percent-encoded: in the
    // query (after the first "?") as bytes of `queryCharset` (an ICU name; "" is CP932), in
    // the rest as UTF-8.
    static QString Encode_UnsafeChars(const QString& text, const QString& queryCharset = QString());
    // Turns a body into text. A byte order mark wins over every declaration. A charset the
    // reply (`declared`, or `utf8` for a Content-Type naming UTF-8) or a meta element declares
    // is honoured when ICU knows it; an undeclared page whose bytes are well-formed UTF-8 is
    // UTF-8; a declared Japanese charset and any other undeclared page are decided by the bytes:
    // UTF-8 when the bytes look like it, else JIS, EUC-JP or Shift_JIS through the converter,
    // and windows-1252 for an undeclared page that reads as nothing Japanese. Zero bytes among the
    // first `size` become 0x14; line ends become CR LF. The converter may append a zero byte.
    // `readAs` receives the ICU name of the charset the body was read in. During a page load,
    // every pass over the body looks at the load's stop (LoadStop); a stopped decoding gives "".
    static QString Decode_Body(QByteArray& body, int size, bool utf8, const QString& nkf_option,
                               const QString& declared = QString(), QString* readAs = nullptr);
    // The charset of the following requests' queries (an ICU name, see Encode_UnsafeChars):
    // the browser sets the page's, the search its module's. "" is CP932.
    void Set_QueryCharset(const QString& charset) { m_queryCharset = charset; }
    QString Get_QueryCharset() const { return m_queryCharset; }
    // The charset the last body read by Get_ or Post was read in (an ICU name).
    QString Get_LastCharset() const { return m_lastCharset; }
    // Lets go of the last body: a caller that has its text and will not read it again frees
    // the page's bytes before it works on the text (a re-read then gives "").
    void Release_LastBody() { m_lastBody = QByteArray(); }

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
    // The steps of Request, in their order.
    struct RequestParts;
    struct TransferEnd;
    // The address checked and handed to libcurl, the line opened; false when either fails.
    bool Prepare_Address(Verb verb, const QString& url, RequestParts& request);
    void Set_Options(Transfer& t, Verb verb, const QString& referer, bool gzip, RequestParts& request);
    // Runs the transfer to its end, a time-out, the deadline, a cancel or the body limit,
    // letting the event loop run and reporting progress.
    TransferEnd Run_Transfer(Transfer& t, Verb verb, bool no_voice);
    // What became of the request: the failure, the status, the final address and the charset.
    void Finish_Request(const Transfer& t, Verb verb, const TransferEnd& end, const QString& url,
                        QString* location_url, int* status);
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
    int m_deadline = 0;
    Failure m_failure = Failure::None;
    int m_lastStatus = 0;
    qint64 m_total = 0;
    qint64 m_received = 0;
    bool m_downloading = false;
    bool m_cancel = false;
    QByteArray m_lastBody;
    bool m_utf8 = false;
    QString m_declared;  // the charset of the last reply's Content-Type
    QString m_queryCharset;
    QString m_lastCharset;
};
