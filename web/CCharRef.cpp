#include "web/CCharRef.h"

#include "core/Cp932.h"
#include "core/EventPump.h"
#include "core/TextBuffers.h"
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

// The character of a numeric reference after its trip through CP932; "" when it is removed.
// A zero character is removed too: page text never holds one (speech and files end there).
// Cached: a page repeats the same few references many times.
QString numericCharacter(unsigned value)
{
    if (value == 0 || value > 0xFFFF)
        return {};
    static std::vector<int> cache(0x10000, -1);  // -1 unknown, 0x10000 removed
    int& slot = cache[value];
    if (slot < 0) {
        const QString trip = Cp932::roundTrip(QString(QChar(static_cast<char16_t>(value))));
        if (trip.size() != 1 || (trip == QLatin1String("?") && value != 63))
            slot = 0x10000;
        else
            slot = trip.at(0).unicode();
    }
    if (slot == 0x10000)
        return {};
    return QString(QChar(static_cast<char16_t>(slot)));
}

// Removes every occurrence of `what` in one left-to-right pass and notes where the removed
// pieces were (positions in the new text).
bool removeAll(QString& text, const QString& what, std::vector<qsizetype>& joints)
{
    joints.clear();
    qsizetype at = text.indexOf(what);
    if (at < 0)
        return false;
    QString out = TextBuffers::Take(text.size());
    qsizetype from = 0;
    while (at >= 0) {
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
bool joinsReference(const QString& text, const std::vector<qsizetype>& joints)
{
    for (qsizetype b = text.indexOf(QLatin1Char('&')); b >= 0; b = text.indexOf(QLatin1Char('&'), b + 1)) {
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
    return Decode_Character(Decode_Numeric16(Decode_Numeric10(text)));
}

QString CCharRef::Decode_Numeric10(const QString& text)
{
    return decodeNumeric(text, false);
}

QString CCharRef::Decode_Numeric16(const QString& text)
{
    return decodeNumeric(text, true);
}

QString CCharRef::decodeNumeric(const QString& text, bool hex)
{
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    QString out;
    qsizetype copied = 0;  // text before this is in `out`
    for (qsizetype i = text.indexOf(QLatin1String("&#")); i >= 0 && i < n;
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
        out += numericCharacter(value > 0xFFFF ? 0x10000u : static_cast<unsigned>(value));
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

// The references Decode_Character turns into characters, in the order it replaces them.
struct CommonReference {
    QStringView name;
    QStringView value;
};
constexpr CommonReference kCommonReferences[] = {
    {u"&gt;", u">"},      {u"&lt;", u"<"},      {u"&nbsp;", u" "},     {u"&gt", u">"},
    {u"&lt", u"<"},       {u"&nbsp", u" "},     {u"&quot;", u"\""},   {u"&yen;", u"\\"},
    {u"&laquo;", u"\u226A"}, {u"&raquo;", u"\u226B"}, {u"&copy;", u"(c)"},
};

// Each reference of the list replaced, as one replacement after another in the list's order
// would: a name is "&" and letters with an optional ";", and no value holds "&", a letter
// next to its ends or ";", so no replacement can make or break another one's match, and at
// each "&" the first name of the list that stands there is the one replaced.
QString replaceCommonReferences(const QString& text)
{
    TextBuffers::Spliced out(text, text.size());
    for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0; i = text.indexOf(QLatin1Char('&'), i + 1)) {
        const QStringView rest = QStringView(text).sliced(i);
        for (const CommonReference& ref : kCommonReferences) {
            if (!rest.startsWith(ref.name))
                continue;
            out.Replace(i, i + ref.name.size(), {ref.value});
            i += ref.name.size() - 1;
            break;
        }
    }
    return out.Finish();
}

}  // namespace

QString CCharRef::Decode_Character(const QString& text)
{
    QString s = replaceCommonReferences(text);
    EventPump::Shared().Pump_IfDue();

    // Every other named reference goes: the references found now are removed one after another,
    // each everywhere in the text as it stands then. A removal may join two pieces into a
    // reference found earlier; only then does a later duplicate of it remove anything again.
    QStringList found;
    std::vector<std::pair<qsizetype, qsizetype>> removed;  // where the references to remove are
    bool mayJoin = false;
    for (qsizetype i = s.indexOf(QLatin1Char('&')); i >= 0; i = s.indexOf(QLatin1Char('&'), i + 1)) {
        qsizetype e = i + 1;
        while (e < s.size() && isRefChar(s.at(e).unicode()))
            ++e;
        if (e > i + 1 && e < s.size() && s.at(e) == QLatin1Char(';')) {
            found.append(s.mid(i, e - i + 1));
            if (found.last() != QLatin1String("&amp;"))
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
            out += QStringView(s).mid(from, b - from);
            if (joints.empty() || joints.back() != out.size())
                joints.push_back(out.size());
            from = e;
        }
        out += QStringView(s).mid(from);
        mayJoin = joinsReference(out, joints);
        if (!mayJoin) {
            s = std::move(out);
            found.clear();
        }
    }
    QHash<QString, bool> mayBePresent;  // removed texts, and whether a removal joined them anew
    std::vector<qsizetype> joints;
    for (const QString& ref : std::as_const(found)) {
        if (ref == QLatin1String("&amp;"))
            continue;
        const auto seen = mayBePresent.constFind(ref);
        if (seen != mayBePresent.cend() && !seen.value())
            continue;
        mayBePresent.insert(ref, false);
        if (!removeAll(s, ref, joints))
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
    for (qsizetype i = 0; i < s.size(); ++i) {
        out += s.at(i);
        if (s.at(i) == QLatin1Char('&'))
            while (isAmp(s, i + 1))
                i += 4;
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
