#include "core/ReleaseSignature.h"

#include "core/SodiumLibrary.h"

#include <QFile>

namespace ReleaseSignature {

const PublicKey& ReleaseKey()
{
    // Made with `ferlane-release keygen`; its secret half is kept by the maintainer, outside the
    // repository.
    static const PublicKey key = {
        0xcd, 0x50, 0xfb, 0x82, 0x9b, 0xf4, 0xff, 0x57,
        0x4e, 0x72, 0x19, 0x93, 0x54, 0x1d, 0x57, 0xce,
        0xc4, 0xa9, 0x28, 0xff, 0xf5, 0x05, 0x6d, 0x80,
        0x03, 0xc7, 0x3d, 0x4c, 0x23, 0xcd, 0xd8, 0x0d,
    };
    return key;
}

QByteArray Decode_Signature(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns characters outside Latin-1 into "?", which base64 refuses anyway.
    if (!decoded || decoded.decoded.size() != static_cast<qsizetype>(crypto_sign_BYTES))
        return {};
    // Only the canonical text of those bytes counts, so one signature has one spelling.
    if (decoded.decoded.toBase64() != text.toLatin1())
        return {};
    return decoded.decoded;
}

bool Verify(const QByteArray& data, const QByteArray& signature, const PublicKey& key)
{
    if (signature.size() != static_cast<qsizetype>(crypto_sign_BYTES))
        return false;
    const SodiumLibrary* sodium = SodiumLibrary::Get();
    if (!sodium)
        return false;
    return sodium->sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()), key.data()) == 0;
}

bool Verify_File(const QString& path, const QByteArray& signature, const PublicKey& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    return Verify(data, signature, key);
}

}  // namespace ReleaseSignature
