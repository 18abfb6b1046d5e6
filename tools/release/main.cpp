// ferlane-release: makes the release key pair and signs release statements. The maintainer's
// tool; the programs never run it.
//
//   ferlane-release keygen SECRET_KEY_FILE
//       Makes a new key pair: the secret half goes into the file (created, mode 0600, never
//       over an existing one); the public half is printed as the lines to build into
//       core/ReleaseSignature.cpp.
//   ferlane-release public SECRET_KEY_FILE
//       Prints the public half again.
//   ferlane-release sign SECRET_KEY_FILE VERSION ARCHIVE OUT_FOLDER
//       Writes OUT_FOLDER/updurl.txt, the signed statement of the release (version, the
//       archive's file name, size and SHA-256), and OUT_FOLDER/version.txt, the version the
//       update check compares. The archive itself is published beside them. A version that
//       does not come after the one OUT_FOLDER/version.txt already holds (compared as numbers
//       part by part, as the program compares them) is refused: the update check would never
//       offer it.
//
// The secret key file must lie outside every git working tree, so that it is never committed.
#include "core/ProgramVersion.h"
#include "core/ReleaseStatement.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int usage()
{
    std::fputs("usage: ferlane-release keygen SECRET_KEY_FILE\n"
               "       ferlane-release public SECRET_KEY_FILE\n"
               "       ferlane-release sign SECRET_KEY_FILE VERSION ARCHIVE OUT_FOLDER\n",
               stderr);
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "ferlane-release: %s\n", qPrintable(message));
    return 1;
}

// The git working tree a path lies in, or "".
QString workingTreeOf(const QString& path)
{
    for (QDir dir = QFileInfo(path).absoluteDir();; ) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral(".git"))))
            return dir.path();
        if (!dir.cdUp())
            return {};
    }
}

bool readSecret(const QString& path, QByteArray& secret)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(file.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != static_cast<qsizetype>(crypto_sign_SECRETKEYBYTES))
        return false;
    secret = decoded.decoded;
    return true;
}

void printPublic(const unsigned char* pk)
{
    std::printf("public key (hex): ");
    for (unsigned i = 0; i < crypto_sign_PUBLICKEYBYTES; ++i)
        std::printf("%02x", pk[i]);
    std::printf("\nas built into core/ReleaseSignature.cpp:\n");
    for (unsigned i = 0; i < crypto_sign_PUBLICKEYBYTES; ++i)
        std::printf("%s0x%02x,%s", i % 8 == 0 ? "        " : " ", pk[i], i % 8 == 7 ? "\n" : "");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2 || sodium_init() < 0)
        return usage();
    const QString& command = args[0];
    const QString keyFile = args[1];
    if (const QString tree = workingTreeOf(keyFile); !tree.isEmpty())
        return fail(QStringLiteral("the secret key file lies in the git working tree %1: keep it outside").arg(tree));

    if (command == QLatin1String("keygen") && args.size() == 2) {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        const QByteArray text = QByteArray(reinterpret_cast<const char*>(sk), sizeof sk).toBase64() + '\n';
        sodium_memzero(sk, sizeof sk);
        const int fd = ::open(QFile::encodeName(keyFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return fail(QStringLiteral("cannot create %1 (it must not exist yet)").arg(keyFile));
        const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
        if (::close(fd) != 0 || !written)
            return fail(QStringLiteral("cannot write %1").arg(keyFile));
        printPublic(pk);
        return 0;
    }

    QByteArray secret;
    if (!readSecret(keyFile, secret))
        return fail(QStringLiteral("%1 is not a secret key file of this tool").arg(keyFile));
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(pk, reinterpret_cast<const unsigned char*>(secret.constData()));
    if (command == QLatin1String("public") && args.size() == 2) {
        printPublic(pk);
        return 0;
    }
    if (command != QLatin1String("sign") || args.size() != 5)
        return usage();

    const QDir out(args[4]);
    QFile last(out.filePath(QStringLiteral("version.txt")));
    if (last.exists()) {
        const QString lastVersion = last.open(QIODevice::ReadOnly) ? QString::fromLatin1(last.read(64)).trimmed() : QString();
        if (!ProgramVersion::IsNewer(args[2], lastVersion))
            return fail(QStringLiteral("version %1 does not come after %2, the last release in %3")
                            .arg(args[2], lastVersion.isEmpty() ? QStringLiteral("(unreadable)") : lastVersion, out.path()));
    }

    QFile archive(args[3]);
    if (!archive.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(args[3]));
    const QByteArray bytes = archive.readAll();
    ReleaseStatement s;
    s.version = args[2];
    s.file = QFileInfo(args[3]).fileName();
    s.size = bytes.size();
    s.sha256 = ReleaseStatement::Sha256(bytes);
    const QByteArray body = s.Body();
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(body.constData()),
                         static_cast<unsigned long long>(body.size()),
                         reinterpret_cast<const unsigned char*>(secret.constData()));
    sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
    const QByteArray statement = body + "signature=" + signature.toBase64() + '\n';
    // Checked as the program will check it, so a bad version or file name fails here.
    ReleaseSignature::PublicKey key;
    std::copy(pk, pk + sizeof pk, key.begin());
    if (!ReleaseStatement::Read(statement, key))
        return fail(QStringLiteral("the version must read as \"1.25\" and the archive's name be plain letters, digits, "
                                   "\".\", \"-\", \"_\" or \"+\""));
    if (!QDir().mkpath(out.path()) || !writeFile(out.filePath(QStringLiteral("updurl.txt")), statement) ||
        !writeFile(out.filePath(QStringLiteral("version.txt")), s.version.toLatin1()))
        return fail(QStringLiteral("cannot write into %1").arg(out.path()));
    std::printf("%s\n%s\n", qPrintable(out.filePath(QStringLiteral("updurl.txt"))),
                qPrintable(out.filePath(QStringLiteral("version.txt"))));
    return 0;
}
