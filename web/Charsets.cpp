/*
 * Turns declared charset labels into ICU converter names, converts text to and from page bytes,
 * and gathers the signs by which a page's charset is chosen. A declaration is found first, by
 * MetaDeclaration, its byte version or ContentTypeCharset; Canonical then maps the label to a
 * name. Encode and Decode open a fresh converter on every call and fall back to CP932 when none
 * opens or the conversion fails. EvidenceOf and IsValidUtf8 judge content instead of labels. No
 * state is kept between calls, and the long scans can be cut short through a LoadStop::Watch.
 */
#include "web/Charsets.h"

#include "core/ChunkedText.h"
#include "core/Cp932.h"

#include <unicode/ucnv.h>

#include <initializer_list>
#include <memory>

namespace {

// Lets unique_ptr release ICU's C handle, so every early return in the functions below closes its
// converter.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open(const QString& name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name.toLatin1().constData(), &status));
    // U_FAILURE is false for ICU's warnings, such as an ambiguous alias, so those still give a
    // usable converter.
    if (U_FAILURE(status))
        return nullptr;
    return c;
}

// Exactly the blanks HTML allows between attributes. QChar::isSpace would also accept Unicode
// spaces such as U+00A0 and split values there.
bool isAsciiBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
           || c == QLatin1Char('\f');
}

// The value after "charset" in a content text ("text/html; charset=utf-8"), as browsers
// take it: blanks around "=", a quoted value up to its quote, else up to a blank or ";".
QString charsetParameter(QStringView text)
{
    // The word may occur without being the parameter, so a hit not followed by "=" only moves the
    // search on by one character.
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
        // An opening quote that is never closed makes the whole value void: the result is "", and
        // no later "charset" is tried.
        if (p < text.size() && (text.at(p) == QLatin1Char('"') || text.at(p) == QLatin1Char('\''))) {
            const QChar quote = text.at(p);
            const qsizetype end = text.indexOf(quote, p + 1);
            return end < 0 ? QString() : text.mid(p + 1, end - p - 1).trimmed().toString();
        }
        // In "text/html; charset=utf-8; x" the word is at 11, "=" at 18 and the value runs from 19
        // to 24, where ";" ends it: "utf-8".
        qsizetype end = p;
        while (end < text.size() && !isAsciiBlank(text.at(end)) && text.at(end) != QLatin1Char(';'))
            ++end;
        return text.mid(p, end - p).toString();
    }
    return {};
}

}  // namespace

namespace Charsets {

// Looks the label up in the table first, because ICU would accept "latin1" or "gb2312" itself and
// give the narrower converter. A label found there is replaced by its wider encoding and the
// function calls itself once more; no encoding name in the table is also one of its labels, so the
// recursion ends after one step. Keep that true when adding rows, or it will not end.
QString Canonical(const QString& label)
{
    // The table comparison is exact, so its labels must be written in lower case.
    const QString l = label.trimmed().toLower();
    if (l.isEmpty())
        return {};
    // Browsers read these labels as the wider encodings that contain them (the label table of
    // the WHATWG Encoding standard): pages labelled with the narrow ones use the wider ones'
    // characters all the time.
    static const struct {
        const char* encoding;
        std::initializer_list<const char*> labels;
    } kWider[] = {
        {"windows-1252", {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
                          "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
                          "us-ascii", "x-cp1252"}},
        {"windows-1254", {"csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9",
                          "iso_8859-9:1989", "l5", "latin5", "x-cp1254"}},
        {"windows-874", {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620"}},
        {"gb18030", {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk",
                     "iso-ir-58", "x-gbk"}},
        {"Big5-HKSCS", {"big5", "cn-big5", "csbig5", "x-x-big5"}},
        {"windows-949", {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987",
                         "ks_c_5601-1989", "ksc5601", "ksc_5601"}},
    };
    for (const auto& wider : kWider)
        for (const char* name : wider.labels)
            if (l == QLatin1String(name))
                return Canonical(QLatin1String(wider.encoding));
    // ICU matches labels loosely (case, "-" and "_" ignored) and knows the usual aliases.
    const Converter c = open(l);
    if (!c)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // The name belongs to the converter; it is copied into a QString before `c` closes it.
    const char* name = ucnv_getName(c.get(), &status);
    return U_SUCCESS(status) && name ? QString::fromLatin1(name) : QString();
}

// Works by substring because ICU names carry suffixes. For ISO-2022-JP, ICU's name has the form
// "ISO_2022,locale=ja,version=0", which only the last test catches; the locale part keeps the
// Chinese and Korean variants out.
bool IsJapanese(const QString& canonical)
{
    const QString c = canonical.toLower();
    return c.contains(QLatin1String("jis")) || c.contains(QLatin1String("euc-jp")) || c.contains(QLatin1String("eucjp"))
           || c.contains(QLatin1String("2022-jp")) || c.contains(QLatin1String("31j")) || c == QLatin1String("ibm-943_p15a-2003")
           || c.contains(QLatin1String("ibm-33722")) || c.contains(QLatin1String("ibm-943"))
           || (c.contains(QLatin1String("2022")) && c.contains(QLatin1String("locale=ja")));
}

// Counts in one pass over UTF-16 units. A run of kanji or half-width katakana grows until any
// other character ends it, and only then is its length credited. When stopped, the counts so far
// are returned with the open run left out.
JapaneseEvidence EvidenceOf(QStringView text, LoadStop::Watch* stop)
{
    JapaneseEvidence e;
    qsizetype run = 0;
    // A run of one goes to `alone`, a longer one to `inRuns`. For two kanji, "a" and one kanji the
    // result is inRuns 2 and alone 1, which Japanese() accepts as 2 > 1. With no run open it adds
    // 0.
    const auto endRun = [&] {
        (run >= 2 ? e.inRuns : e.alone) += run;
        run = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (stop && stop->At(i))
            return e;
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            endRun();
            continue;
        }
        e.nonAscii = true;
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0xFF01 && u <= 0xFF5E)) {
            e.kana = true;
            endRun();
        } else if (u == 0xFFFD) {
            e.replacement = true;
            endRun();
            // A replacement character also counts as alone, so it weighs against the runs besides
            // setting its own flag.
            ++e.alone;
        } else if ((u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)) {
            // Kanji and half-width katakana extend the same run, so a mixture of the two still
            // counts as one.
            ++run;
        } else if (u >= 0xFF61 && u <= 0xFF9F) {
            ++run;
            ++e.halfWidth;
        } else {
            endRun();
            ++e.alone;
        }
    }
    // Text that ends inside a run has no following character to close it; without this call its
    // last run would be lost.
    endRun();
    return e;
}

bool JapaneseEvidence::Japanese() const
{
    // Kanji and half-width katakana are what a western page read as Shift_JIS turns into, one
    // accented letter at a time between ASCII letters; Japanese text has them in runs.
    return !nonAscii || kana || (!replacement && inRuns > alone);
}

// A single half-width katakana lands in `alone` and fails here; the equality then excludes any run
// holding kanji.
bool JapaneseEvidence::HalfWidthOnly() const
{
    return nonAscii && !kana && !replacement && alone == 0 && halfWidth == inRuns;
}

bool ReadsAsJapanese(QStringView text, LoadStop::Watch* stop)
{
    return EvidenceOf(text, stop).Japanese();
}

// Walks from lead byte to lead byte. The lead fixes the length and, for four special leads, a
// narrower range for the second byte; the remaining bytes need only lie in 0x80 to 0xBF. For E3 81
// 82 the length is 3, both followers fit, and the walk moves on by 3.
bool IsValidUtf8(QByteArrayView bytes, LoadStop::Watch* stop, bool* nonAscii)
{
    if (nonAscii)
        *nonAscii = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (stop && stop->At(i))
            return false;
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The shortest form only, no surrogates, nothing past U+10FFFF.
        int length;
        // Narrowing the second byte is enough for all the limits: after E0 or F0 a low one would
        // be an overlong form, after ED a high one a surrogate, after F4 a high one past U+10FFFF.
        // C0, C1 and F5 upwards are refused as leads.
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (nonAscii)
            *nonAscii = true;
        // The length test must come first, as it keeps the reads of the following bytes inside the
        // buffer. A sequence cut off at the end makes the bytes invalid.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += length;
    }
    return true;
}

QByteArray Encode(const QString& text, const QString& charset)
{
    Converter c = charset.isEmpty() ? nullptr : open(charset);
    if (!c)
        return Cp932::encode(text);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    // ICU calls do nothing when handed a failed status, so a converter that refuses the one-byte
    // "?" must not block the conversion below.
    status = U_ZERO_ERROR;
    const auto* src = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    // Four bytes for each UTF-16 unit, plus some room for shift sequences. Should it still be too
    // small, ICU reports a failure and the text goes out as CP932.
    QByteArray out(length * 4 + 16, Qt::Uninitialized);
    const int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), src, length, &status);
    if (U_FAILURE(status))
        return Cp932::encode(text);
    out.truncate(n);
    return out;
}

// Falls back to CP932 both when no converter opens and when the conversion reports failure; the
// fallback looks at the same stop.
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
        // The name must end after "meta", so that "<metadata" is not taken for the element.
        if (at + 5 < text.size() && !isAsciiBlank(text.at(at + 5)) && text.at(at + 5) != QLatin1Char('/'))
            continue;
        const QStringView tag = text.mid(at + 5, end - at - 5);
        QString charset, httpEquiv, content;
        bool hasContent = false;
        // Each round reads one name and its optional value. The first of a repeated attribute
        // wins, and nothing is decided until the whole tag is read, so "content" may stand before
        // "http-equiv".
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
                    // An unclosed quote takes the rest of the tag. `p` then ends one past the
                    // size, which the loop conditions allow for.
                    if (close < 0)
                        close = tag.size();
                    value = tag.mid(p + 1, close - p - 1).toString();
                    p = close + 1;
                } else {
                    // Only a blank ends an unquoted value; a slash belongs to it, as in
                    // content=text/html.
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
        // A content-type element without a charset does not end the search; the next meta element
        // is tried.
        if (httpEquiv.compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0 && hasContent) {
            const QString fromContent = charsetParameter(content);
            if (!fromContent.isEmpty())
                return fromContent;
        }
    }
}

// Finds candidate elements in the raw bytes and hands each to MetaDeclaration, sparing a large
// page a full conversion to UTF-16.
QString MetaDeclarationInBytes(QByteArrayView bytes, LoadStop::Watch* stop)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    const qsizetype n = bytes.size();
    for (qsizetype from = 0;;) {
        // "<meta" in any case; no other Latin-1 character folds to one of its letters.
        qsizetype at = bytes.indexOf('<', from);
        // The bound is tested before the four letters are read, so a "<" near the end cannot read
        // past it.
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
