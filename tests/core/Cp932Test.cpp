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
