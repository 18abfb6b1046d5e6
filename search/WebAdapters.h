/*
 * Lets the search engine use the web layer's HTTP client, character-reference decoder and tag
 * scanner through its own interfaces. Each adapter holds a reference to an object it does not own,
 * so that object must outlive the adapter, and its state is shared with whoever else uses it.
 */
#pragma once

#include "search/SearchServices.h"

class CHttp;
class CCharRef;
class CHtmlTag2;

// The web layer's shared objects as the search engine sees them.
class CHttpSearchAdapter final : public SearchHttp {
public:
    explicit CHttpSearchAdapter(CHttp& http) : m_http(http) {}
    QString Get_(const QString& url, const QString& referer, QString& location_url, QString& nkf_option,
                 bool no_voice) override;
    QString Post(const QString& url, const QString& referer, QString& nkf_option, bool gzip) override;
    // Each call replaces the whole list; names from an earlier call are not kept.
    void Set_SecretFields(const QStringList& names) override { m_secrets = names; }
    QString Get_FailureText() const override;
    bool IsCancelled() const override;
    bool IsUnreachable() const override;

private:
    CHttp& m_http;
    QStringList m_secrets;
};

class CCharRefSearchAdapter final : public SearchCharRef {
public:
    explicit CCharRefSearchAdapter(CCharRef& chref) : m_chref(chref) {}
    QString decode(const QString& text) override;
    QString decodeAttribute(const QString& text) override;
    QString decodeForMarkup(const QString& text) override;

private:
    CCharRef& m_chref;
};

// Two adapters over the same scanner share one scan: Initialize through one changes what the
// other's indices refer to.
class CHtmlTag2SearchAdapter final : public SearchTagScanner {
public:
    explicit CHtmlTag2SearchAdapter(CHtmlTag2& tag) : m_tag(tag) {}
    int Initialize(const QString& tag_name, const QString& text) override;
    QString Get_Arg(int idx, const QString& arg_name, bool& no_arg) override;
    bool Exist_Arg(int idx, const QString& arg_name) override;
    QString Get_Text(int idx, bool no_tag) override;

private:
    CHtmlTag2& m_tag;
};
