#include "speech/KanaNumbers.h"

#include "speech/ScriptRuns.h"

namespace {

constexpr qsizetype kMaxDigits = 16;  // up to 9999兆

int digitOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 0xFF10 && u <= 0xFF19)
        return u - 0xFF10;
    return -1;
}

const char* const kDigits[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

// A whole number of at most kMaxDigits digits, without a leading zero, in kanji ("2026" 二千二十六).
QByteArray integerInKanji(const QByteArray& digits)
{
    static const char* const kPlaces[] = {"", "十", "百", "千"};
    static const char* const kGroups[] = {"", "万", "億", "兆"};
    QByteArray out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits.at(i) - '0';
        const qsizetype fromRight = n - 1 - i;
        const int place = static_cast<int>(fromRight % 4);
        if (d != 0) {
            // "十", "百", "千" alone for one ten, hundred, thousand; "一千万" is said "千万".
            if (d != 1 || place == 0)
                out += kDigits[d];
            out += kPlaces[place];
        }
        if (place == 0 && fromRight > 0) {
            // A group of four zeros has no name: "一億" not "一億万".
            const QByteArray group = digits.mid(qMax<qsizetype>(0, i - 3), qMin<qsizetype>(4, i + 1));
            if (group.count('0') != group.size())
                out += kGroups[fromRight / 4];
        }
    }
    return out;
}

struct Scan {
    qsizetype end = 0;  // end of the number in the text
    QByteArray integer;
    QByteArray fraction;
    bool grouped = true;  // thousands separators, if any, stand every three digits
};

// The number that starts at `from`: digits with thousands separators and a decimal point.
Scan scanNumber(const QString& text, qsizetype from)
{
    Scan s;
    qsizetype i = from;
    qsizetype sinceComma = -1;
    while (i < text.size()) {
        const int d = digitOf(text.at(i));
        if (d >= 0) {
            s.integer += char('0' + d);
            if (sinceComma >= 0)
                ++sinceComma;
            ++i;
            continue;
        }
        if (text.at(i) == QLatin1Char(',') && i + 1 < text.size() && digitOf(text.at(i + 1)) >= 0) {
            if ((sinceComma >= 0 && sinceComma != 3) || (sinceComma < 0 && s.integer.size() > 3))
                s.grouped = false;
            sinceComma = 0;
            ++i;
            continue;
        }
        break;
    }
    if (sinceComma >= 0 && sinceComma != 3)
        s.grouped = false;
    if (i + 1 < text.size() && text.at(i) == QLatin1Char('.') && digitOf(text.at(i + 1)) >= 0) {
        ++i;
        while (i < text.size() && digitOf(text.at(i)) >= 0)
            s.fraction += char('0' + digitOf(text.at(i++)));
    }
    s.end = i;
    return s;
}

bool startsWithAny(const QByteArray& text, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes) {
        if (text.startsWith(p))
            return true;
    }
    return false;
}

// The small "ッ" form of a number's last reading before a hard sound ("イチ" イッ); "" when it
// has none.
QByteArray geminated(const QByteArray& said, bool afterSix)
{
    if (said.endsWith("イチ"))
        return said.chopped(QByteArray("チ").size()) + "ッ";
    if (said.endsWith("ハチ"))
        return said.chopped(QByteArray("チ").size()) + "ッ";
    if (said.endsWith("ジュー"))
        return said.chopped(QByteArray("ュー").size()) + "ュッ";
    if (afterSix && said.endsWith("ロク"))
        return said.chopped(QByteArray("ク").size()) + "ッ";
    if (afterSix && said.endsWith("ヒャク"))
        return said.chopped(QByteArray("ク").size()) + "ッ";
    return {};
}

// "ハ" row to "パ" or "バ" row: the first kana of a reading.
QByteArray voiced(const QByteArray& said, bool half)
{
    static const char* const kPlain[] = {"ハ", "ヒ", "フ", "ヘ", "ホ"};
    static const char* const kHalf[] = {"パ", "ピ", "プ", "ペ", "ポ"};
    static const char* const kFull[] = {"バ", "ビ", "ブ", "ベ", "ボ"};
    for (int i = 0; i < 5; ++i) {
        if (said.startsWith(kPlain[i]))
            return (half ? kHalf[i] : kFull[i]) + said.mid(QByteArray(kPlain[i]).size());
    }
    return said;
}

}  // namespace

namespace KanaNumbers {

QByteArray inKanji(const QString& text, QList<Numeral>& numerals)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    qsizetype done = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (digitOf(text.at(i)) < 0 || (i > 0 && digitOf(text.at(i - 1)) >= 0)) {
            ++i;
            continue;
        }
        const Scan s = scanNumber(text, i);
        const bool beforeJapanese = s.end < text.size() && ScriptRuns::isJapanese(text.at(s.end));
        const bool readable = s.grouped && s.integer.size() <= kMaxDigits &&
                              (s.integer.size() == 1 || !s.integer.startsWith('0')) &&
                              (s.integer != "0" || !s.fraction.isEmpty());
        if (!beforeJapanese || !readable) {
            i = s.end;
            continue;
        }
        out += text.mid(done, i - done).toUtf8();
        Numeral numeral;
        numeral.from = out.size();
        numeral.digits = text.mid(i, s.end - i).toUtf8();
        out += s.integer == "0" ? QByteArray(kDigits[0]) : integerInKanji(s.integer);
        if (!s.fraction.isEmpty()) {
            out += "点";
            for (const char d : s.fraction)
                out += kDigits[d - '0'];
        }
        numeral.to = out.size();
        numerals.append(numeral);
        done = i = s.end;
    }
    out += text.mid(done).toUtf8();
    return out;
}

void mendSoundChanges(std::vector<Word>& words)
{
    for (size_t i = 1; i < words.size(); ++i) {
        Word& prev = words[i - 1];
        Word& word = words[i];
        if (prev.kind != Word::Number || prev.said.isEmpty() || word.said.isEmpty())
            continue;
        if (word.kind == Word::Number) {
            // Hundreds and thousands: 三百 サンビャク, 六百 ロッピャク, 八百 ハッピャク, 三千
            // サンゼン, 八千 ハッセン; 一兆 イッチョー.
            if (word.surface == "百") {
                if (prev.said.endsWith("サン"))
                    word.said = "ビャク";
                else if (prev.said.endsWith("ロク") || prev.said.endsWith("ハチ")) {
                    prev.said = geminated(prev.said, true);
                    word.said = "ピャク";
                }
            } else if (word.surface == "千") {
                if (prev.said.endsWith("サン"))
                    word.said = "ゼン";
                else if (prev.said.endsWith("ハチ"))
                    prev.said = geminated(prev.said, false);
            } else if (word.surface == "兆" && !geminated(prev.said, false).isEmpty()) {
                prev.said = geminated(prev.said, false);
            }
            continue;
        }
        if (word.kind != Word::Counter)
            continue;
        const bool single = i < 2 || words[i - 2].kind != Word::Number;
        if (word.surface == "人" && single && (prev.surface == "一" || prev.surface == "二")) {
            // 一人 ヒトリ, 二人 フタリ.
            prev.said = prev.surface == "一" ? "ヒト" : "フタ";
            word.said = "リ";
        } else if ((word.surface == "時" || word.surface == "年" || word.surface == "円") &&
                   prev.said.endsWith("ヨン")) {
            prev.said.chop(QByteArray("ン").size());
        } else if (word.surface == "時" && prev.said.endsWith("ナナ")) {
            prev.said = prev.said.chopped(QByteArray("ナナ").size()) + "シチ";
        } else if (word.surface == "時" && prev.said.endsWith("キュー")) {
            prev.said = prev.said.chopped(QByteArray("キュー").size()) + "ク";
        } else if (startsWithAny(word.said, {"カ", "キ", "ク", "ケ", "コ"})) {
            // 一個 イッコ, 六回 ロッカイ, 八件 ハッケン, 十個 ジュッコ, 百個 ヒャッコ.
            const QByteArray small = geminated(prev.said, true);
            if (!small.isEmpty())
                prev.said = small;
        } else if (startsWithAny(word.said, {"サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ", "テ", "ト"})) {
            // 一冊 イッサツ, 八歳 ハッサイ, 十通 ジュッツー.
            const QByteArray small = geminated(prev.said, false);
            if (!small.isEmpty())
                prev.said = small;
        } else if (startsWithAny(word.said, {"ハ", "ヒ", "フ", "ヘ", "ホ"})) {
            // 一本 イッポン, 六分 ロップン, 三本 サンボン, 三分 サンプン, 四分 ヨンプン.
            const QByteArray small = geminated(prev.said, true);
            const bool minute = word.surface == "分";
            if (!small.isEmpty()) {
                prev.said = small;
                word.said = voiced(word.said, true);
            } else if (prev.said.endsWith("サン")) {
                word.said = voiced(word.said, minute);
            } else if (minute && prev.said.endsWith("ヨン")) {
                word.said = voiced(word.said, true);
            }
        }
    }
}

}  // namespace KanaNumbers
