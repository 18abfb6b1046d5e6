#include "search/WebAdapters.h"

#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "search/SecretQuery.h"
#include "web/CHttp.h"

namespace {

// While a request carries a password, the client's own step-log lines are held back and
// written here with the password replaced.
class HeldStepLog {
public:
    explicit HeldStepLog(bool hold) : m_log(hold ? GlobalDef::g_DebugLog : nullptr)
    {
        if (m_log)
            GlobalDef::g_DebugLog = nullptr;
    }
    ~HeldStepLog()
    {
        if (m_log)
            GlobalDef::g_DebugLog = m_log;
    }
    void write(const QString& line) const
    {
        if (m_log)
            m_log->AutoTest(line);
    }
    bool held() const { return m_log != nullptr; }

private:
    DebugLog* m_log;
};

}  // namespace

QString CHttpSearchAdapter::Get_(const QString& url, const QString& referer, QString& location_url,
                                 QString& nkf_option, bool no_voice, bool allow_file)
{
    const QString shown = redactQuery(url, m_secrets);
    QString text;
    {
        HeldStepLog log(shown != url);
        text = m_http.Get_(url, referer, location_url, nkf_option, no_voice,
                           allow_file ? CHttp::FileAccess::AllowFile : CHttp::FileAccess::NoFile);
        if (log.held()) {
            log.write(QStringLiteral("get_url=") + shown);
            if (location_url != url)
                log.write(QStringLiteral("dl_url=") + redactQuery(location_url, m_secrets));
        }
    }
    return text;
}

QString CHttpSearchAdapter::Post(const QString& url, const QString& referer, QString& nkf_option, bool gzip)
{
    const QString shown = redactQuery(url, m_secrets);
    HeldStepLog log(shown != url);
    const QString text = m_http.Post(url, referer, nkf_option, gzip);
    log.write(QStringLiteral("post_url=") + shown);
    return text;
}
