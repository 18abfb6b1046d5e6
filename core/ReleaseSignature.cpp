#include "core/ReleaseSignature.h"

#include <QFile>

#include <sodium.h>

namespace ReleaseSignature {

const PublicKey& ReleaseKey()
{
    static const PublicKey key = {
        0xe2, 0xd2, 0xc5, 0x45, 0xfe, 0x4e, 0x2a, 0xae,
        0xde, 0x41, 0x37, 0x57, 0x28, 0x14, 0xaa, 0x80,
        0x20, 0xb0, 0xa1, 0x1d, 0x6a, 0x91, 0xfa, 0xdf,
        0x62, 0x10, 0x6b, 0x8c, 0xe5, 0x92, 0xa2, 0xf7,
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
    if (sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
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
