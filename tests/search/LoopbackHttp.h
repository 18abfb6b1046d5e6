#pragma once

#include "search/SearchServices.h"

#include <QString>
#include <QStringList>

// A plain HTTP client for the fixture server (127.0.0.1 only) that the search engine can use
// where the web layer's client is not wanted: follows redirects, decodes UTF-8, Shift_JIS and
// EUC-JP by the reply's charset or a meta declaration, and records every request.
class LoopbackHttp final : public SearchHttp {
public:
    struct Request {
        QString method;
        QString url;
        QString referer;
        bool allowFile = false;
    };

    QString Get_(const QString& url, const QString& referer, QString& location_url, QString& nkf_option,
                 bool no_voice, bool allow_file) override;
    QString Post(const QString& url, const QString& referer, QString& nkf_option, bool gzip) override;
    void Set_SecretFields(const QStringList& names) override { secretFields = names; }

    QList<Request> requests;
    QStringList secretFields;
    // Addresses the client refused (other schemes or hosts).
    QStringList refused;
};
