// Mixed Japanese and Latin text cut into stretches for voices of their languages, the pauses of
// glued sentence marks, and numbers with counters read through MeCab.
#include "speech/KanaReading.h"
#include "speech/ScriptRuns.h"
#include "speech/SentenceMarks.h"
#include "speech/VoiceRuns.h"

#include <gtest/gtest.h>

namespace {

QString describe(const QList<ScriptRun>& runs)
{
    QStringList parts;
    for (const ScriptRun& run : runs)
        parts.append((run.script == ScriptRun::Japanese ? QStringLiteral("J:") : QStringLiteral("L:")) + run.text);
    return parts.join(QStringLiteral(" | "));
}

QString describe(const QList<VoiceRun>& runs)
{
    QStringList parts;
    for (const VoiceRun& run : runs)
        parts.append(run.language + QLatin1Char(':') + run.text);
    return parts.join(QStringLiteral(" | "));
}

TtsVoice voice(const QString& name, const QString& language, const QString& product)
{
    return {name, product, language, product + QLatin1Char('/') + name};
}

}  // namespace

TEST(ScriptRuns, CutsMixedTextWhereTheScriptChanges)
{
    struct Case {
        bool japaneseVoice;
        QString text, runs;
    };
    const Case cases[] = {
        {true, QStringLiteral("Wikipediaは百科事典です"), QStringLiteral("L:Wikipedia | J:は百科事典です")},
        {true, QStringLiteral("Ferlane へようこそ。"), QStringLiteral("L:Ferlane | J:へようこそ。")},
        // A lone letter is read the Japanese way, in the Japanese stretch.
        {true, QStringLiteral("Tシャツを3枚とAランク"), QStringLiteral("J:Tシャツを3枚とAランク")},
        {true, QStringLiteral("e-mailで送る"), QStringLiteral("L:e-mail | J:で送る")},
        // Digits and signs stay with the stretch around them; a number before its counter goes
        // with the counter.
        {true, QStringLiteral("Google Chrome 120で3件"), QStringLiteral("L:Google Chrome | J:120で3件")},
        {true, QStringLiteral("「Google Chrome」、version 2.5を使う"),
         QStringLiteral("L:「Google Chrome」、version | J:2.5を使う")},
        {true, QStringLiteral("、、Linux"), QStringLiteral("L:、、Linux")},
        {false, QStringLiteral("Folder 英語のサイト opened."), QStringLiteral("L:Folder | J:英語のサイト | L:opened.")},
        {false, QStringLiteral("3件 found"), QStringLiteral("J:3件 | L:found")},
        {false, QStringLiteral("Tokyo (東京), Japan"), QStringLiteral("L:Tokyo ( | J:東京), | L:Japan")},
        // A kanji outside the basic plane is one character of two halves.
        {false, QStringLiteral("Shop \U00020BB7野家 here"), QStringLiteral("L:Shop | J:\U00020BB7野家 | L:here")},
        // One script, or none: the voice's own.
        {false, QStringLiteral("Hello there"), QStringLiteral("L:Hello there")},
        {true, QStringLiteral("こんにちは"), QStringLiteral("J:こんにちは")},
        {true, QStringLiteral("12345"), QStringLiteral("J:12345")},
        {false, QStringLiteral("12345"), QStringLiteral("L:12345")},
        {true, QStringLiteral("   "), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(ScriptRuns::split(c.text, c.japaneseVoice)), c.runs) << c.text.toStdString();
}

TEST(ScriptRuns, LatinStretchesReachAnEnglishVoiceInASCII)
{
    EXPECT_EQ(ScriptRuns::forLatinVoice(QStringLiteral("ＷＩＫＩ１２、Ｔｅｓｔ。")), QStringLiteral("WIKI12, Test."));
    EXPECT_EQ(ScriptRuns::forLatinVoice(QStringLiteral("「Google Chrome」・Firefox　10〜20")),
              QStringLiteral("(Google Chrome) Firefox 10-20"));
}

TEST(SentenceMarks, AMarkGluedToTheNextSentenceGetsItsPause)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Action menu.There are 3 actions here."), QStringLiteral("Action menu. There are 3 actions here.")},
        {QStringLiteral("the background.Welcome."), QStringLiteral("the background. Welcome.")},
        {QStringLiteral("Really?Yes!No"), QStringLiteral("Really? Yes! No")},
        {QStringLiteral("Really?!Yes"), QStringLiteral("Really?! Yes")},
        {QStringLiteral("Done.I am here"), QStringLiteral("Done. I am here")},
        {QStringLiteral("終わり.次へ"), QStringLiteral("終わり. 次へ")},
        // Numbers, addresses, file names and abbreviations stay as they are.
        {QStringLiteral("Version 3.5 is out"), QStringLiteral("Version 3.5 is out")},
        {QStringLiteral("see example.com and ferlane.ini"), QStringLiteral("see example.com and ferlane.ini")},
        {QStringLiteral("https://example.com/A.Html?Id=1"), QStringLiteral("https://example.com/A.Html?Id=1")},
        {QStringLiteral("www.Example.Com"), QStringLiteral("www.Example.Com")},
        {QStringLiteral("mail me@Host.Example"), QStringLiteral("mail me@Host.Example")},
        {QStringLiteral("U.S.A. and ASP.NET and .Net"), QStringLiteral("U.S.A. and ASP.NET and .Net")},
        {QStringLiteral("No.1 in 2024."), QStringLiteral("No.1 in 2024.")},
        {QString(), QString()},
    };
    for (const auto& [text, said] : cases)
        EXPECT_EQ(SentenceMarks::withPauses(text), said) << text.toStdString();
}

TEST(VoiceRuns, EachStretchGoesToAVoiceOfItsLanguageOfTheSameProduct)
{
    const QList<TtsVoice> voices = {
        voice(QStringLiteral("British"), QStringLiteral("en-gb"), QStringLiteral("espeak-ng")),
        voice(QStringLiteral("Nihongo"), QStringLiteral("ja"), QStringLiteral("other")),
        voice(QStringLiteral("American"), QStringLiteral("en-US"), QStringLiteral("espeak-ng")),
        voice(QStringLiteral("Japanese"), QStringLiteral("ja"), QStringLiteral("espeak-ng")),
        voice(QStringLiteral("German"), QStringLiteral("de"), QStringLiteral("espeak-ng")),
    };
    EXPECT_EQ(VoiceRuns::companion(voices, 3), 2) << "American English of the same product";
    EXPECT_EQ(VoiceRuns::companion(voices, 0), 3) << "Japanese of the same product";
    EXPECT_EQ(VoiceRuns::companion(voices, 4), 3);
    EXPECT_EQ(VoiceRuns::companion(voices, -1), -1);
    EXPECT_EQ(VoiceRuns::companion({voices.at(1)}, 0), -1) << "no English voice";

    const auto kana = [](const TtsVoice& v) { return VoiceRuns::isJapaneseTag(v.language); };
    struct Case {
        int own;
        QString text, runs;
    };
    const Case cases[] = {
        {3, QStringLiteral("Ferlaneへようこそ"), QStringLiteral("en:Ferlane | ja:へようこそ")},
        {0, QStringLiteral("Folder 英語のサイト.Opened"), QStringLiteral("en:Folder | ja:英語のサイト. | en:Opened")},
        // A German voice keeps the Latin stretches; kana and kanji still go to Japanese.
        {4, QStringLiteral("Ordner 英語 offen"), QStringLiteral("de:Ordner | ja:英語 | de:offen")},
        {3, QStringLiteral("   "), QStringLiteral("ja:   ")},
    };
    for (const Case& c : cases) {
        const QList<VoiceRun> runs = VoiceRuns::plan(c.text, voices, c.own, kana);
        EXPECT_EQ(describe(runs), c.runs) << c.text.toStdString();
        for (const VoiceRun& run : runs)
            EXPECT_EQ(run.kana, run.language == QLatin1String("ja"));
    }
    // Without a companion the whole text goes to the voice, pauses mended.
    EXPECT_EQ(describe(VoiceRuns::plan(QStringLiteral("Menu.Next 英語"), {voices.at(1)}, 0, kana)),
              QStringLiteral("ja:Menu. Next 英語"));
}

TEST(KanaReading, NumbersWithCountersAreReadAsSpoken)
{
    if (!KanaReading::available())
        GTEST_SKIP() << "MeCab or its IPA dictionary is not installed";
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("12月"), QStringLiteral("ジューニガツ")},
        {QStringLiteral("3件"), QStringLiteral("サンケン")},
        {QStringLiteral("１２月の３件"), QStringLiteral("ジューニガツノサンケン")},
        {QStringLiteral("2026年12月17日"), QStringLiteral("ニセンニジューロクネンジューニガツジューナナニチ")},
        {QStringLiteral("1,000円と10,000件"), QStringLiteral("センエントイチマンケン")},
        {QStringLiteral("3.5倍"), QStringLiteral("サンテンゴバイ")},
        {QStringLiteral("100000001人"), QStringLiteral("イチオクイチニン")},
        // Sound changes of number and counter.
        {QStringLiteral("三百人"), QStringLiteral("サンビャクニン")},
        {QStringLiteral("600円と8000円"), QStringLiteral("ロッピャクエントハッセンエン")},
        {QStringLiteral("1個と10本と3本と8件"), QStringLiteral("イッコトジュッポントサンボントハッケン")},
        {QStringLiteral("3分と1人と4時"), QStringLiteral("サンプントヒトリトヨジ")},
        // Digits MeCab cannot read stay digits for the voice.
        {QStringLiteral("007号"), QStringLiteral("007ゴー")},
        {QStringLiteral("12345678901234567件"), QStringLiteral("12345678901234567ケン")},
        {QStringLiteral("1,00件"), QStringLiteral("1,00ケン")},
        // A number alone is read as Japanese reads it too.
        {QStringLiteral("東京 12"), QStringLiteral("トーキョー ジューニ")},
    };
    for (const auto& [text, said] : cases)
        EXPECT_EQ(KanaReading::convert(text), said) << text.toStdString();
}

TEST(VoiceRuns, AHugeLineIsCutInOnePass)
{
    // One blank-free word of 400 000 characters full of glued marks, and a line that changes
    // script 100 000 times: a step that looked at the whole word per mark would not end.
    const QString word = QStringLiteral("ab.Cd").repeated(80000);
    EXPECT_EQ(SentenceMarks::withPauses(word).size(), word.size() + 80000);
    EXPECT_EQ(SentenceMarks::withPauses(QStringLiteral("x/") + word), QStringLiteral("x/") + word);
    const QString mixed = QStringLiteral("Ab漢字").repeated(50000);
    EXPECT_EQ(ScriptRuns::split(mixed, true).size(), 100000);
    EXPECT_EQ(ScriptRuns::split(QStringLiteral("1,").repeated(100000) + QStringLiteral("件"), true).size(), 1);
}
