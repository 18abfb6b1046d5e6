// The release statement the update site publishes: read and checked against a key (a key of
// this run, so that a statement the fuzzer finds well formed also reaches the signature check),
// and an archive matched against it. Input: the statement's bytes, then NUL and the archive.
#include "FuzzSupport.h"

#include "core/ReleaseStatement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QList<QByteArray> pieces = fuzz::split(data, size, 2);
    static const ReleaseSignature::PublicKey key = [] {
        ReleaseSignature::PublicKey k{};
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = static_cast<unsigned char>(i * 7 + 1);
        return k;
    }();
    ReleaseStatement::Fault fault = ReleaseStatement::Fault::None;
    const auto statement = ReleaseStatement::Read(pieces[0], key, &fault);
    ReleaseStatement::Read(pieces[0], ReleaseSignature::ReleaseKey());
    // Nothing unsigned is ever taken.
    if (statement)
        __builtin_trap();
    ReleaseStatement named;
    named.size = pieces[1].size();
    named.sha256 = ReleaseStatement::Sha256(pieces[1]);
    named.version = QString::fromLatin1(pieces[0].left(8));
    if (!named.Matches(pieces[1]))
        __builtin_trap();
    named.IsNewerThan(QStringLiteral("1.24"));
    return 0;
}
