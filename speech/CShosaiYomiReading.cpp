// The reading operations built on the table: detailed, smooth and clause reading, the typing
// echo and the search letter.
#include "speech/CShosaiYomi.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"

namespace {

// Speak in CSpeech splits a text at "&&pitch;" and Speak_VC reads the digit behind it as the pitch
// choice, so these marks and that switch must change together.
const QString kPitchNormal = QStringLiteral("&&pitch;0");
const QString kPitchLow = QStringLiteral("&&pitch;1");
const QString kPitchHigh = QStringLiteral("&&pitch;2");
const QString kHalfWidth = QStringLiteral("ﾊﾝｶｸ");
const QString kFullWidth = QStringLiteral("ｾﾞﾝｶｸ");
const QString kSmallKana = QStringLiteral("ﾁｲｻｲ|");
const QString kCapital = QStringLiteral("ｵｵﾓｼﾞﾉ|");
const QString kSmallLetter = QStringLiteral("ｺﾓｼﾞﾉ|");

bool oneOf(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The spoken note for a character's size: small kana, capital or small letter.
QString sizeNote(int ctype, int attr)
{
    // Kana are noted only when small, ctype 4 only when capital, and ctypes 5, 6 and 8 in both
    // cases. A pair not covered here gets no note.
    if ((ctype == 2 || ctype == 3) && attr == 2)
        return kSmallKana;
    if (ctype == 4 && attr == 1)
        return kCapital;
    if (ctype == 5 || ctype == 6 || ctype == 8) {
        if (attr == 1)
            return kCapital;
        if (attr == 2)
            return kSmallLetter;
    }
    return {};
}

// The search letter of the first full-width katakana of a plain reading.
QString kanaLetter(QChar kana)
{
    static const struct {
        const char16_t* kana;
        const char* letter;
    } rows[] = {
        {u"ア", "a"}, {u"バビブベボ", "b"}, {u"チ", "c"}, {u"ダデド", "d"}, {u"エ", "e"},
        {u"フ", "f"}, {u"ガギグゲゴ", "g"}, {u"ハヒヘホ", "h"}, {u"イ", "i"}, {u"ジ", "j"},
        {u"カキクケコ", "k"}, {u"ラリルレロ", "lr"}, {u"マミムメモ", "m"}, {u"ナニヌネノン", "n"},
        {u"オ", "o"}, {u"パピプペポ", "p"}, {u"サシスセソ", "s"}, {u"タツテト", "t"}, {u"ウ", "u"},
        {u"ヴ", "v"}, {u"ワヲ", "w"}, {u"ヤユヨ", "y"}, {u"ザズゼゾ", "z"},
    };
    // The first row that holds the kana wins. ラ gives the two letters "lr", because either may be
    // typed for it; a kana in no row, such as the small ァ, gives an empty string.
    for (const auto& row : rows) {
        if (QStringView(row.kana).contains(kana))
            return QString::fromLatin1(row.letter);
    }
    return {};
}

}  // namespace

QString CShosaiYomi::Get_ShosaiYomi(const QString& text, bool phonetic, bool normal,
                                    bool vc_enable, bool max_shosai)
{
    if (!m_lang_ja)
        return text;
    const bool single = text.size() == 1;
    int ctype = 0, kind = 0, attr = 0;
    int prevType = 0, prevAttr = 0;
    QString mark, lastMark;
    QString out;
    for (const QChar c : text) {
        const QString reading = Get_CharYomi(c, phonetic, normal, single, ctype, kind, attr);
        // The listed types take their mark from width or pitch. Another type gets the normal pitch
        // with vc_enable; without it the old mark stays, so full-width words around a ctype 1
        // character have their width named just once.
        if (oneOf(ctype, {3, 4, 7, 10, 11, 13, 14, 15})) {
            if (kind == 1)
                mark = vc_enable ? kPitchHigh : kHalfWidth;
            else if (ctype == 3 && vc_enable)
                mark = kPitchLow;
            else
                mark = vc_enable ? kPitchNormal : kFullWidth;
        } else if (vc_enable) {
            mark = kPitchNormal;
        }
        if (!mark.isEmpty() && mark != lastMark) {
            out += mark;
            lastMark = mark;
        }
        // The previous type is remembered even when its name is not spoken, so a name can only
        // come at the first character of a run.
        if (ctype != prevType) {
            if (max_shosai || ((ctype == 2 || ctype == 3) && !vc_enable) ||
                oneOf(ctype, {5, 6, 8, 9, 12, 13}))
                out += m_ctype_name.value(ctype);
            prevType = ctype;
        }
        // The size is noted when attr changes, not per character: for ctype 5 with attr 1, 1, 2
        // the capital note comes before the first, nothing before the second and the small-letter
        // note before the third.
        if (attr != prevAttr) {
            out += sizeNote(ctype, attr);
            prevAttr = attr;
        }
        out += reading;
        if (!normal)
            out += QLatin1Char('|');
    }
    return out;
}

QString CShosaiYomi::Get_NamerakaYomi(const QString& text, const QString& kuten_read,
                                      const QString& kakko_read, const QString& kigou_read)
{
    if (!m_lang_ja)
        return text;
    const bool kuten = kuten_read == QLatin1String("1");
    const bool kakko = kakko_read == QLatin1String("1");
    const bool kigou = kigou_read == QLatin1String("1");
    QString out;
    QChar before;
    bool haveBefore = false;
    bool beforeRead = false;
    QString piece;
    int repeats = 0;
    int ctype = 0, kind = 0, attr = 0;
    // Settles a run of equal symbols whose first one is already in the output. Two add the piece
    // once, three add it twice, and five give the first reading followed by "が5個|". Counts 0 and 1
    // add nothing, which makes the first call harmless.
    const auto flush = [&] {
        if (repeats == 2)
            out += piece;
        else if (repeats == 3)
            out += piece + piece;
        else if (repeats > 3)
            out += QStringLiteral("が") + QString::number(repeats) + QStringLiteral("個|");
    };
    for (const QChar c : text) {
        // Only symbols that were read out by name are counted. Repeated letters or kanji have
        // beforeRead false and are copied one by one.
        if (haveBefore && c == before && beforeRead) {
            ++repeats;
            continue;
        }
        flush();
        const QString reading = Get_CharYomi(c, false, false, false, ctype, kind, attr);
        // ctype 11 depends on kuten and ctype 10 on kakko, while kigou covers what is left after
        // the six types that pass through as written.
        const bool readOut = !oneOf(ctype, {1, 2, 3, 4, 7, 15}) &&
                             ((kuten && ctype == 11) || (kakko && ctype == 10) ||
                              (kigou && ctype != 10 && ctype != 11));
        if (readOut) {
            out += reading + QLatin1Char('|');
            piece = reading;
        } else {
            out += c;
            piece = QString(c);
        }
        before = c;
        haveBefore = true;
        beforeRead = readOut;
        repeats = 1;
    }
    // The loop settles a run only when a different character follows, so a run at the end of the
    // text needs this call.
    flush();
    return out;
}

// Positions count from 1. With no clause to move to, the result is empty and next_pos is pos; with
// pos outside the text, next_pos is left untouched.
QString CShosaiYomi::Get_NextClause(const QString& text, int pos, bool is_back, int& next_pos)
{
    const int n = static_cast<int>(text.size());
    if (pos < 1 || pos > n)
        return {};
    const auto cat = [&](int i) { return Get_CharType(text.at(i - 1)); };
    // The end of the run that starts at `from` (characters without an entry at its start join
    // the run that follows them).
    const auto runEnd = [&](int from) {
        int cur = 0;
        for (int i = from; i <= n; ++i) {
            const int t = cat(i);
            if (cur == 0)
                cur = t;
            else if (t != cur)
                return i - 1;
        }
        return n;
    };
    // The start of the run that ends at `from`, walking back.
    const auto runStart = [&](int from, bool& changed) {
        // Reports through changed whether another type was met. Reaching the start of the text
        // leaves it false, and the caller then makes no move.
        int cur = 0;
        changed = false;
        for (int i = from; i >= 1; --i) {
            const int t = cat(i);
            if (cur == 0)
                cur = t;
            else if (t != cur) {
                changed = true;
                return i + 1;
            }
        }
        return 1;
    };
    int start = 0;
    int end = 0;
    if (!is_back) {
        // Skips the rest of the current run and takes the one after it: types 1 1 2 2 3 from
        // position 1 give first 2, start 3, end 4.
        const int first = runEnd(pos);
        if (first < n) {
            start = first + 1;
            end = runEnd(start);
        }
    } else if (pos > 1) {
        // At the first character of a run the run before it is taken; further inside, the start of
        // the same run. With types 1 1 2 2, position 3 leads to 1 and position 4 leads to 3.
        const int here = cat(pos);
        if (here != 0 && cat(pos - 1) != here) {
            bool changed = false;
            end = pos - 1;
            start = runStart(end, changed);
        } else {
            bool changed = false;
            const int s = runStart(pos, changed);
            if (changed) {
                start = s;
                end = runEnd(pos);
            }
        }
    }
    if (start < 1) {
        next_pos = pos;
        return {};
    }
    next_pos = start;
    const QChar first = text.at(start - 1);
    // Get_NamerakaYomi would copy ctype 15 through as written, so its first character is read here
    // instead, whatever the length of the run.
    if (Get_CharType(first) == 15) {
        int ctype = 0, kind = 0, attr = 0;
        return Get_CharYomi(first, false, true, false, ctype, kind, attr);
    }
    return Get_NamerakaYomi(text.mid(start - 1, end - start + 1), QStringLiteral("1"),
                            QStringLiteral("1"), QStringLiteral("1"));
}

QString CShosaiYomi::Get_AsciiYomi(int code, bool phonetic, bool vc_enable)
{
    if (code < 0 || code > 255)
        return {};
    const int number = m_ansi_index[code];
    if (number < 1)
        return {};
    const Entry& e = m_entries[number];
    QString out;
    // Japanese names the width, or raises the pitch, and adds the size note. Otherwise only the
    // codes of A to Z get a mark, the high pitch, whatever vc_enable says.
    if (m_lang_ja) {
        out = vc_enable ? kPitchHigh : kHalfWidth;
        out += sizeNote(e.ctype, e.attr);
    } else if (code >= 65 && code <= 90) {
        out = kPitchHigh;
    }
    out += phonetic && !e.phonetic.isEmpty() ? e.phonetic : e.plain;
    return out;
}

QString CShosaiYomi::Get_CharAlphaNumeric(QString& text)
{
    if (text.isEmpty())
        return {};
    // Replaces the caller's text with its first character outside types 10 to 15; if there is
    // none, the text stays whole. The break must follow the assignment, which changes the string
    // being walked.
    for (const QChar c : text) {
        const int t = Get_CharType(c);
        if (t < 10 || t > 15) {
            text = QString(c);
            break;
        }
    }
    const QChar c = text.at(0);
    int kind = 0;
    const int number = EntryOf(c, &kind);
    if (kind == 1) {
        const QChar lower = c.toLower();
        if ((lower >= QLatin1Char('a') && lower <= QLatin1Char('z')) ||
            (lower >= QLatin1Char('0') && lower <= QLatin1Char('9')))
            return QString(lower);
        return {};
    }
    if (number < 1)
        return {};
    const Entry& e = m_entries[number];
    if (e.ctype == 4 || e.ctype == 7) {
        const char16_t u = c.unicode();
        // Full-width forms lie 0xFEE0 above ASCII: Ａ is U+FF21, which becomes U+0041 and then "a".
        const QChar narrow = u >= 0xFF01 && u <= 0xFF5E ? QChar(u - 0xFEE0) : c;
        return QString(narrow.toLower());
    }
    if (e.ctype < 1 || e.ctype > 3 || e.plain.isEmpty())
        return {};
    // A half-width voiced kana is two characters, the letter and its sound mark, so both go into
    // the conversion before the first is taken.
    QChar kana = GlobalDef::Conv_ZenkakuKana(e.plain.left(2)).at(0);
    // Hiragana lie 0x60 below katakana, and the rows of kanaLetter hold only katakana: か U+304B
    // becomes カ U+30AB.
    if (kana.unicode() >= 0x3041 && kana.unicode() <= 0x3096)
        kana = QChar(kana.unicode() + 0x60);
    return kanaLetter(kana);
}
