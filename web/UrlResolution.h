#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Addresses resolved as browsers resolve them: RFC 3986 reference resolution with the WHATWG
// URL standard's reading of web addresses (blanks and line breaks around an address and tabs
// and line breaks inside it are no part of it; for http, https, ftp, ws, wss and file a
// backslash is a slash, any number of slashes may follow the scheme, a scheme the same as the
// base's without slashes is a relative reference, an address with a host has at least the
// path "/", the scheme and the host are written in lower case and the scheme's default port is
// left out). Hosts are otherwise taken as written, and characters are not percent-encoded here:
// the HTTP client encodes them when it sends the request.
namespace UrlResolution {

// `url` without the C0 controls and spaces at its ends and without tabs and line breaks.
QString StripBlanks(QStringView url);

// Whether `url` begins with a scheme ("[A-Za-z][A-Za-z0-9+.-]*:").
bool HasScheme(QStringView url);

// `ref` resolved against `base`. False (and `resolved` untouched) when `base` has no scheme
// and `ref` has none either: there is nothing to resolve against.
bool Resolve(const QString& base, const QString& ref, QString& resolved);

// A base address read once (its blanks, parts, dot segments and host), against which the links
// of a page are resolved: each in time linear in the link and its result, however long the
// base is, and a result longer than asked for is refused before it is written.
class PreparedBase {
public:
    explicit PreparedBase(const QString& base);
    enum class Outcome { Resolved, NoBase, TooLong };
    // `ref` resolved as Resolve(base, ref, …) resolves it. NoBase when Resolve gives false,
    // TooLong when the result would have more than `maxLength` characters; `resolved` is set
    // only for Resolved.
    Outcome Resolve(const QString& ref, qsizetype maxLength, QString& resolved) const;

private:
    QString m_scheme;
    bool m_hasAuthority = false;
    QString m_authority;
    QString m_path;  // without dot segments
    bool m_hasQuery = false;
    QString m_query;
    QString m_folder;  // the path up to its last "/", where relative links go
    QString m_head;  // scheme, ":" and, with an authority, "//" and the authority as written out
    // For a path that starts with "/": where each leading part of its folder ends, after its
    // "/" (the first entry is 1, the root alone).
    std::vector<qsizetype> m_folderEnds;
};

// An absolute address in the form Resolve gives it ("http://Host?q" is "http://host/?q");
// any other text stripped of its blanks only.
QString Normalize(const QString& url);

}  // namespace UrlResolution
