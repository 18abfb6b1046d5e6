/*
 * Signs a small script with a test key pair and checks that only the exact bytes, the exact
 * signature and the matching public key are accepted together. The signature is used in two forms:
 * raw bytes for verifying, and base64 text, which has to be decoded first. A refusal shows as
 * false from the verifying calls and as an empty array from the decoder.
 */
#include "core/ReleaseSignature.h"
#include "tests/support/TestSigningKey.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kInstaller("#!/bin/sh\necho installed\n");

TEST(ReleaseSignature, AcceptsTheSignatureOfTheSignedBytesOnly)
{
    TestSigningKey key;
    const QByteArray sig = key.sign(kInstaller);
    EXPECT_TRUE(ReleaseSignature::Verify(kInstaller, sig, key.publicKey()));

    // Writing to the copy detaches it from the shared data, so kInstaller keeps its bytes for the
    // checks below.
    QByteArray altered = kInstaller;
    altered[2] = 'X';
    EXPECT_FALSE(ReleaseSignature::Verify(altered, sig, key.publicKey()));
    EXPECT_FALSE(ReleaseSignature::Verify(kInstaller + "\n", sig, key.publicKey()));

    TestSigningKey other;
    EXPECT_FALSE(ReleaseSignature::Verify(kInstaller, sig, other.publicKey()));
    EXPECT_FALSE(ReleaseSignature::Verify(kInstaller, sig, ReleaseSignature::ReleaseKey()));
    EXPECT_FALSE(ReleaseSignature::Verify(kInstaller, sig.left(63), key.publicKey()));
    EXPECT_FALSE(ReleaseSignature::Verify(kInstaller, QByteArray(), key.publicKey()));
}

TEST(ReleaseSignature, ReadsOnlyTheCanonicalBase64OfSixtyFourBytes)
{
    TestSigningKey key;
    const QString text = key.signatureText(kInstaller);
    // Compares with a second signing, so the test key must give the same signature for the same
    // bytes each time.
    EXPECT_EQ(ReleaseSignature::Decode_Signature(text), key.sign(kInstaller));

    // Sixty-four bytes make 88 characters. Cutting the last four leaves 63 bytes, while 65 bytes
    // also make 88 characters, so the text's length alone cannot tell the too long one.
    const QString refused[] = {
        QString(),
        QStringLiteral("12345"),                       // the old decimal checksum
        QStringLiteral(" ") + text,                    // a leading space
        text + QStringLiteral("\r\n"),                 // a line break
        text.left(text.size() - 4),                    // too short
        QString::fromLatin1(QByteArray(65, 'a').toBase64()),  // too long
        text.left(10) + QStringLiteral("*") + text.mid(11),   // not base64
        text.left(10) + QChar(0x3042) + text.mid(11),         // not ASCII
    };
    for (const QString& t : refused)
        EXPECT_TRUE(ReleaseSignature::Decode_Signature(t).isEmpty()) << t.toStdString();
}

TEST(ReleaseSignature, VerifiesAFileAsItLiesOnDisk)
{
    TestSigningKey key;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("update.exe"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kInstaller);
    // Closing writes out what is still buffered; without it the file could be read before its
    // bytes are there.
    f.close();
    EXPECT_TRUE(ReleaseSignature::Verify_File(path, key.sign(kInstaller), key.publicKey()));
    EXPECT_FALSE(ReleaseSignature::Verify_File(dir.filePath(QStringLiteral("missing")), key.sign(kInstaller),
                                               key.publicKey()));
}

}  // namespace
