/*
 * Checks the version resource parser with files built by pefixture: first that the content comes
 * back, then that broken input does no harm. The damaged files are all derived from the one
 * sample, and most of their results are ignored because a damaged file may still parse.
 */
#include "platform/PeVersionResource.h"

#include "tests/platform/PeFixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using pefixture::Resource;

namespace {
// The second translation has no string table, and one string is empty, so that a missing value and
// an empty one can be told apart.
Resource sample()
{
    Resource r;
    r.translations = {{0x0411, 0x04B0}, {0x0409, 0x04E4}};
    r.tables = {{QStringLiteral("041104B0"), {{QStringLiteral("FileVersion"), QStringLiteral("1.2")},
                                              {QStringLiteral("Empty"), QString()}}}};
    return r;
}
}  // namespace

TEST(PeVersionResource, ReadsTranslationsAndStringTables)
{
    for (const bool plus : {false, true}) {
        Resource r = sample();
        r.pe32Plus = plus;
        const auto res = platform::parseVersionResource(pefixture::peFile(r));
        ASSERT_TRUE(res.has_value()) << plus;
        EXPECT_EQ(res->translations, (QList<QPair<quint16, quint16>>{{0x0411, 0x04B0}, {0x0409, 0x04E4}}));
        // Table key and string name are both found regardless of case.
        EXPECT_EQ(res->value(QStringLiteral("041104b0"), QStringLiteral("fileversion")), QStringLiteral("1.2"));
        EXPECT_EQ(res->value(QStringLiteral("041104B0"), QStringLiteral("Empty")), QString());
        // No table means no value at all, whereas Empty above yields a value that is an empty
        // string.
        EXPECT_FALSE(res->value(QStringLiteral("040904E4"), QStringLiteral("FileVersion")).has_value());
    }
}

TEST(PeVersionResource, DamagedFilesNeverReadOutsideTheirBytes)
{
    const QByteArray good = pefixture::peFile(sample());
    // Every cut of the file, and random corruption, is refused or read safely (ASan watches).
    for (qsizetype cut = 0; cut < good.size(); cut += 7)
        (void)platform::parseVersionResource(good.left(cut));
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    QRandomGenerator rng(42);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bad = good;
        for (int k = 0; k < 4; ++k)
            bad[rng.bounded(static_cast<int>(bad.size()))] = static_cast<char>(rng.bounded(256));
        (void)platform::parseVersionResource(bad);
    }
    EXPECT_FALSE(platform::parseVersionResource(QByteArray("MZ")).has_value());
    EXPECT_FALSE(platform::readVersionResource(QStringLiteral("/no/such/file.exe")).has_value());
    // This file is well formed but its only resource has another type.
    EXPECT_FALSE(platform::parseVersionResource(pefixture::peFile(sample(), false)).has_value());
}
