/*
 * Writes small PE files into a temporary folder, loads each one with InitInstance and compares the
 * texts that Get_Info then returns by index. A helper fills one string table under a given key and
 * works a tag into four of its texts, so a test can tell which table was read. The cases cover the
 * choice of table, the key made from a translation, loads that fail, and the two static string
 * helpers.
 */
#include "core/verinfo.h"

#include "tests/platform/PeFixture.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using pefixture::Resource;
using pefixture::StringTable;

namespace {

StringTable table(const QString& key, const QString& tag)
{
    return {key,
            {{QStringLiteral("OriginalFilename"), tag + QStringLiteral(".exe")},
             {QStringLiteral("InternalName"), tag},
             {QStringLiteral("FileVersion"), QStringLiteral("3, 1, 0, 5 ")},
             {QStringLiteral("FileDescription"), tag + QStringLiteral(" screen reader")},
             {QStringLiteral("ProductName"), QStringLiteral("製品 ") + tag},
             {QStringLiteral("ProductVersion"), QStringLiteral("2024.1")},
             {QStringLiteral("CompanyName"), QStringLiteral("Example")},
             {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright 2024")}}};
}

}  // namespace

TEST(Verinfo, ReadsTheEightTextsUnderTheFirstTranslationOnly)
{
    TempHome home;
    Resource r;
    // The tables below stand in the opposite order to these pairs. Taking the first table would
    // give "ja.exe", so "en.exe" shows that the first pair chose the key 040904E4.
    r.translations = {{0x0409, 0x04E4}, {0x0411, 0x04B0}};
    r.tables = {table(QStringLiteral("041104B0"), QStringLiteral("ja")), table(QStringLiteral("040904E4"), QStringLiteral("en"))};
    ASSERT_TRUE(home.writeFile("tool.exe", pefixture::peFile(r)));
    verinfo v;
    ASSERT_TRUE(v.InitInstance(home.path("tool.exe")));
    EXPECT_EQ(v.Get_Info(verinfo::OriginalFilename), QStringLiteral("en.exe"));
    EXPECT_EQ(v.Get_Info(verinfo::FileVersion), QStringLiteral("3, 1, 0, 5 "));  // as stored, spaces included
    EXPECT_EQ(v.Get_Info(verinfo::ProductName), QStringLiteral("製品 en"));
    EXPECT_EQ(v.Get_Info(verinfo::ProductVersion), QStringLiteral("2024.1"));
    EXPECT_EQ(v.Get_Info(verinfo::LegalCopyright), QStringLiteral("Copyright 2024"));
    // An index past the last text or below zero gives an empty string.
    EXPECT_EQ(v.Get_Info(8), QString());
    EXPECT_EQ(v.Get_Info(-1), QString());
}

TEST(Verinfo, KeyIsLanguageThenCodePageInUpperCaseHex)
{
    TempHome home;
    Resource r;
    r.translations = {{0x0411, 0x04B0}};
    // 0x0411 and 0x04B0 make the key 041104B0, which differs from this one only in case, and the
    // text is still expected.
    r.tables = {table(QStringLiteral("041104b0"), QStringLiteral("ja"))};
    r.pe32Plus = true;
    home.writeFile("x64.dll", pefixture::peFile(r));
    verinfo v;
    ASSERT_TRUE(v.InitInstance(home.path("x64.dll")));
    EXPECT_EQ(v.Get_Info(verinfo::InternalName), QStringLiteral("ja"));

    // Strings stored under another language than the translation names read as empty.
    r.translations = {{0x0407, 0x04B0}};
    home.writeFile("other.dll", pefixture::peFile(r));
    verinfo other;
    // Loading succeeds although 040704B0 matches no table; only the texts are empty.
    EXPECT_TRUE(other.InitInstance(home.path("other.dll")));
    EXPECT_EQ(other.Get_Info(verinfo::InternalName), QString());
    // Without a translation table the first string table is read.
    r.translations.clear();
    home.writeFile("notrans.dll", pefixture::peFile(r));
    verinfo noTrans;
    EXPECT_TRUE(noTrans.InitInstance(home.path("notrans.dll")));
    EXPECT_EQ(noTrans.Get_Info(verinfo::InternalName), QStringLiteral("ja"));
}

TEST(Verinfo, FileWithoutAResourceAnswersFalseAndKeepsTheEarlierTexts)
{
    TempHome home;
    Resource r;
    r.translations = {{0x0411, 0x04B0}};
    r.tables = {table(QStringLiteral("041104B0"), QStringLiteral("ja"))};
    home.writeFile("ok.exe", pefixture::peFile(r));
    home.writeFile("icon-only.exe", pefixture::peFile(r, false));
    home.writeFile("text.exe", "MZ but nothing else");
    verinfo v;
    ASSERT_TRUE(v.InitInstance(home.path("ok.exe")));
    // The same object goes through all three failures, so a load that cleared its texts would
    // show. missing.exe is never written and covers a file that does not exist.
    for (const char* f : {"icon-only.exe", "text.exe", "missing.exe"}) {
        EXPECT_FALSE(v.InitInstance(home.path(QString::fromUtf8(f)))) << f;
        EXPECT_EQ(v.Get_Info(verinfo::InternalName), QStringLiteral("ja")) << f;
    }
    verinfo fresh;
    EXPECT_FALSE(fresh.InitInstance(home.path("text.exe")));
    EXPECT_EQ(fresh.Get_Info(0), QString());
}

TEST(Verinfo, PadZeroAndTrimNul)
{
    // The width is exact: "4" gains a zero, while "1B0" keeps only its last two characters.
    EXPECT_EQ(verinfo::Pad_Zero(QStringLiteral("4"), 2), QStringLiteral("04"));
    EXPECT_EQ(verinfo::Pad_Zero(QStringLiteral("1B0"), 2), QStringLiteral("B0"));
    // The length 5 is passed so that the string really holds the NUL and "cd" behind it.
    EXPECT_EQ(verinfo::Trim_Nul(QString::fromUtf16(u"ab\0cd", 5)), QStringLiteral("ab"));
    EXPECT_EQ(verinfo::Trim_Nul(QStringLiteral("abc")), QStringLiteral("abc"));
}
