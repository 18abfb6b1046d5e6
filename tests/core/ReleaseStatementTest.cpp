/*
 * Checks signed release statements: short texts of lines that name a version, a file and its size
 * and end in a signature. Reading one needs the public key and gives either the fields or a fault
 * that says whether the form or the signature was wrong. The fields then serve two later
 * questions, whether an archive is the one described and whether its version is newer than the
 * running one. Only the reading looks at the signature.
 */
#include "core/ReleaseStatement.h"
#include "tests/support/TestSigningKey.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kArchive("archive bytes of 1.3");

TEST(ReleaseStatement, ASignedStatementIsReadWithItsFields)
{
    TestSigningKey key;
    const QByteArray text = key.statement(QStringLiteral("1.3"), QStringLiteral("ferlane-1.3.tar.gz"), kArchive);
    {
        // Starts at a wrong value, so the None expected below shows that Read set it.
        ReleaseStatement::Fault fault = ReleaseStatement::Fault::Malformed;
        const auto s = ReleaseStatement::Read(text, key.publicKey(), &fault);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(fault, ReleaseStatement::Fault::None);
        EXPECT_EQ(s->version, QStringLiteral("1.3"));
        EXPECT_EQ(s->file, QStringLiteral("ferlane-1.3.tar.gz"));
        EXPECT_EQ(s->size, kArchive.size());
        EXPECT_TRUE(s->Matches(kArchive));
        EXPECT_FALSE(s->Matches(kArchive + "x"));
        // Swapping letters keeps the length at 20 bytes, so the size alone would not notice the
        // change.
        EXPECT_FALSE(s->Matches(QByteArray(kArchive).replace('a', 'b')));
    }
}

// Two faults are told apart. BadSignature means the lines have the right form but the signature
// does not fit them under this key; Malformed covers a wrong form, as well as rightly signed
// fields that are not acceptable, such as a file name with a folder or an empty archive. The added
// line breaks both the form and the signature, and is reported as Malformed.
TEST(ReleaseStatement, AnythingButTheSignedLinesIsRefused)
{
    TestSigningKey key;
    TestSigningKey stranger;
    // The cases below change copies of this text, since QByteArray's replace works in place.
    const QByteArray good = key.statement(QStringLiteral("1.3"), QStringLiteral("f.tar.gz"), kArchive);
    const struct {
        const char* what;
        QByteArray text;
        ReleaseStatement::Fault fault;
    } cases[] = {
        {"another key", stranger.statement(QStringLiteral("1.3"), QStringLiteral("f.tar.gz"), kArchive),
         ReleaseStatement::Fault::BadSignature},
        {"a field changed", QByteArray(good).replace("version=1.3", "version=1.4"), ReleaseStatement::Fault::BadSignature},
        {"line ends changed after signing", QByteArray(good).replace("\n", "\r\n"), ReleaseStatement::Fault::BadSignature},
        {"no signature", good.left(good.indexOf("signature=")), ReleaseStatement::Fault::Malformed},
        {"a line added", QByteArray(good).replace("ferlane release 1\n", "ferlane release 1\nx=y\n"),
         ReleaseStatement::Fault::Malformed},
        {"a path as the file", key.statement(QStringLiteral("1.3"), QStringLiteral("../x.tar.gz"), kArchive),
         ReleaseStatement::Fault::Malformed},
        {"a folder in the file", key.statement(QStringLiteral("1.3"), QStringLiteral("a/x.tar.gz"), kArchive),
         ReleaseStatement::Fault::Malformed},
        {"a version that is no number", key.statement(QStringLiteral("1.3beta"), QStringLiteral("f"), kArchive),
         ReleaseStatement::Fault::Malformed},
        {"an empty archive", key.statement(QStringLiteral("1.3"), QStringLiteral("f"), QByteArray()),
         ReleaseStatement::Fault::Malformed},
        {"the old address and signature", "https://x/update.exe," + key.sign(kArchive).toBase64(),
         ReleaseStatement::Fault::Malformed},
        {"empty", QByteArray(), ReleaseStatement::Fault::Malformed},
    };
    for (const auto& c : cases) {
        // No case expects None, so a fault that Read leaves unset fails the check.
        ReleaseStatement::Fault fault = ReleaseStatement::Fault::None;
        EXPECT_FALSE(ReleaseStatement::Read(c.text, key.publicKey(), &fault).has_value()) << c.what;
        EXPECT_EQ(fault, c.fault) << c.what;
    }
}

// "1.2" counts as 1, 2, 0 and is older than "1.24", which is 1, 2, 4. When the running version
// cannot be read, as with the empty text, nothing is newer.
TEST(ReleaseStatement, OnlyANewerVersionIsNewer)
{
    const struct {
        const char* offered;
        const char* running;
        bool newer;
    } cases[] = {
        {"1.3", "1.24", true},  // read as numbers part by part, as the version check reads them
        {"1.24", "1.24", false},
        {"0.100", "0.90", true},  // minor version 10 after 9
        {"0.90", "0.100", false},
        {"0.99", "0.100", false},
        {"1.2", "1.24", false},
        {"2.0", "1.99", true},
        {"0.10", "0.10", false},
        {"1.0", "", false},
    };
    for (const auto& c : cases) {
        // Filled in by hand, without a signature: the comparison needs only the version.
        ReleaseStatement s;
        s.version = QString::fromLatin1(c.offered);
        EXPECT_EQ(s.IsNewerThan(QString::fromLatin1(c.running)), c.newer) << c.offered << " " << c.running;
    }
}

}  // namespace
