#include "search/WebAdapters.h"

#include "search/SecretQuery.h"
#include "web/CHttp.h"

namespace {

// While a request of the search runs, the client's step-log lines show password fields as
// "***"; the filter goes again afterwards, since the client is shared.
class HiddenSecrets {
public:
    HiddenSecrets(CHttp& http, const QStringList& secrets) : m_http(http)
    {
        if (!secrets.isEmpty())
            m_http.Set_StepLogFilter([secrets](const QString& line) { return redactQuery(line, secrets); });
    }
    ~HiddenSecrets() { m_http.Set_StepLogFilter({}); }
    HiddenSecrets(const HiddenSecrets&) = delete;
    HiddenSecrets& operator=(const HiddenSecrets&) = delete;

private:
    CHttp& m_http;
};

}  // namespace

QString CHttpSearchAdapter::Get_(const QString& url, const QString& referer, QString& location_url,
                                 QString& nkf_option, bool no_voice)
{
    const HiddenSecrets hidden(m_http, m_secrets);
    return m_http.Get_(url, referer, location_url, nkf_option, no_voice, CHttp::FileAccess::NoFile);
}

QString CHttpSearchAdapter::Post(const QString& url, const QString& referer, QString& nkf_option, bool gzip)
{
    const HiddenSecrets hidden(m_http, m_secrets);
    return m_http.Post(url, referer, nkf_option, gzip);
}

QString CHttpSearchAdapter::Get_FailureText() const
{
    // A request that came back cancelled is the user's doing, not the site's.
    return m_http.Get_Failure() == CHttp::Failure::Cancelled ? QString() : m_http.Get_FailureText();
}

bool CHttpSearchAdapter::IsCancelled() const
{
    return m_http.Get_Failure() == CHttp::Failure::Cancelled;
}

bool CHttpSearchAdapter::IsUnreachable() const
{
    const CHttp::Failure failure = m_http.Get_Failure();
    return failure == CHttp::Failure::NoConnection || failure == CHttp::Failure::NoAnswer;
}
