#pragma once

#include <QString>

// Takes URLs apart and resolves links against their page. The matching follows fixed
// patterns, written out by hand below (letters of the scheme are matched without regard to
// case; "[^/]" and "[^#]" also cross line breaks, ".*" stops at LF). Dot segments are kept.
class CUrl {
public:
    // Nothing to prepare; kept so that owners set it up like the other shared helpers.
    void InitInstance() {}

    // The four parts of `url` by the pattern "([a-z]+):///?([^/]+)(/?[^#]*)(#?.*)": each output
    // is `url` with its first match replaced by one group (scheme, host, path with query,
    // fragment). A URL that does not match comes back whole in all four.
    void Get_Parts(const QString& url, QString& protocol, QString& host, QString& object,
                   QString& anchor) const;
    // Scheme, "://" (or ":///") and host followed by "/"; "" when the URL has none.
    QString Get_HomeURL(const QString& url) const;
    // `url` up to and including its last "/"; "" when it has none.
    QString Get_BaseURL(const QString& url) const;
    // `url` before its last "?", or `url` when it has none.
    QString Get_RefererURL(const QString& url) const;
    // The scheme as written (without ":"), or "".
    QString Get_Protocol(const QString& url) const;
    // `child_url` resolved against `parent_url` as browsers resolve links (UrlResolution).
    // Against a parent without a scheme: "//" and "/" follow the parent, "#" the parent
    // without its fragment, anything else the parent's folder.
    QString Get_AbsoluteURL(const QString& child_url, const QString& parent_url) const;
};
