#pragma once

#include "core/ReleaseSignature.h"
#include "core/ReleaseStatement.h"

#include <QByteArray>
#include <QString>

#include <sodium.h>

// A key pair made for one test, so tests can sign what they serve without the release key's
// secret half (which is not in the repository).
class TestSigningKey {
public:
    TestSigningKey()
    {
        if (sodium_init() < 0)
            abort();
        crypto_sign_keypair(m_public.data(), m_secret);
    }
    ~TestSigningKey() { sodium_memzero(m_secret, sizeof m_secret); }
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    const ReleaseSignature::PublicKey& publicKey() const { return m_public; }

    QByteArray sign(const QByteArray& data) const
    {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<unsigned long long>(data.size()), m_secret);
        return sig;
    }
    // As the update site publishes it.
    QString signatureText(const QByteArray& data) const { return QString::fromLatin1(sign(data).toBase64()); }
    // A release statement for `archive`, published as `file`, signed as the release tool signs.
    QByteArray statement(const QString& version, const QString& file, const QByteArray& archive) const
    {
        ReleaseStatement s;
        s.version = version;
        s.file = file;
        s.size = archive.size();
        s.sha256 = ReleaseStatement::Sha256(archive);
        const QByteArray body = s.Body();
        return body + "signature=" + sign(body).toBase64() + '\n';
    }

private:
    ReleaseSignature::PublicKey m_public{};
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES];
};
