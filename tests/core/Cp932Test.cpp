#include "core/Cp932.h"

#include <gtest/gtest.h>

TEST(Cp932, PinsTheCharactersModuleFilesAndJapaneseTextDependOn)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"backslash stays a backslash (regexes in module files)", QByteArray("\x5c", 1), QStringLiteral("\\")},
        {"tilde stays a tilde", QByteArray("\x7e", 1), QStringLiteral("~")},
        {"wave dash is the full-width tilde", QByteArray("\x81\x60", 2), QString(QChar(0xFF5E))},
        {"hiragana", QByteArray("\x82\xa0", 2), QStringLiteral("あ")},
        {"half-width katakana is one byte", QByteArray("\xb6", 1), QString(QChar(0xFF76))},
        {"NEC special: circled one", QByteArray("\x87\x40", 2), QStringLiteral("①")},
        {"IBM extension kanji", QByteArray("\xfa\x40", 2), QStringLiteral("ⅰ")},
        {"mixed", QByteArray("a\x93\xfa\x96\x7b" "b", 6), QStringLiteral("a日本b")},
        {"empty", QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932::decode(c.bytes), c.text) << c.what;
        EXPECT_EQ(Cp932::encode(c.text), c.bytes) << c.what;
        EXPECT_EQ(Cp932::byteLength(c.text), c.bytes.size()) << c.what;
    }
}

TEST(Cp932, WhatItCannotHoldBecomesAQuestionMark)
{
    EXPECT_EQ(Cp932::encode(QStringLiteral("a€b")), QByteArray("a?b"));
    EXPECT_EQ(Cp932::encode(QStringLiteral("😀")), QByteArray("?"));
    EXPECT_EQ(Cp932::roundTrip(QStringLiteral("x«y»")), QStringLiteral("x?y?"));
    // Near look-alikes are not taken for the bytes of others: the yen sign is not the backslash.
    EXPECT_EQ(Cp932::encode(QStringLiteral("\u00A5\u203E")), QByteArray("??"));
    // A lone surrogate from a hostile page must not break the conversion.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    EXPECT_EQ(Cp932::encode(lone), QByteArray("a?b"));
    EXPECT_EQ(Cp932::byteLength(QStringLiteral("日本語abc")), 9);
}

TEST(Cp932, BrokenBytesDecodeWithoutLosingTheRest)
{
    // A lead byte cut off at the end, and an invalid trail byte in the middle.
    const QString cut = Cp932::decode(QByteArray("ab\x82", 3));
    EXPECT_TRUE(cut.startsWith(QStringLiteral("ab")));
    const QString bad = Cp932::decode(QByteArray("x\x82\x20y", 4));
    EXPECT_TRUE(bad.startsWith(QStringLiteral("x")));
    EXPECT_TRUE(bad.endsWith(QStringLiteral("y")));
}

TEST(Cp932, JisFormsOfCharactersCp932HoldsAreWrittenAsTheirCp932Characters)
{
    struct Case {
        const char* what;
        char16_t jis;
        QByteArray bytes;
        char16_t readBack;
    };
    const Case cases[] = {
        {"wave dash", 0x301C, QByteArray("\x81\x60", 2), 0xFF5E},
        {"minus sign", 0x2212, QByteArray("\x81\x7c", 2), 0xFF0D},
        {"double vertical line", 0x2016, QByteArray("\x81\x61", 2), 0x2225},
        {"cent sign", 0x00A2, QByteArray("\x81\x91", 2), 0xFFE0},
        {"pound sign", 0x00A3, QByteArray("\x81\x92", 2), 0xFFE1},
        {"not sign", 0x00AC, QByteArray("\x81\xca", 2), 0xFFE2},
        {"em dash", 0x2014, QByteArray("\x81\x5c", 2), 0x2015},
    };
    for (const Case& c : cases) {
        const QString jis(QChar(c.jis));
        EXPECT_EQ(Cp932::encode(jis), c.bytes) << c.what;
        EXPECT_EQ(Cp932::encode(QString(QChar(c.readBack))), c.bytes) << c.what << " (Microsoft's form)";
        EXPECT_EQ(Cp932::roundTrip(jis), QString(QChar(c.readBack))) << c.what;
        EXPECT_TRUE(Cp932::canHold(jis)) << c.what;
        EXPECT_EQ(Cp932::byteLength(jis), 2) << c.what;
    }
    // A search query typed through an input method is sent as written, not as "東京?大阪".
    EXPECT_EQ(Cp932::encode(QStringLiteral("東京\u301C大阪")), QByteArray("\x93\x8c\x8b\x9e\x81\x60\x91\xe5\x8d\xe3"));
    // Only those characters move: the pinned backslash and tilde stay, the yen sign and the
    // overline still have no form.
    EXPECT_EQ(Cp932::encode(QStringLiteral("\\~\u00A5\u203E")), QByteArray("\\~??"));
}

TEST(Cp932, CanHoldTellsWhetherATextWouldComeBackWithQuestionMarks)
{
    EXPECT_TRUE(Cp932::canHold(QString()));
    EXPECT_TRUE(Cp932::canHold(QStringLiteral("C:\\Program Files\\viewer.exe %s")));
    EXPECT_TRUE(Cp932::canHold(QStringLiteral("日本語ｶﾅ①ⅰ?")));
    EXPECT_FALSE(Cp932::canHold(QStringLiteral("/home/user/Téléchargements/viewer")));
    EXPECT_FALSE(Cp932::canHold(QStringLiteral("a€b")));
    EXPECT_FALSE(Cp932::canHold(QStringLiteral("😀")));
    EXPECT_FALSE(Cp932::canHold(QStringLiteral("a") + QChar(0xD800)));
    // The strict check leaves the ordinary conversion as it was.
    EXPECT_EQ(Cp932::encode(QStringLiteral("a€b")), QByteArray("a?b"));
}
