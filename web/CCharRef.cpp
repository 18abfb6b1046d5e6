#include "web/CCharRef.h"

#include "core/Cp932.h"
#include "core/EventPump.h"
#include "core/LoadStop.h"
#include "core/TextBuffers.h"
#include "web/NamedCharRefTable.h"
#include "web/modUrlEncode.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

// "[a-z]" with case ignored also takes the Kelvin sign and the long s, which fold to k and s.
bool isCaselessLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == 0x212A || c == 0x017F;
}

bool isRefChar(char16_t c)
{
    return isCaselessLetter(c) || isDigit(c) || c == '#';
}

// What HTML reads for the code points 128 to 159 of a numeric reference: the characters of
// windows-1252 there (0 where it keeps the code point itself).
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The character of a numeric reference, as HTML reads it: 128 to 159 through windows-1252,
// a surrogate or a value beyond Unicode the replacement character. A no-break space is a
// plain blank, as "&nbsp;" is: words it stands between stay apart. A zero character is
// removed: page text never holds one (speech and files end there).
QString numericCharacter(unsigned long long value)
{
    if (value == 0)
        return {};
    if (value == 0xA0)
        return QStringLiteral(" ");
    if (value >= 0x80 && value <= 0x9F && kWindows1252High[value - 0x80] != 0)
        return QString(QChar(kWindows1252High[value - 0x80]));
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return QString(QChar(0xFFFD));
    const char32_t c = static_cast<char32_t>(value);
    return QString::fromUcs4(&c, 1);
}

// The text of a decoded character where the result is still read as HTML: "<", ">" and "&"
// stay escaped, so that they remain text.
QStringView escapedForMarkup(QStringView value)
{
    if (value == u"<")
        return u"&lt;";
    if (value == u">")
        return u"&gt;";
    if (value == u"&")
        return u"&amp;";
    return value;
}

// Removes every occurrence of `what` in one left-to-right pass and notes where the removed
// pieces were (positions in the new text).
bool removeAll(QString& text, const QString& what, std::vector<qsizetype>& joints, LoadStop::Watch& stop)
{
    joints.clear();
    qsizetype at = text.indexOf(what);
    if (at < 0)
        return false;
    QString out = TextBuffers::Take(text.size());
    qsizetype from = 0;
    while (at >= 0 && !stop.At(at)) {
        out += QStringView(text).mid(from, at - from);
        joints.push_back(out.size());
        from = at + what.size();
        at = text.indexOf(what, from);
    }
    out += QStringView(text).mid(from);
    text = std::move(out);
    return true;
}

// A reference "&...;" that spans the joint at `j`, or "".
QString referenceAcross(const QString& text, qsizetype j)
{
    qsizetype b = j - 1;
    while (b >= 0 && isRefChar(text.at(b).unicode()))
        --b;
    if (b < 0 || text.at(b) != QLatin1Char('&'))
        return {};
    qsizetype e = j;
    while (e < text.size() && isRefChar(text.at(e).unicode()))
        ++e;
    if (e >= text.size() || text.at(e) != QLatin1Char(';') || e - b < 2)
        return {};
    return text.mid(b, e - b + 1);
}

// Whether a reference "&...;" of `text` spans one of the joints (sorted positions where
// removed pieces were): one look at every "&" and the characters after it, so linear however
// long the runs of letters around the joints are.
bool joinsReference(const QString& text, const std::vector<qsizetype>& joints, LoadStop::Watch& stop)
{
    for (qsizetype b = text.indexOf(QLatin1Char('&')); b >= 0 && !stop.At(b); b = text.indexOf(QLatin1Char('&'), b + 1)) {
        qsizetype e = b + 1;
        while (e < text.size() && isRefChar(text.at(e).unicode()))
            ++e;
        if (e < text.size() && text.at(e) == QLatin1Char(';') && e > b + 1) {
            // A joint at j means the characters at j - 1 and j came together.
            const auto joint = std::lower_bound(joints.begin(), joints.end(), b + 1);
            if (joint != joints.end() && *joint <= e)
                return true;
        }
        b = e - 1;
    }
    return false;
}

bool isAmp(const QString& s, qsizetype i)
{
    // "amp;" with case ignored, at i
    if (i + 4 > s.size())
        return false;
    return s.at(i).toLower() == QLatin1Char('a') && s.at(i + 1).toLower() == QLatin1Char('m')
           && s.at(i + 2).toLower() == QLatin1Char('p') && s.at(i + 3) == QLatin1Char(';');
}

}  // namespace

QString CCharRef::decode(const QString& text)
{
    return decodeAs(text, Context::Text);
}

QString CCharRef::decodeAttribute(const QString& text)
{
    return decodeAs(text, Context::Attribute);
}

QString CCharRef::decodeForMarkup(const QString& text)
{
    return decodeAs(text, Context::Markup);
}

QString CCharRef::decodeAs(const QString& text, Context context)
{
    return decodeNamed(decodeNumeric(decodeNumeric(text, false, context), true, context), context);
}

QString CCharRef::Decode_Numeric10(const QString& text)
{
    return decodeNumeric(text, false, Context::Text);
}

QString CCharRef::Decode_Numeric16(const QString& text)
{
    return decodeNumeric(text, true, Context::Text);
}

QString CCharRef::decodeNumeric(const QString& text, bool hex, Context context)
{
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    QString out;
    qsizetype copied = 0;  // text before this is in `out`
    LoadStop::Watch stop("references");
    for (qsizetype i = text.indexOf(QLatin1String("&#")); i >= 0 && i < n && !stop.At(i);
         i = text.indexOf(QLatin1String("&#"), i + 1)) {
        qsizetype p = i + 2;
        if (hex) {
            if (p >= n || (s[p] != 'x' && s[p] != 'X'))
                continue;
            ++p;
        }
        const qsizetype digits = p;
        unsigned long long value = 0;
        while (p < n && (hex ? modUrlEncode::hexDigit(s[p]) >= 0 : isDigit(s[p]))) {
            if (value <= 0xFFFFFFFFull)
                value = value * (hex ? 16 : 10) + static_cast<unsigned>(hex ? modUrlEncode::hexDigit(s[p]) : s[p] - '0');
            ++p;
        }
        if (p == digits || p >= n || s[p] != ';')
            continue;
        if (out.isNull())
            out.reserve(n);
        out += QStringView(text).mid(copied, i - copied);
        const QString character = numericCharacter(value);
        out += context == Context::Markup ? escapedForMarkup(character) : QStringView(character);
        copied = p + 1;
        i = p;
        EventPump::Shared().Pump_IfDue();
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

namespace {

// What the program reads for a few references instead of their character: the forms the
// Japanese code page holds ("&yen;" is its backslash, which it shows as the yen sign).
QStringView ownValue(QLatin1StringView name)
{
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    if (name == QLatin1StringView("nbsp"))
        return u" ";
    if (name == QLatin1StringView("copy"))
        return u"(c)";
    if (name == QLatin1StringView("yen"))
        return u"\\";
    if (name == QLatin1StringView("laquo"))
        return u"\u226A";
    if (name == QLatin1StringView("raquo"))
        return u"\u226B";
    return {};
}

// Every named reference of HTML decoded in one pass from left to right, the longest name at
// each "&" (a legacy name also without its ";"). "&amp;" is left for the last step. In an
// attribute value a legacy name without ";" that a letter, a digit or "=" follows stays as
// it is, as HTML reads attributes: it is most likely part of a query ("&copy=2").
QString replaceNamedReferences(const QString& text, CCharRef::Context context, LoadStop::Watch& stop)
{
    TextBuffers::Spliced out(text, text.size() + text.size() / 8, &stop);
    for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0 && !stop.At(i); i = text.indexOf(QLatin1Char('&'), i + 1)) {
        const QStringView rest = QStringView(text).sliced(i + 1);
        const NamedCharRefTable::Entry* ref = NamedCharRefTable::LongestPrefix(rest);
        if (!ref)
            continue;
        const QLatin1StringView name(ref->name);
        if (name == QLatin1StringView("amp;"))
            continue;
        const qsizetype end = i + 1 + name.size();
        if (context == CCharRef::Context::Attribute && !name.endsWith(QLatin1Char(';')) && end < text.size()) {
            const char16_t next = text.at(end).unicode();
            if (next == '=' || isDigit(next) || (next < 0x80 && isCaselessLetter(next)))
                continue;
        }
        QStringView value = ownValue(name);
        if (value.isNull())
            value = ref->text();
        if (context == CCharRef::Context::Markup)
            value = escapedForMarkup(value);
        out.Replace(i, end, {value});
        i = end - 1;
        EventPump::Shared().Pump_IfDue();
    }
    return out.Finish();
}

}  // namespace

namespace NamedCharRefTable {

const Entry* Find(QStringView name)
{
    const Entry* begin = kEntries;
    const Entry* end = kEntries + kCount;
    const auto less = [](const Entry& e, QStringView n) { return QLatin1StringView(e.name) < n; };
    const Entry* at = std::lower_bound(begin, end, name, less);
    return at != end && QLatin1StringView(at->name) == name ? at : nullptr;
}

const Entry* LongestPrefix(QStringView text)
{
    qsizetype run = 0;
    while (run < text.size() && run < kLongestName) {
        const char16_t c = text.at(run).unicode();
        if (!(c < 0x80 && (isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))))
            break;
        ++run;
    }
    if (run == 0)
        return nullptr;
    if (run < text.size() && text.at(run) == QLatin1Char(';'))
        if (const Entry* whole = Find(text.first(run + 1)))
            return whole;
    // Legacy names are at most six letters long.
    for (qsizetype k = qMin<qsizetype>(run, 6); k >= 2; --k)
        if (const Entry* legacy = Find(text.first(k)))
            return legacy;
    return nullptr;
}

}  // namespace NamedCharRefTable

QString CCharRef::Decode_Character(const QString& text)
{
    return decodeNamed(text, Context::Text);
}

QString CCharRef::decodeNamed(const QString& text, Context context)
{
    LoadStop::Watch stop("references");
    QString s = replaceNamedReferences(text, context, stop);
    EventPump::Shared().Pump_IfDue();
    if (stop.Stopped())
        return s;  // the load was stopped: the build drops the text

    // Every other reference goes, each removed everywhere in the order found; a removal may
    // join two pieces into a reference found earlier; only then does a later duplicate of it
    // remove anything again. "&amp;" stays for the last step, and in text read as HTML again
    // so do the escapes written for "<" and ">".
    const auto kept = [context](QStringView ref) {
        return ref == u"&amp;" || (context == Context::Markup && (ref == u"&lt;" || ref == u"&gt;"));
    };
    QStringList found;
    std::vector<std::pair<qsizetype, qsizetype>> removed;  // where the references to remove are
    bool mayJoin = false;
    for (qsizetype i = s.indexOf(QLatin1Char('&')); i >= 0; i = s.indexOf(QLatin1Char('&'), i + 1)) {
        if (stop.At(i))
            return s;  // the load was stopped: the build drops the text
        qsizetype e = i + 1;
        while (e < s.size() && isRefChar(s.at(e).unicode()))
            ++e;
        if (e > i + 1 && e < s.size() && s.at(e) == QLatin1Char(';')) {
            found.append(s.mid(i, e - i + 1));
            if (!kept(found.last()))
                removed.emplace_back(i, e + 1);
            i = e;
        }
    }
    // Every occurrence of a found reference is one of the found places, so all of them go in
    // one pass, unless that pass joins what stood around some of them into a new reference
    // (which the removals one after another could then remove too, or not, by their order).
    if (!removed.empty()) {
        QString out = TextBuffers::Take(s.size());
        std::vector<qsizetype> joints;
        qsizetype from = 0;
        for (const auto& [b, e] : removed) {
            if (stop.At(b))
                return s;  // the load was stopped: the build drops the text
            out += QStringView(s).mid(from, b - from);
            if (joints.empty() || joints.back() != out.size())
                joints.push_back(out.size());
            from = e;
        }
        out += QStringView(s).mid(from);
        mayJoin = joinsReference(out, joints, stop);
        if (!mayJoin) {
            s = std::move(out);
            found.clear();
        }
    }
    QHash<QString, bool> mayBePresent;  // removed texts, and whether a removal joined them anew
    std::vector<qsizetype> joints;
    long long work = 0;  // the text's length once per removal pass
    for (const QString& ref : std::as_const(found)) {
        if (stop.At(work))
            return s;  // the load was stopped: the build drops the text
        if (kept(ref))
            continue;
        const auto seen = mayBePresent.constFind(ref);
        if (seen != mayBePresent.cend() && !seen.value())
            continue;
        mayBePresent.insert(ref, false);
        work += s.size();
        if (!removeAll(s, ref, joints, stop))
            continue;
        for (qsizetype j : joints) {
            const QString joined = referenceAcross(s, j);
            if (!joined.isEmpty() && mayBePresent.contains(joined))
                mayBePresent[joined] = true;
        }
        EventPump::Shared().Pump_IfDue();
    }

    // "&amp;" repeated until none is left: every "&" followed by "amp;" one or more times is
    // one "&" in the end.
    if (!s.contains(QLatin1String("&amp;"), Qt::CaseInsensitive))
        return s;
    QString out = TextBuffers::Take(s.size());
    for (qsizetype i = 0; i < s.size() && !stop.At(i); ++i) {
        out += s.at(i);
        if (s.at(i) == QLatin1Char('&') && isAmp(s, i + 1)) {
            while (isAmp(s, i + 1))
                i += 4;
            if (context == Context::Markup)
                out += QLatin1String("amp;");
        }
    }
    return out;
}

QString CCharRef::Decode_URLEncoding(const QString& text)
{
    bool escaped = false;
    for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0 && i + 2 < text.size(); i = text.indexOf(QLatin1Char('%'), i + 1)) {
        const char16_t a = text.at(i + 1).unicode();
        const char16_t b = text.at(i + 2).unicode();
        if ((isDigit(a) || isCaselessLetter(a)) && (isDigit(b) || isCaselessLetter(b))) {
            escaped = true;
            break;
        }
    }
    if (!escaped)
        return text;
    QByteArray bytes;
    Decode_PercentBytes(text, bytes);
    return Cp932::decode(bytes);
}

int CCharRef::Decode_PercentBytes(const QString& text, QByteArray& bytes)
{
    return modUrlEncode::Decode_URL(text, bytes);
}
