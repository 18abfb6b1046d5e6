#include "search/WebAdapters.h"

#include "web/CHttp.h"

QString CHttpSearchAdapter::Get_(const QString& url, const QString& referer, QString& location_url,
                                 QString& nkf_option, bool no_voice, bool allow_file)
{
    return m_http.Get_(url, referer, location_url, nkf_option, no_voice,
                       allow_file ? CHttp::FileAccess::AllowFile : CHttp::FileAccess::NoFile);
}

QString CHttpSearchAdapter::Post(const QString& url, const QString& referer, QString& nkf_option, bool gzip)
{
    return m_http.Post(url, referer, nkf_option, gzip);
}
