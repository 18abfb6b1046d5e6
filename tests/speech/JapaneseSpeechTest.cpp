// What a Japanese-interface voice is handed: every kanji read (variants, unknown kanji,
// circled numbers), particles as spoken, numbers with points and units, ranges, dates and
// counters, numbered lines; checked as the runs handed to the voices, on real lines of Japanese
// pages, on every kanji of the tables, and through espeak-ng's own phonemes.
#include "speech/KanaReading.h"
#include "speech/KanjiTable.h"
#include "speech/VoiceRuns.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QList<TtsVoice> kVoices = {
    {QStringLiteral("Japanese"), QStringLiteral("espeak-ng"), QStringLiteral("ja"), QStringLiteral("ja")},
    {QStringLiteral("American"), QStringLiteral("espeak-ng"), QStringLiteral("en-us"), QStringLiteral("en-us")},
};

// The runs a Japanese-interface text is handed to the voices as: "ja:コレワ | en:Google".
QList<VoiceRun> handed(const QString& text)
{
    QList<VoiceRun> runs = VoiceRuns::plan(text, kVoices, 0, [](const TtsVoice& v) {
        return VoiceRuns::isJapaneseTag(v.language);
    });
    for (VoiceRun& run : runs)
        run.text = VoiceRuns::said(run);
    return runs;
}

QString describe(const QList<VoiceRun>& runs)
{
    QStringList parts;
    for (const VoiceRun& run : runs)
        parts.append(run.language + QLatin1Char(':') + run.text);
    return parts.join(QStringLiteral(" | "));
}

// The first ideograph of a text, or "" when it holds none.
QString ideographIn(const QString& text)
{
    for (const uint c : text.toUcs4()) {
        if (KanjiTable::isIdeograph(c)) {
            const char32_t one = c;
            return QString::fromUcs4(&one, 1);
        }
    }
    return {};
}

// Lines of real pages, one a line, without the headings.
QStringList fixtureLines()
{
    QFile file(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/speech/fixtures/real-page-lines.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

struct Case {
    QString text, runs;
};

// The cases of each reading rule, as the Japanese interface hands them to its voices.
const Case kCases[] = {
    // Variant kanji take their standard forms; compatibility forms, circled and parenthesised
    // numbers and squared words what they stand for.
    {QStringLiteral("株式会社髙橋商店"), QStringLiteral("ja:カブシキガイシャタカハシショーテン")},
    {QStringLiteral("髙橋"), QStringLiteral("ja:タカハシ")},
    {QStringLiteral("﨑"), QStringLiteral("ja:サキ")},
    {QStringLiteral("德川と\U00020BB7野家"), QStringLiteral("ja:トクガワトヨシノヤ")},
    {QStringLiteral("①と⑵"), QStringLiteral("ja:イチト(ニ)")},
    {QStringLiteral("㈱と㍍"), QStringLiteral("ja:(カブ)トメートル")},
    {QStringLiteral("ｶﾞｲﾄﾞとＧｏｏｇｌｅ"), QStringLiteral("ja:ガイドト | en:Google")},
    // A kanji MeCab cannot read: the kanji table's reading; one no table knows, the geta mark
    // that stands for a character that cannot be shown.
    {QStringLiteral("丱と乂"), QStringLiteral("ja:カントガイ")},
    {QStringLiteral("\U00020BEE"), QStringLiteral("ja:ヒン")},
    {QStringLiteral("㐂"), QStringLiteral("ja:ゲタ")},
    // Marks a voice would name as letters: the middle dot is a pause, iteration marks repeat.
    {QStringLiteral("ジョン・スミス、いすゞ、〆切"), QStringLiteral("ja:ジョン、スミス、イスズ、シメキリ")},
    // Kana alone goes through MeCab too: particles as spoken.
    {QStringLiteral("これは"), QStringLiteral("ja:コレワ")},
    {QStringLiteral("こんにちは"), QStringLiteral("ja:コンニチワ")},
    {QStringLiteral("ここへ"), QStringLiteral("ja:ココエ")},
    {QStringLiteral("Google は"), QStringLiteral("en:Google | ja:ワ")},
    // Numbers with points, versions, units and ranges.
    {QStringLiteral("3.10"), QStringLiteral("ja:サンテンイチゼロ")},
    {QStringLiteral("バージョン3.11"), QStringLiteral("ja:バージョンサンテンイチイチ")},
    {QStringLiteral("v1.2.3"), QStringLiteral("ja:ブイイッテンニテンサン")},
    {QStringLiteral("1.5m"), QStringLiteral("ja:イッテンゴメートル")},
    {QStringLiteral("10〜60%"), QStringLiteral("ja:ジューカラロクジューパーセント")},
    {QStringLiteral("10～60％と3日〜"), QStringLiteral("ja:ジューカラロクジューパーセントトミッカカラ")},
    {QStringLiteral("〜春の旅〜"), QStringLiteral("ja:、ハルノタビ、")},
    // Dates and counters.
    {QStringLiteral("12月18日（木）"), QStringLiteral("ja:ジューニガツジューハチニチ（モク）")},
    {QStringLiteral("20日(土・祝)"), QStringLiteral("ja:ハツカ(ド、シュク)")},
    {QStringLiteral("12月1日、2日、20日"), QStringLiteral("ja:ジューニガツツイタチ、フツカ、ハツカ")},
    {QStringLiteral("3日〜10日"), QStringLiteral("ja:ミッカカラトーカ")},
    {QStringLiteral("14日と24日、3日間"), QStringLiteral("ja:ジューヨッカトニジューヨッカ、ミッカカン")},
    {QStringLiteral("1日3回"), QStringLiteral("ja:イチニチサンカイ")},
    {QStringLiteral("3つ"), QStringLiteral("ja:ミッツ")},
    {QStringLiteral("1つ、2つ、9つ、ひとつ"), QStringLiteral("ja:ヒトツ、フタツ、ココノツ、ヒトツ")},
    // A numbered line: the number and the entry apart, never "第4次".
    {QStringLiteral("4  次の見出し(ピリオド)"), QStringLiteral("ja:ヨン  ツギノミダシ(ピリオド)")},
    {QStringLiteral("12  次のリンク(タブ)"), QStringLiteral("ja:ジューニ  ツギノリンク(タブ)")},
};

// The phonemes espeak-ng makes of a text with a voice, "" when it cannot be run.
QString phonemes(const QString& voice, const QString& text)
{
    QProcess process;
    process.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voice, QStringLiteral("-x"), QStringLiteral("-q"), text});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

TEST(JapaneseSpeech, EachCaseReachesTheVoicesAsJapaneseReadersSayIt)
{
    ASSERT_TRUE(KanaReading::available()) << "MeCab with mecab-ipadic-utf8";
    for (const Case& c : kCases)
        EXPECT_EQ(describe(handed(c.text)).toStdString(), c.runs.toStdString()) << c.text.toStdString();
}

TEST(JapaneseSpeech, NoIdeographReachesAVoiceFromRealLines)
{
    ASSERT_TRUE(KanaReading::available());
    QStringList lines = fixtureLines();
    ASSERT_GE(lines.size(), 25) << "the page fixture went missing";
    // Whole chapters of a Japanese manual where the system has it.
    for (const QString& path : QDir(QStringLiteral("/usr/share/debian-reference")).entryList({QStringLiteral("ch*.ja.html")})) {
        QFile file(QStringLiteral("/usr/share/debian-reference/") + path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        lines += QString::fromUtf8(file.readAll()).replace(tags, QStringLiteral(" ")).split(QLatin1Char('\n'));
    }
    for (const QString& line : lines) {
        for (const VoiceRun& run : handed(line)) {
            if (run.language == QLatin1String("ja")) {
                ASSERT_EQ(ideographIn(run.text), QString()) << line.toStdString() << " => " << run.text.toStdString();
            }
        }
    }
}

TEST(JapaneseSpeech, EveryKanjiOfTheTablesIsReadAlone)
{
    const QString source = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/../data/lang/ja/exp_read3.ja");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<uint> kanji;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            kanji.append(line.toUcs4().first());
    }
    ASSERT_GT(kanji.size(), 6000);
    // The tables are searched by halves: they must stay sorted.
    for (std::size_t i = 1; i < KanjiTable::kVariantCount; ++i)
        ASSERT_LT(KanjiTable::kVariants[i - 1].from, KanjiTable::kVariants[i].from);
    for (std::size_t i = 1; i < KanjiTable::kReadingCount; ++i)
        ASSERT_LT(KanjiTable::kReadings[i - 1].kanji, KanjiTable::kReadings[i].kanji);
    for (std::size_t i = 0; i < KanjiTable::kVariantCount; ++i)
        kanji.append(KanjiTable::kVariants[i].from);
    // Every ideograph of the compatibility block, and a stretch of the supplementary plane.
    for (uint c = 0xF900; c <= 0xFAFF; ++c)
        kanji.append(c);
    for (uint c = 0x20000; c < 0x20400; ++c)
        kanji.append(c);
    QString all;
    for (const uint c : kanji) {
        const char32_t one = c;
        const QString alone = QString::fromUcs4(&one, 1);
        const QString said = KanaReading::convert(alone);
        EXPECT_EQ(ideographIn(said), QString()) << alone.toStdString() << " => " << said.toStdString();
        EXPECT_FALSE(said.isEmpty()) << alone.toStdString();
        all += alone;
    }
    // And all at once, as one long word.
    EXPECT_EQ(ideographIn(KanaReading::convert(all)), QString());
}

// What espeak-ng makes of every run: its "letter" and "Chinese letter" are what a listener
// hears of a character it cannot read.
TEST(JapaneseSpeech, EspeakNgReadsEveryRunWithoutNamingALetter)
{
    if (phonemes(QStringLiteral("ja"), QStringLiteral("テスト")).isEmpty())
        GTEST_SKIP() << "espeak-ng cannot be run";
    QStringList texts = fixtureLines();
    for (const Case& c : kCases)
        texts.append(c.text);
    // The phonemes of "letter" and "Chinese" as espeak-ng writes them ("l'et@", "tS'aIni:z").
    static const QRegularExpression named(QStringLiteral("l[',]?E?e?t(@|#3)|tS[',]?aIn[',]?i:z"));
    QSet<QString> heard;
    for (const QString& text : texts) {
        for (const VoiceRun& run : handed(text)) {
            const QString voice = run.language == QLatin1String("ja") ? QStringLiteral("ja") : QStringLiteral("en-us");
            if (heard.contains(voice + run.text))
                continue;
            heard.insert(voice + run.text);
            const QString said = phonemes(voice, run.text);
            EXPECT_FALSE(said.contains(named)) << text.toStdString() << ": " << voice.toStdString() << " run \""
                                               << run.text.toStdString() << "\" is heard as " << said.toStdString();
        }
    }
    // The check itself: a kanji handed to the Japanese voice as it is would be heard so.
    EXPECT_TRUE(phonemes(QStringLiteral("ja"), QStringLiteral("髙")).contains(named));
    EXPECT_TRUE(phonemes(QStringLiteral("ja"), QStringLiteral("ｖ")).contains(named));
}

// The keys named after action-menu entries in the Japanese interface are Japanese words, so the
// Japanese voice says them ("次の見出し(ピリオド)"), not the English one; only the keys' own
// letters and the modifier names stay as the keys show them.
TEST(JapaneseSpeech, TheJapaneseActionMenuNamesItsKeysInJapanese)
{
    QFile file(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/../data/lang/ja/action.ja"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    static const QRegularExpression asShown(QStringLiteral("^(Ctrl|Shift|Alt|F[0-9]+|[A-Z0-9])$"));
    int named = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
        if (fields.size() != 9 || fields.at(6).isEmpty())
            continue;
        ++named;
        for (const QString& part : fields.at(6).split(QLatin1Char('+'))) {
            EXPECT_TRUE(asShown.match(part).hasMatch() || !part.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                << fields.at(0).toStdString() << "(" << fields.at(6).toStdString() << ")";
        }
    }
    EXPECT_GT(named, 80);
}
