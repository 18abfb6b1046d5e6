#include "speech/KanaNumbers.h"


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
    QList<QByteArray> parts;  // the digits after each point: one for a decimal, more for a version
    bool grouped = true;      // thousands separators, if any, stand every three digits
};

// The number that starts at `from`: digits with thousands separators, and parts after points
// ("3.10", "1.2.3").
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
    while (i + 1 < text.size() && (text.at(i) == QLatin1Char('.') || text.at(i) == QChar(0xFF0E)) &&
           digitOf(text.at(i + 1)) >= 0) {
        QByteArray part;
        for (++i; i < text.size() && digitOf(text.at(i)) >= 0; ++i)
            part += char('0' + digitOf(text.at(i)));
        s.parts.append(part);
    }
    s.end = i;
    return s;
}

bool isAsciiLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

// Units written after a number, as they are said.
struct Unit {
    const char* written;
    const char* said;
};
const Unit kUnits[] = {
    {"km", "キロメートル"}, {"cm", "センチメートル"}, {"mm", "ミリメートル"}, {"m", "メートル"},
    {"kg", "キログラム"}, {"mg", "ミリグラム"}, {"g", "グラム"}, {"t", "トン"},
    {"ml", "ミリリットル"}, {"mL", "ミリリットル"}, {"L", "リットル"},
    {"TB", "テラバイト"}, {"GB", "ギガバイト"}, {"MB", "メガバイト"}, {"KB", "キロバイト"}, {"kB", "キロバイト"},
    {"GHz", "ギガヘルツ"}, {"MHz", "メガヘルツ"}, {"kHz", "キロヘルツ"}, {"Hz", "ヘルツ"},
    {"kW", "キロワット"}, {"W", "ワット"}, {"V", "ボルト"}, {"px", "ピクセル"}, {"pt", "ポイント"},
    {"%", "パーセント"}, {"％", "パーセント"},
};

// The unit that starts at `at`, ending where no Latin letter follows; nullptr for none.
const Unit* unitAt(const QString& text, qsizetype at, qsizetype& end)
{
    for (const Unit& unit : kUnits) {
        const QString written = QString::fromUtf8(unit.written);
        if (!QStringView(text).mid(at).startsWith(written))
            continue;
        const qsizetype after = at + written.size();
        if (after < text.size() && isAsciiLetter(text.at(after)))
            continue;
        end = after;
        return &unit;
    }
    return nullptr;
}

// Text between numbers, with each lone Latin letter named as Japanese names it ("Tシャツ"
// ティーシャツ, "v1.2" ブイ…): glued to kana, a Japanese voice would drop it or spell it.
QByteArray namedLetters(const QString& text, qsizetype from, qsizetype to)
{
    static const char* const kNames[] = {
        "エー", "ビー", "シー", "ディー", "イー", "エフ", "ジー", "エイチ", "アイ", "ジェー", "ケー", "エル", "エム",
        "エヌ", "オー", "ピー", "キュー", "アール", "エス", "ティー", "ユー", "ブイ", "ダブリュー", "エックス", "ワイ", "ゼット"};
    QByteArray out;
    qsizetype done = from;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (!isAsciiLetter(c) || (i > 0 && isAsciiLetter(text.at(i - 1))) ||
            (i + 1 < text.size() && isAsciiLetter(text.at(i + 1))))
            continue;
        out += text.mid(done, i - done).toUtf8();
        out += kNames[c.toLower().unicode() - 'a'];
        done = i + 1;
    }
    out += text.mid(done, to - done).toUtf8();
    return out;
}

bool isWaveDash(QChar c)
{
    return c == QLatin1Char('~') || c == QChar(0x301C) || c == QChar(0xFF5E);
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

// The value of the number words [from, to) written in kanji ("二十" 20); -1 for none or past 99.
int smallValue(const std::vector<KanaNumbers::Word>& words, size_t from, size_t to)
{
    int value = 0;
    int pending = -1;
    for (size_t i = from; i < to; ++i) {
        const QByteArray& s = words[i].surface;
        int digit = -1;
        for (int d = 0; d < 10; ++d) {
            if (s == kDigits[d])
                digit = d;
        }
        if (digit >= 0 && pending < 0) {
            pending = digit;
        } else if (s == "十" && value == 0) {
            value = (pending < 0 ? 1 : pending) * 10;
            pending = -1;
        } else {
            return -1;
        }
    }
    if (pending >= 0)
        value += pending;
    return from < to ? value : -1;
}

// Days of the month that have a reading of their own ("1日" ツイタチ).
const char* dayReading(int day)
{
    switch (day) {
    case 1: return "ツイタチ";
    case 2: return "フツカ";
    case 3: return "ミッカ";
    case 4: return "ヨッカ";
    case 5: return "イツカ";
    case 6: return "ムイカ";
    case 7: return "ナノカ";
    case 8: return "ヨーカ";
    case 9: return "ココノカ";
    case 10: return "トーカ";
    case 14: return "ジューヨッカ";
    case 20: return "ハツカ";
    case 24: return "ニジューヨッカ";
    default: return nullptr;
    }
}

// A day of the week as it is written in brackets after a date ("（木）" モク).
const char* weekdayReading(const QByteArray& kanji)
{
    static const std::pair<const char*, const char*> kDays[] = {
        {"月", "ゲツ"}, {"火", "カ"}, {"水", "スイ"}, {"木", "モク"}, {"金", "キン"},
        {"土", "ド"}, {"日", "ニチ"}, {"祝", "シュク"}, {"祭", "サイ"}, {"休", "キュー"},
    };
    for (const auto& [day, said] : kDays) {
        if (kanji == day)
            return said;
    }
    return nullptr;
}

bool isBracket(const QByteArray& s, bool open)
{
    return open ? (s == "(" || s == "（") : (s == ")" || s == "）");
}

bool isBlank(const QByteArray& s)
{
    return !s.isEmpty() && s.trimmed().isEmpty();
}

// Dates and days: the days with readings of their own ("2日" フツカ, as a date and as a count
// of days alike), "1日" ツイタチ as a date (after a month, or before the day of the week), and
// the day of the week in brackets after a date ("（木）" モク).
void mendDates(std::vector<KanaNumbers::Word>& words)
{
    using KanaNumbers::Word;
    for (size_t i = 0; i < words.size(); ++i) {
        // MeCab knows "一日" as one word, the count of one day.
        const bool oneDay = words[i].surface == "一日";
        const bool span = words[i].surface == "日間";  // "3日間" ミッカカン
        if (!oneDay && (i == 0 || words[i].kind != Word::Counter || (words[i].surface != "日" && !span) ||
                        words[i - 1].kind != Word::Number))
            continue;
        size_t first = i;
        while (!oneDay && first > 0 && words[first - 1].kind == Word::Number)
            --first;
        // The brackets that may follow: "（木）", "(木・祝)".
        size_t open = i + 1;
        while (open < words.size() && isBlank(words[open].surface))
            ++open;
        size_t close = open + 1;
        bool weekday = open < words.size() && isBracket(words[open].surface, true);
        while (weekday && close < words.size() && !isBracket(words[close].surface, false)) {
            const QByteArray& s = words[close].surface;
            weekday = weekdayReading(s) || s == "・" || s == "、";
            ++close;
        }
        weekday = weekday && close < words.size() && close > open + 1;
        const bool afterMonth = first > 0 && words[first - 1].surface.endsWith("月");
        const int day = oneDay ? 1 : smallValue(words, first, i);
        if (const char* said = day != 1 || afterMonth || weekday ? dayReading(day) : nullptr) {
            words[first].said = QByteArray(said) + (span ? "カン" : "");
            for (size_t k = first + 1; k <= i; ++k)
                words[k].said.clear();
            for (size_t k = first; k <= i; ++k)
                words[k].kind = Word::Other;
        }
        if (weekday) {
            for (size_t k = open + 1; k < close; ++k) {
                if (const char* said = weekdayReading(words[k].surface))
                    words[k].said = said;
            }
        }
    }
}

// Things counted in the native numbers: "3つ" ミッツ.
void mendNativeCounts(std::vector<KanaNumbers::Word>& words)
{
    using KanaNumbers::Word;
    static const char* const kCounts[] = {nullptr, "ヒトツ", "フタツ", "ミッツ", "ヨッツ",
                                          "イツツ", "ムッツ", "ナナツ", "ヤッツ", "ココノツ"};
    for (size_t i = 1; i < words.size(); ++i) {
        Word& prev = words[i - 1];
        if (words[i].surface != "つ" || prev.kind != Word::Number || (i >= 2 && words[i - 2].kind == Word::Number))
            continue;
        const int n = smallValue(words, i - 1, i);
        if (n < 1 || n > 9)
            continue;
        prev.said = kCounts[n];
        prev.kind = Word::Other;
        words[i].said.clear();
    }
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
        const bool readable = s.grouped && s.integer.size() <= kMaxDigits &&
                              (s.integer.size() == 1 || !s.integer.startsWith('0'));
        if (!readable) {
            i = s.end;
            continue;
        }
        out += namedLetters(text, done, i);
        Numeral numeral;
        numeral.from = out.size();
        numeral.digits = text.mid(i, s.end - i).toUtf8();
        out += s.integer == "0" ? QByteArray(kDigits[0]) : integerInKanji(s.integer);
        // After a point each digit is said alone: "3.10" サンテンイチゼロ, "1.2.3" イチテンニテンサン.
        for (const QByteArray& part : s.parts) {
            out += "点";
            for (const char d : part)
                out += kDigits[d - '0'];
        }
        numeral.to = out.size();
        numerals.append(numeral);
        done = i = s.end;
        qsizetype unitEnd = i;
        if (const Unit* unit = unitAt(text, i, unitEnd)) {
            out += unit->said;
            done = i = unitEnd;
        }
        // "10~60": a range.
        if (i + 1 < text.size() && isWaveDash(text.at(i)) && digitOf(text.at(i + 1)) >= 0) {
            out += "から";
            done = ++i;
        }
    }
    out += namedLetters(text, done, text.size());
    return out;
}

void mendSoundChanges(std::vector<Word>& words)
{
    mendDates(words);
    mendNativeCounts(words);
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
