/*
 * Splits a text into stretches by script and gives each one a voice. plan() adds pauses, asks
 * companion() for a voice of the other script, and cuts the text only if there is one. The kana
 * flag is merely set here; said() does the conversion later, so planning never waits for the
 * dictionary.
 */
#include "speech/VoiceRuns.h"

#include "speech/KanaReading.h"
#include "speech/ScriptRuns.h"
#include "speech/SentenceMarks.h"

namespace {

QString primary(const QString& language)
{
    // Takes both separators: "en-US" and "en_US" both give "en".
    return language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

}  // namespace

namespace VoiceRuns {

bool isJapaneseTag(const QString& language)
{
    return primary(language) == QLatin1String("ja");
}

int companion(const QList<TtsVoice>& voices, int own)
{
    // With no valid selection there is no companion, so plan() keeps the text whole.
    if (own < 0 || own >= voices.size())
        return -1;
    const TtsVoice& mine = voices.at(own);
    const QString wanted = isJapaneseTag(mine.language) ? QStringLiteral("en") : QStringLiteral("ja");
    int best = -1;
    int bestScore = -1;
    for (int i = 0; i < voices.size(); ++i) {
        const TtsVoice& v = voices.at(i);
        if (primary(v.language) != wanted)
            continue;
        const QString tag = v.language.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        // Product outweighs region: for a Japanese voice, an en-GB voice of the same product (2)
        // beats an en-US voice of another (1).
        const int score = (v.product == mine.product ? 2 : 0) +
                          (tag == QLatin1String("en-us") || tag == QLatin1String("ja") ? 1 : 0);
        // Strictly greater, so the first of equal voices wins.
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

QList<VoiceRun> plan(const QString& text, const QList<TtsVoice>& voices, int own,
                     const std::function<bool(const TtsVoice&)>& readsKana)
{
    const QString paused = SentenceMarks::withPauses(text);
    const auto runFor = [&](int voice, const QString& t) {
        VoiceRun run;
        run.voice = voice;
        run.text = t;
        // An index outside the list, such as -1, leaves the language empty and kana false.
        if (voice >= 0 && voice < voices.size()) {
            run.language = primary(voices.at(voice).language);
            run.kana = readsKana(voices.at(voice));
        }
        return run;
    };
    const int other = companion(voices, own);
    if (other < 0)
        return {runFor(own, paused)};
    // A companion was found, so own is a valid index here.
    const bool japaneseVoice = isJapaneseTag(voices.at(own).language);
    QList<VoiceRun> runs;
    for (const ScriptRun& piece : ScriptRuns::split(paused, japaneseVoice)) {
        // A Japanese voice's own runs are the Japanese ones, any other voice's the Latin ones.
        const bool mine = (piece.script == ScriptRun::Japanese) == japaneseVoice;
        const int voice = mine ? own : other;
        const bool latinVoice =
            piece.script == ScriptRun::Latin && !isJapaneseTag(voices.at(voice).language);
        runs.append(runFor(voice, latinVoice ? ScriptRuns::forLatinVoice(piece.text) : piece.text));
    }
    // A blank text is still one (silent) utterance.
    if (runs.isEmpty())
        runs.append(runFor(own, paused));
    return runs;
}

QString joined(const QList<VoiceRun>& runs)
{
    QStringList texts;
    for (const VoiceRun& run : runs)
        texts.append(run.text);
    return texts.join(QLatin1Char(' '));
}

QString said(const VoiceRun& run)
{
    return run.kana ? KanaReading::convert(run.text) : run.text;
}

}  // namespace VoiceRuns
