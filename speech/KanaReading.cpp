#include "speech/KanaReading.h"

#include "platform/SystemLibrary.h"
#include "speech/KanaNumbers.h"
#include "speech/KanjiTable.h"
#include "speech/ScriptRuns.h"

#include <QByteArray>
#include <QFileInfo>
#include <QRegularExpression>

#include <mecab.h>

#include <mutex>

namespace {

// The dictionary Debian installs for UTF-8; MeCab's own configuration otherwise.
const char* const kUtf8Dictionary = "/var/lib/mecab/dic/ipadic-utf8";
// Long texts are cut at sentence ends (or, without any, hard) so one parse stays small.
constexpr int kPieceLength = 2048;

// MeCab, loaded with the first Japanese text (or the preload that comes before it) rather than
// at program start.
struct MeCabLibrary {
    decltype(&mecab_destroy) destroy = nullptr;
    decltype(&mecab_lattice_clear) lattice_clear = nullptr;
    decltype(&mecab_lattice_destroy) lattice_destroy = nullptr;
    decltype(&mecab_lattice_get_bos_node) lattice_get_bos_node = nullptr;
    decltype(&mecab_lattice_get_sentence) lattice_get_sentence = nullptr;
    decltype(&mecab_lattice_set_sentence2) lattice_set_sentence2 = nullptr;
    decltype(&mecab_model_destroy) model_destroy = nullptr;
    decltype(&mecab_model_new2) model_new2 = nullptr;
    decltype(&mecab_model_new_lattice) model_new_lattice = nullptr;
    decltype(&mecab_model_new_tagger) model_new_tagger = nullptr;
    decltype(&mecab_parse_lattice) parse_lattice = nullptr;

    static const MeCabLibrary* Get()
    {
        return platform::SystemLibrary::Load<MeCabLibrary>("libmecab.so.2", [](auto& lib, auto& m) {
            const bool ok = lib.bind("mecab_destroy", m.destroy)
                            && lib.bind("mecab_lattice_clear", m.lattice_clear)
                            && lib.bind("mecab_lattice_destroy", m.lattice_destroy)
                            && lib.bind("mecab_lattice_get_bos_node", m.lattice_get_bos_node)
                            && lib.bind("mecab_lattice_get_sentence", m.lattice_get_sentence)
                            && lib.bind("mecab_lattice_set_sentence2", m.lattice_set_sentence2)
                            && lib.bind("mecab_model_destroy", m.model_destroy)
                            && lib.bind("mecab_model_new2", m.model_new2)
                            && lib.bind("mecab_model_new_lattice", m.model_new_lattice)
                            && lib.bind("mecab_model_new_tagger", m.model_new_tagger)
                            && lib.bind("mecab_parse_lattice", m.parse_lattice);
            return ok;
        });
    }
};

struct Tagger {
    std::mutex mutex;
    bool tried = false;
    const MeCabLibrary* lib = nullptr;
    mecab_model_t* model = nullptr;
    mecab_t* tagger = nullptr;
    mecab_lattice_t* lattice = nullptr;

    ~Tagger()
    {
        if (lattice)
            lib->lattice_destroy(lattice);
        if (tagger)
            lib->destroy(tagger);
        if (model)
            lib->model_destroy(model);
    }

    // Under the mutex.
    bool load()
    {
        if (tried)
            return lattice != nullptr;
        tried = true;
        lib = MeCabLibrary::Get();
        if (!lib)
            return false;
        const QByteArray args = QFileInfo(QString::fromLatin1(kUtf8Dictionary)).isDir()
                                    ? QByteArray("-d ") + kUtf8Dictionary
                                    : QByteArray();
        model = lib->model_new2(args.constData());
        if (!model)
            return false;
        tagger = lib->model_new_tagger(model);
        lattice = tagger ? lib->model_new_lattice(model) : nullptr;
        return lattice != nullptr;
    }
};

Tagger& tagger()
{
    static Tagger t;
    return t;
}

// The ninth field of an IPA dictionary feature; empty when the word has none ("*" or fewer
// fields, as for unknown words).
QByteArray pronunciation(const char* feature)
{
    int field = 0;
    const char* start = feature;
    for (const char* p = feature;; ++p) {
        if (*p == ',' || *p == '\0') {
            if (field == 8) {
                QByteArray value(start, static_cast<qsizetype>(p - start));
                return value == "*" ? QByteArray() : value;
            }
            if (*p == '\0')
                return {};
            ++field;
            start = p + 1;
        }
    }
}

KanaNumbers::Word::Kind kindOf(const char* feature)
{
    if (!feature)
        return KanaNumbers::Word::Other;
    if (qstrncmp(feature, "名詞,数,", qstrlen("名詞,数,")) == 0)
        return KanaNumbers::Word::Number;
    if (qstrncmp(feature, "名詞,接尾,助数詞,", qstrlen("名詞,接尾,助数詞,")) == 0)
        return KanaNumbers::Word::Counter;
    return KanaNumbers::Word::Other;
}

// One piece without pitch marks; under the mutex.
QString readPiece(Tagger& t, const QString& piece)
{
    QList<KanaNumbers::Numeral> numerals;
    const QByteArray bytes = KanaNumbers::inKanji(piece, numerals);
    t.lib->lattice_set_sentence2(t.lattice, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!t.lib->parse_lattice(t.tagger, t.lattice))
        return piece;
    // Offsets into the sentence as the lattice holds it, so nothing depends on whether it
    // keeps our buffer or a copy.
    const char* base = t.lib->lattice_get_sentence(t.lattice);
    std::vector<KanaNumbers::Word> words;
    qsizetype done = 0;
    qsizetype numeral = 0;  // the first number not passed yet
    bool failed = false;
    for (const mecab_node_t* node = t.lib->lattice_get_bos_node(t.lattice); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        const qsizetype start = node->surface - base;
        const qsizetype end = start + node->length;
        if (start < done || end > bytes.size()) {
            failed = true;
            break;
        }
        // White space before a word (a pause) is not part of the word: keep it as it was.
        if (start > done)
            words.push_back({KanaNumbers::Word::Other, {}, bytes.mid(done, start - done)});
        done = end;
        while (numeral < numerals.size() && numerals.at(numeral).to <= start)
            ++numeral;
        KanaNumbers::Word word{kindOf(node->feature), bytes.mid(start, node->length), {}};
        word.said = node->feature ? pronunciation(node->feature) : QByteArray();
        if (word.surface == "〇")
            word.said = "ゼロ";
        if (word.said.isEmpty()) {
            // A number MeCab could not read goes to the voice in its digits, once.
            if (numeral < numerals.size() && numerals.at(numeral).from < end) {
                const KanaNumbers::Numeral& n = numerals.at(numeral);
                word.said = start <= n.from ? n.digits : QByteArray();
                if (end > n.to)
                    word.said += bytes.mid(n.to, end - n.to);
            } else {
                word.said = word.surface;
            }
            word.kind = KanaNumbers::Word::Other;
        }
        words.push_back(std::move(word));
    }
    t.lib->lattice_clear(t.lattice);
    if (failed)
        return piece;
    KanaNumbers::mendSoundChanges(words);
    QByteArray out;
    out.reserve(bytes.size() * 2);
    for (const KanaNumbers::Word& word : words)
        out += word.said;
    out.append(bytes.constData() + done, bytes.size() - done);
    return QString::fromUtf8(out);
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x3000);
}

bool isDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19);
}

// Characters that stand for others: compatibility ideographs, circled and parenthesised
// numbers ("①" 1), squared words ("㍍" メートル), Kangxi radicals, full-width letters and
// digits, half-width katakana. NFKC gives what they stand for.
bool standsForOthers(char32_t c)
{
    return (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F) || (c >= 0x2460 && c <= 0x24FF) ||
           (c >= 0x3200 && c <= 0x33FF) || (c >= 0x2F00 && c <= 0x2FDF) || (c >= 0xFF10 && c <= 0xFF19) ||
           (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xFF61 && c <= 0xFF9F);
}

// The text with every character MeCab's dictionary would not know in its standard form, and
// the wave dash read: "から" beside a number ("10〜60", "3日〜"), a pause elsewhere.
QString standardized(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const QList<uint> points = text.toUcs4();
    for (qsizetype i = 0; i < points.size();) {
        const char32_t c = points.at(i);
        if (standsForOthers(c)) {
            // A run at once, so that a half-width kana and its sound mark become one kana.
            qsizetype end = i;
            while (end < points.size() && standsForOthers(points.at(end)))
                ++end;
            const QString run = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + i), end - i);
            for (const uint d : run.normalized(QString::NormalizationForm_KC).toUcs4()) {
                const char32_t standard = KanjiTable::standardForm(d);
                out += QString::fromUcs4(&standard, 1);
            }
            i = end;
            continue;
        }
        if (c == 0x301C || c == 0xFF5E) {
            qsizetype before = out.size();
            while (before > 0 && isBlank(out.at(before - 1)))
                --before;
            qsizetype after = i + 1;
            while (after < points.size() && points.at(after) < 0x10000 && isBlank(QChar(char16_t(points.at(after)))))
                ++after;
            // After a number, or a number and its counter ("3日〜"), or before a number.
            const bool range = (before > 0 && isDigit(out.at(before - 1))) ||
                               (before > 1 && isDigit(out.at(before - 2)) && !out.at(before - 1).isSpace()) ||
                               (after < points.size() && points.at(after) < 0x10000 &&
                                isDigit(QChar(char16_t(points.at(after)))));
            out += range ? QStringLiteral("から") : QStringLiteral("、");
            ++i;
            continue;
        }
        const char32_t standard = KanjiTable::standardForm(c);
        out += QString::fromUcs4(&standard, 1);
        ++i;
    }
    return out;
}

// Every ideograph MeCab left unread, by its reading in the kanji table; one the table does not
// know is said as the geta mark that stands for a character that cannot be shown. The marks
// espeak-ng would call "Japanese letter" go too: the middle dot is a pause, the iteration marks
// repeat the kana before them, a sound mark alone has no sound.
QString readLeftovers(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    QString last;  // the reading of the ideograph before, for the iteration mark "々"
    for (const uint c : text.toUcs4()) {
        if (KanjiTable::isIdeograph(c)) {
            const char* kana = KanjiTable::reading(c);
            last = QString::fromUtf8(kana ? kana : "ゲタ");
            out += last;
            continue;
        }
        switch (c) {
        case 0x3005:  // 々
            out += last;
            break;
        case 0x3006:  // 〆
            out += QStringLiteral("シメ");
            break;
        case 0x3007:  // 〇
            out += QStringLiteral("ゼロ");
            break;
        case 0x30FB:  // ・
        case 0xFF65:
            out += QChar(0x3001);
            break;
        case 0x309B:  // ゛ ゜ alone
        case 0x309C:
            break;
        case 0x309D:  // ゝ ヽ: the kana before again; ゞ ヾ: voiced
        case 0x30FD:
        case 0x309E:
        case 0x30FE:
            if (!out.isEmpty() && ScriptRuns::isJapanese(out.back())) {
                const QChar kana = out.back();
                out += c == 0x309E || c == 0x30FE
                           ? (QString(kana) + QChar(0x3099)).normalized(QString::NormalizationForm_C)
                           : QString(kana);
            }
            break;
        default: {
            const char32_t one = c;
            out += QString::fromUcs4(&one, 1);
        }
        }
        if (c != 0x3005)
            last.clear();
    }
    return out;
}

// Reads a text a stretch between blanks at a time: a blank parts words, so MeCab never joins
// across it ("4  次の見出し" is the number 4 and 次の見出し, not 第4次). A long stretch is cut
// into pieces of at most kPieceLength, after a sentence end where there is one.
QString readSegment(Tagger* t, const QString& raw)
{
    const QString text = standardized(raw);
    QString out;
    out.reserve(text.size() * 2);
    qsizetype from = 0;
    while (from < text.size()) {
        if (isBlank(text.at(from))) {
            out += text.at(from++);
            continue;
        }
        qsizetype to = from;
        while (to < text.size() && !isBlank(text.at(to)) && to - from < kPieceLength)
            ++to;
        if (to < text.size() && !isBlank(text.at(to))) {
            for (qsizetype i = to; i > from + kPieceLength / 2; --i) {
                const QChar c = text.at(i - 1);
                if (c == QChar(0x3002) || c == QLatin1Char('.')) {
                    to = i;
                    break;
                }
            }
            // Never split a surrogate pair.
            if (text.at(to - 1).isHighSurrogate())
                --to;
        }
        const QString piece = text.mid(from, to - from);
        out += readLeftovers(t ? readPiece(*t, piece) : piece);
        from = to;
    }
    return out;
}

}  // namespace

namespace KanaReading {

bool hasKanji(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // CJK ideographs (with extension A and the compatibility block), the iteration mark
        // "々" and its kin, and the high surrogates of the supplementary ideograph planes.
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) ||
            (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3005 && u <= 0x3007) ||
            (u >= 0xD840 && u <= 0xD87F))
            return true;
    }
    return false;
}

QString convert(const QString& text)
{
    if (text.isEmpty())
        return text;
    Tagger& t = tagger();
    std::lock_guard<std::mutex> lock(t.mutex);
    Tagger* loaded = t.load() ? &t : nullptr;
    // The pitch marks are the program's own, never words.
    static const QRegularExpression marks(QStringLiteral("&&pitch;[0-9]?"));
    QString out;
    qsizetype from = 0;
    for (auto it = marks.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += readSegment(loaded, text.mid(from, m.capturedStart() - from));
        out += m.captured();
        from = m.capturedEnd();
    }
    out += readSegment(loaded, text.mid(from));
    return out;
}

void preload()
{
    Tagger& t = tagger();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.load();
}

bool available()
{
    preload();
    Tagger& t = tagger();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.lattice != nullptr;
}

}  // namespace KanaReading
