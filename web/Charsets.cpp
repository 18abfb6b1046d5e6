#include "web/Charsets.h"

#include "core/ChunkedText.h"
#include "core/Cp932.h"

#include <unicode/ucnv.h>

#include <memory>

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open(const QString& name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name.toLatin1().constData(), &status));
    if (U_FAILURE(status))
        return nullptr;
    return c;
}

bool isAsciiBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
           || c == QLatin1Char('\f');
}

// The value after "charset" in a content text ("text/html; charset=utf-8"), as browsers
// take it: blanks around "=", a quoted value up to its quote, else up to a blank or ";".
QString charsetParameter(QStringView text)
{
    for (qsizetype at = text.indexOf(u"charset", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"charset", at + 1, Qt::CaseInsensitive)) {
        qsizetype p = at + 7;
        while (p < text.size() && isAsciiBlank(text.at(p)))
            ++p;
        if (p >= text.size() || text.at(p) != QLatin1Char('='))
            continue;
        ++p;
        while (p < text.size() && isAsciiBlank(text.at(p)))
            ++p;
        if (p < text.size() && (text.at(p) == QLatin1Char('"') || text.at(p) == QLatin1Char('\''))) {
            const QChar quote = text.at(p);
            const qsizetype end = text.indexOf(quote, p + 1);
            return end < 0 ? QString() : text.mid(p + 1, end - p - 1).trimmed().toString();
        }
        qsizetype end = p;
        while (end < text.size() && !isAsciiBlank(text.at(end)) && text.at(end) != QLatin1Char(';'))
            ++end;
        return text.mid(p, end - p).toString();
    }
    return {};
}

}  // namespace

namespace Charsets {

QString Canonical(const QString& label)
{
    const QString l = label.trimmed().toLower();
    if (l.isEmpty())
        return {};
    if (l == QLatin1String("iso-8859-1") || l == QLatin1String("latin1") || l == QLatin1String("iso8859-1")
        || l == QLatin1String("l1") || l == QLatin1String("us-ascii") || l == QLatin1String("ascii")
        || l == QLatin1String("iso_8859-1") || l == QLatin1String("cp819"))
        return Canonical(QStringLiteral("windows-1252"));
    // ICU matches labels loosely (case, "-" and "_" ignored) and knows the usual aliases.
    const Converter c = open(l);
    if (!c)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const char* name = ucnv_getName(c.get(), &status);
    return U_SUCCESS(status) && name ? QString::fromLatin1(name) : QString();
}

bool IsJapanese(const QString& canonical)
{
    const QString c = canonical.toLower();
    return c.contains(QLatin1String("jis")) || c.contains(QLatin1String("euc-jp")) || c.contains(QLatin1String("eucjp"))
           || c.contains(QLatin1String("2022-jp")) || c.contains(QLatin1String("31j")) || c == QLatin1String("ibm-943_p15a-2003")
           || c.contains(QLatin1String("ibm-33722")) || c.contains(QLatin1String("ibm-943"))
           || (c.contains(QLatin1String("2022")) && c.contains(QLatin1String("locale=ja")));
}

bool ReadsAsJapanese(QStringView text, LoadStop::Watch* stop)
{
    bool nonAscii = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (stop && stop->At(i))
            return false;
        const char16_t u = text[i].unicode();
        if (u < 0x80)
            continue;
        nonAscii = true;
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0xFF01 && u <= 0xFF5E))
            return true;
    }
    return !nonAscii;
}

QByteArray Encode(const QString& text, const QString& charset)
{
    Converter c = charset.isEmpty() ? nullptr : open(charset);
    if (!c)
        return Cp932::encode(text);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    status = U_ZERO_ERROR;
    const auto* src = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    QByteArray out(length * 4 + 16, Qt::Uninitialized);
    const int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), src, length, &status);
    if (U_FAILURE(status))
        return Cp932::encode(text);
    out.truncate(n);
    return out;
}

QString Decode(const QByteArray& bytes, const QString& charset, LoadStop::Watch* stop)
{
    const auto asCp932 = [&] { return stop ? Cp932::decode(bytes, *stop) : Cp932::decode(bytes); };
    Converter c = open(charset);
    if (!c)
        return asCp932();
    bool failed = false;
    QString out = ChunkedText::ToUnicode(c.get(), bytes, stop, &failed);
    return failed ? asCp932() : out;
}

QString MetaDeclaration(QStringView text)
{
    qsizetype searchFrom = 0;
    for (;;) {
        const qsizetype at = text.indexOf(u"<meta", searchFrom, Qt::CaseInsensitive);
        if (at < 0)
            return {};
        // The element ends at the first ">"; the next search starts there, so that no text
        // is read twice however many "<meta" a page holds.
        qsizetype end = text.indexOf(QLatin1Char('>'), at + 5);
        if (end < 0)
            end = text.size();
        searchFrom = end;
        if (at + 5 < text.size() && !isAsciiBlank(text.at(at + 5)) && text.at(at + 5) != QLatin1Char('/'))
            continue;
        const QStringView tag = text.mid(at + 5, end - at - 5);
        QString charset, httpEquiv, content;
        bool hasContent = false;
        for (qsizetype p = 0; p < tag.size();) {
            while (p < tag.size() && (isAsciiBlank(tag.at(p)) || tag.at(p) == QLatin1Char('/')))
                ++p;
            const qsizetype nameBegin = p;
            while (p < tag.size() && !isAsciiBlank(tag.at(p)) && tag.at(p) != QLatin1Char('=')
                   && tag.at(p) != QLatin1Char('/'))
                ++p;
            const QString name = tag.mid(nameBegin, p - nameBegin).toString().toLower();
            while (p < tag.size() && isAsciiBlank(tag.at(p)))
                ++p;
            QString value;
            if (p < tag.size() && tag.at(p) == QLatin1Char('=')) {
                ++p;
                while (p < tag.size() && isAsciiBlank(tag.at(p)))
                    ++p;
                if (p < tag.size() && (tag.at(p) == QLatin1Char('"') || tag.at(p) == QLatin1Char('\''))) {
                    const QChar quote = tag.at(p);
                    qsizetype close = tag.indexOf(quote, p + 1);
                    if (close < 0)
                        close = tag.size();
                    value = tag.mid(p + 1, close - p - 1).toString();
                    p = close + 1;
                } else {
                    const qsizetype valueBegin = p;
                    while (p < tag.size() && !isAsciiBlank(tag.at(p)))
                        ++p;
                    value = tag.mid(valueBegin, p - valueBegin).toString();
                }
            }
            if (name.isEmpty() && p == nameBegin)
                ++p;  // a lone "=" or quote
            else if (name == QLatin1String("charset") && charset.isNull())
                charset = value.trimmed();
            else if (name == QLatin1String("http-equiv") && httpEquiv.isNull())
                httpEquiv = value.trimmed();
            else if (name == QLatin1String("content") && !hasContent)
                content = value, hasContent = true;
        }
        if (!charset.isEmpty())
            return charset;
        if (httpEquiv.compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0 && hasContent) {
            const QString fromContent = charsetParameter(content);
            if (!fromContent.isEmpty())
                return fromContent;
        }
    }
}

QString MetaDeclarationInBytes(QByteArrayView bytes, LoadStop::Watch* stop)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    const qsizetype n = bytes.size();
    for (qsizetype from = 0;;) {
        // "<meta" in any case; no other Latin-1 character folds to one of its letters.
        qsizetype at = bytes.indexOf('<', from);
        while (at >= 0 && !(at + 5 <= n && lower(bytes[at + 1]) == 'm' && lower(bytes[at + 2]) == 'e'
                            && lower(bytes[at + 3]) == 't' && lower(bytes[at + 4]) == 'a')) {
            if (stop && stop->At(at))
                return {};
            at = bytes.indexOf('<', at + 1);
        }
        if (at < 0)
            return {};
        qsizetype end = bytes.indexOf('>', at + 5);
        if (end < 0)
            end = n;
        // Each element is read on its own, as the whole text would be read up to its ">".
        const QString charset = MetaDeclaration(QString::fromLatin1(bytes.sliced(at, end - at)));
        if (!charset.isEmpty())
            return charset;
        from = end;
    }
}

QString ContentTypeCharset(QStringView contentType)
{
    return charsetParameter(contentType);
}

}  // namespace Charsets
