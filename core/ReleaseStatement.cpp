/*
 * Turns a signed release text into a ReleaseStatement and checks archives and running versions
 * against it. Read bounds the length, splits off the signature, checks the five lines above it and
 * then verifies the signature; a statement is returned only when all of that succeeds. Matches and
 * IsNewerThan are separate questions for the caller to ask of the result. Digests and signature
 * checks both go through SodiumLibrary, and without it no signature verifies.
 */
#include "core/ReleaseStatement.h"

#include "core/ProgramVersion.h"
#include "core/SodiumLibrary.h"

#include <QList>

namespace {

const QByteArray kHeader = QByteArrayLiteral("ferlane release 1");
constexpr qsizetype kMaxText = 4096;

bool isVersion(const QByteArray& v)
{
    // Digits, a point, digits: the form the version text on the site has.
    const qsizetype point = v.indexOf('.');
    // The point is optional: "2" passes as "1.24" does, while ".5", "1." and "1.2.3" are refused.
    if (v.isEmpty() || v.size() > 20 || point == 0 || point == v.size() - 1 || v.count('.') > 1)
        return false;
    for (char c : v)
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    return true;
}

bool isFileName(const QByteArray& f)
{
    // With no leading point and no slash or backslash among the accepted characters, neither ".."
    // nor a path gets through.
    if (f.isEmpty() || f.size() > 200 || f.startsWith('.'))
        return false;
    for (char c : f) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || c == '+';
        if (!ok)
            return false;
    }
    return true;
}

bool isLowerHex(const QByteArray& h, qsizetype length)
{
    if (h.size() != length)
        return false;
    for (char c : h)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// "key=value" of a line whose key is `key`; false for any other line.
bool field(const QByteArray& line, const char* key, QByteArray& value)
{
    const QByteArray prefix = QByteArray(key) + '=';
    if (!line.startsWith(prefix))
        return false;
    value = line.mid(prefix.size());
    return true;
}

}  // namespace

QByteArray ReleaseStatement::Sha256(const QByteArray& bytes)
{
    // Sized beforehand because libsodium writes the 32 digest bytes straight into this memory.
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    const SodiumLibrary* sodium = SodiumLibrary::Get();
    if (!sodium)
        return {};
    sodium->hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()));
    return digest;
}

QByteArray ReleaseStatement::Body() const
{
    // Field order and line ends must agree with what Read expects; the last LF is signed too.
    return kHeader + "\nversion=" + version.toLatin1() + "\nfile=" + file.toLatin1() +
           "\nsize=" + QByteArray::number(size) + "\nsha256=" + sha256.toHex() + '\n';
}

std::optional<ReleaseStatement> ReleaseStatement::Read(const QByteArray& text, const ReleaseSignature::PublicKey& key,
                                                       Fault* fault)
{
    auto fail = [fault](Fault f) -> std::optional<ReleaseStatement> {
        if (fault)
            *fault = f;
        return std::nullopt;
    };
    if (fault)
        *fault = Fault::None;
    if (text.size() > kMaxText)
        return fail(Fault::Malformed);
    // The signed part ends where the signature line begins.
    const qsizetype at = text.lastIndexOf("\nsignature=");
    if (at < 0)
        return fail(Fault::Malformed);
    // The line end before "signature=" stays in the signed part. These bytes go to Verify
    // unchanged, so a CR is trimmed only from the copies in lines.
    const QByteArray signedPart = text.left(at + 1);
    // sizeof counts the terminating null, hence the - 1: the signature text starts 10 characters
    // after at + 1.
    QByteArray signatureText = text.mid(at + 1 + int(sizeof "signature=") - 1);
    while (signatureText.endsWith('\n') || signatureText.endsWith('\r'))
        signatureText.chop(1);
    QList<QByteArray> lines = signedPart.split('\n');
    lines.removeLast();  // after the last line end
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    ReleaseStatement s;
    QByteArray version, file, size, sha;
    if (lines.size() != 5 || lines[0] != kHeader || !field(lines[1], "version", version) ||
        !field(lines[2], "file", file) || !field(lines[3], "size", size) || !field(lines[4], "sha256", sha))
        return fail(Fault::Malformed);
    bool sizeOk = false;
    s.size = size.toLongLong(&sizeOk);
    // toLongLong would accept "+5", so signs are refused separately; a size of exactly kMaxSize
    // still passes.
    if (!isVersion(version) || !isFileName(file) || !sizeOk || size.startsWith('+') || size.startsWith('-') ||
        s.size <= 0 || s.size > kMaxSize || !isLowerHex(sha, 2 * crypto_hash_sha256_BYTES))
        return fail(Fault::Malformed);
    const QByteArray signature = ReleaseSignature::Decode_Signature(QString::fromLatin1(signatureText));
    if (signature.isEmpty())
        return fail(Fault::Malformed);
    // BadSignature means a well-formed signature that did not verify, which includes libsodium
    // being unavailable.
    if (!ReleaseSignature::Verify(signedPart, signature, key))
        return fail(Fault::BadSignature);
    s.version = QString::fromLatin1(version);
    s.file = QString::fromLatin1(file);
    // fromHex skips characters that are not hex digits, so isLowerHex must have accepted the text
    // first.
    s.sha256 = QByteArray::fromHex(sha);
    return s;
}

bool ReleaseStatement::Matches(const QByteArray& archive) const
{
    // The cheap size comparison spares hashing an archive of the wrong length. Without libsodium
    // the digest is empty and cannot equal the 32 bytes Read stored.
    return archive.size() == size && Sha256(archive) == sha256;
}

bool ReleaseStatement::IsNewerThan(const QString& running) const
{
    return ProgramVersion::IsNewer(version, running);
}
