/*
 * Sits between the search and a real client: Get_ and Post append an entry to requests before they
 * forward the call, so requests that fail are listed too, in the order they were asked. The
 * remaining calls are forwarded, with the secret field names also kept in secretFields. Results,
 * output parameters and state come unchanged from the inner client.
 */
#pragma once

#include "search/SearchServices.h"

#include <QList>
#include <QString>
#include <QStringList>

// Passes every request on to the real client and records it, so tests can tell what a search
// asked for.
class RecordingHttp final : public SearchHttp {
public:
    struct Request {
        QString method;
        QString url;
        QString referer;
    };

    explicit RecordingHttp(SearchHttp& inner) : m_inner(inner) {}

    QString Get_(const QString& url, const QString& referer, QString& location_url, QString& nkf_option,
                 bool no_voice) override
    {
        requests.append({QStringLiteral("GET"), url, referer});
        return m_inner.Get_(url, referer, location_url, nkf_option, no_voice);
    }
    QString Post(const QString& url, const QString& referer, QString& nkf_option, bool gzip) override
    {
        requests.append({QStringLiteral("POST"), url, referer});
        return m_inner.Post(url, referer, nkf_option, gzip);
    }
    void Set_SecretFields(const QStringList& names) override
    {
        secretFields = names;
        m_inner.Set_SecretFields(names);
    }

    QString Get_FailureText() const override { return m_inner.Get_FailureText(); }
    bool IsCancelled() const override { return m_inner.IsCancelled(); }
    bool IsUnreachable() const override { return m_inner.IsUnreachable(); }

    QList<Request> requests;
    QStringList secretFields;

private:
    // Held by reference and not owned, so the inner client has to outlive this object.
    SearchHttp& m_inner;
};
