/*
 * Cuts mixed text into Japanese and Latin runs and rewrites Latin runs with ASCII signs. split()
 * gives the UTF-16 units a kind, then corrects lone letters (for a Japanese voice) and numbers,
 * and only then cuts where the kind changes. The order matters: the number pass reads the kinds
 * set before it, and the cutting leaves whatever is still Neutral in the run it stands in.
 * forLatinVoice() works on the text of one run and is not called by split().
 */
#include "speech/ScriptRuns.h"

#include <vector>

namespace {

enum Kind : unsigned char { Neutral, JapaneseKind, LatinKind };

bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 0xFF10 && u <= 0xFF19);
}

// Accented and full-width letters pass too, as Unicode counts them as Latin script; digits and
// signs do not.
bool isLatinLetter(QChar c)
{
    return c.isLetter() && c.script() == QChar::Script_Latin;
}

ScriptRun::Script scriptOf(Kind kind)
{
    return kind == JapaneseKind ? ScriptRun::Japanese : ScriptRun::Latin;
}

}  // namespace

namespace ScriptRuns {

bool isJapanese(QChar c)
{
    const char16_t u = c.unicode();
    // Hiragana and katakana with the long-vowel mark (not the middle dot, a sign), the
    // phonetic extensions, half-width katakana, kanji with their iteration marks.
    return (u >= 0x3041 && u <= 0x30FA) || (u >= 0x30FC && u <= 0x30FF) ||
           (u >= 0x31F0 && u <= 0x31FF) || (u >= 0xFF66 && u <= 0xFF9F) ||
           (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3005 && u <= 0x3007) ||
           (u >= 0xD840 && u <= 0xD87F);
}

QList<ScriptRun> split(const QString& text, bool japaneseVoice)
{
    const qsizetype n = text.size();
    // Digits, blanks, signs and letters of other scripts, such as Greek, start out Neutral.
    std::vector<Kind> kind(static_cast<size_t>(n), Neutral);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (isJapanese(c)) {
            kind[i] = JapaneseKind;
            // The low half of a kanji outside the basic plane goes with its high half.
            if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
                kind[++i] = JapaneseKind;
        } else if (isLatinLetter(c)) {
            kind[i] = LatinKind;
        }
    }
    // A lone Latin letter is read by a Japanese voice as Japanese reads it.
    if (japaneseVoice) {
        for (qsizetype i = 0; i < n;) {
            if (kind[i] != LatinKind) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < n && kind[end] == LatinKind)
                ++end;
            // The T of "Tシャツ" becomes Neutral and so joins the kana after it, while "USB", three
            // letters long, stays Latin.
            if (end - i == 1)
                kind[i] = Neutral;
            i = end;
        }
    }
    // A number written straight before kana or kanji is read with them ("3件", "1,000円").
    for (qsizetype i = 0; i < n;) {
        if (!isDigit(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && (isDigit(text.at(end)) ||
                           ((text.at(end) == QLatin1Char(',') || text.at(end) == QLatin1Char('.')) &&
                            end + 1 < n && isDigit(text.at(end + 1)))))
            ++end;
        // For "1,000円" the scan ends at index 5, on the kanji, and all five units turn Japanese;
        // in "3 件" it ends on the blank and the 3 stays Neutral.
        if (end < n && kind[end] == JapaneseKind) {
            for (qsizetype k = i; k < end; ++k)
                kind[k] = JapaneseKind;
        }
        i = end;
    }
    // Everything else goes with the script before it, or at the start with the first one.
    Kind current = japaneseVoice ? JapaneseKind : LatinKind;
    // Even with a Japanese voice "10 Windows" starts as Latin; a text left wholly Neutral keeps
    // the default of the voice.
    for (qsizetype i = 0; i < n; ++i) {
        if (kind[i] != Neutral) {
            current = kind[i];
            break;
        }
    }
    QList<ScriptRun> runs;
    qsizetype from = 0;
    const auto close = [&](qsizetype to) {
        const QString piece = text.mid(from, to - from).trimmed();
        // Empty or all-blank text ends here and gives an empty list.
        if (piece.isEmpty())
            return;
        if (!runs.isEmpty() && runs.last().script == scriptOf(current))
            runs.last().text += QLatin1Char(' ') + piece;
        else
            runs.append({scriptOf(current), piece});
    };
    for (qsizetype i = 0; i < n; ++i) {
        // Neutral units never cut: "Windows 10 を起動" gives "Windows 10" and "を起動", with the blank
        // between them trimmed by close().
        if (kind[i] == Neutral || kind[i] == current)
            continue;
        close(i);
        from = i;
        current = kind[i];
    }
    close(n);
    return runs;
}

QString forLatinVoice(const QString& run)
{
    QString out;
    out.reserve(run.size());
    for (const QChar c : run) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) {
            // Full-width forms lie at a fixed distance from ASCII: 0xFF21 (Ａ) less 0xFEE0 is 0x41
            // (A).
            out += QChar(u - 0xFEE0);
            continue;
        }
        switch (u) {
        case 0x3000:
            out += QLatin1Char(' ');
            break;
        case 0x3001:  // 、
        case 0xFF64:
            out += QLatin1String(", ");
            break;
        case 0x3002:  // 。
        case 0xFF61:
            out += QLatin1String(". ");
            break;
        case 0x300C:  // 「」『』 and their half-width forms
        case 0x300E:
        case 0xFF62:
        case 0x3008:  // 〈《【〔
        case 0x300A:
        case 0x3010:
        case 0x3014:
            out += QLatin1String(" (");
            break;
        case 0x300D:
        case 0x300F:
        case 0xFF63:
        case 0x3009:
        case 0x300B:
        case 0x3011:
        case 0x3015:
            out += QLatin1String(") ");
            break;
        case 0x30FB:  // ・
        case 0xFF65:
            out += QLatin1Char(' ');
            break;
        case 0x301C:  // 〜
            out += QLatin1Char('-');
            break;
        default:
            out += c;
            break;
        }
    }
    // The replacements bring their own blanks, which may double those in the text: "「Qt」 2"
    // becomes " (Qt)  2" and leaves here as "(Qt) 2".
    return out.simplified();
}

}  // namespace ScriptRuns
