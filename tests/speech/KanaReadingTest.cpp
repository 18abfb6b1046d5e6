// Japanese text as the espeak-ng voices get it: kanji become their spoken readings in kana.
#include "speech/KanaReading.h"

#include <gtest/gtest.h>

TEST(KanaReading, KanjiBecomeTheirPronunciationAndTheRestStays)
{
    ASSERT_TRUE(KanaReading::available()) << "MeCab with mecab-ipadic-utf8";
    struct Case {
        QString text, said;
    };
    const Case cases[] = {
        // Particles as spoken: は is "wa", へ is "e".
        {QStringLiteral("今日は東京へ"), QStringLiteral("キョーワトーキョーエ")},
        // Pauses stay: punctuation, blanks, the ideographic space and line breaks.
        {QStringLiteral("日本語、 漢字。\u3000英語"), QStringLiteral("ニホンゴ、 カンジ。\u3000エイゴ")},
        // Words without a pronunciation keep their own text.
        {QStringLiteral("Linux の設定"), QStringLiteral("Linux ノセッテイ")},
        // The pitch marks are the program's own and are never read as words.
        {QStringLiteral("&&pitch;0東&&pitch;2東京"), QStringLiteral("&&pitch;0ヒガシ&&pitch;2トーキョー")},
        // Kana alone goes through MeCab too, so its particles sound as spoken; katakana
        // readings pass as they are.
        {QStringLiteral("こんにちは、カタカナ"), QStringLiteral("コンニチワ、カタカナ")},
        {QStringLiteral("&&pitch;0アサヒノア"), QStringLiteral("&&pitch;0アサヒノア")},
        {QStringLiteral("plain English"), QStringLiteral("plain English")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KanaReading::convert(c.text), c.said) << c.text.toStdString();
}

TEST(KanaReading, LongTextsAreReadWhole)
{
    ASSERT_TRUE(KanaReading::available());
    const QString sentence = QStringLiteral("東京の天気は晴れです。");
    QString big;
    for (int i = 0; i < 2000; ++i)
        big += sentence;
    // A long run without any sentence end is cut hard and still read whole.
    QString run;
    for (int i = 0; i < 3000; ++i)
        run += QStringLiteral("東京");
    const QString bigSaid = KanaReading::convert(big + run);
    // A hard cut may part one word of the run.
    EXPECT_GE(bigSaid.count(QStringLiteral("トーキョー")), 2000 + 3000 - 5);
    EXPECT_EQ(bigSaid.count(QChar(0x3002)), 2000) << "every sentence end kept";
    EXPECT_FALSE(KanaReading::hasKanji(bigSaid));
}
