#pragma once

#include "core/ReleaseSignature.h"
#include "data/names/CaptionEntries.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the update site says about a release, signed with the release key, so that nothing
// about a download is taken on the site's word alone: which version it is, the archive's file
// name, its size and its SHA-256. An older statement, replayed, names an older version and is
// refused as not newer; an archive other than the one named fails its size or digest.
//
// The text, ASCII, one field a line (the signature covers the bytes as written, line ends
// included; the release tool writes LF):
//     ferlane release 1
//     version=1.25
//     file=ferlane-1.25-linux-x86_64.tar.gz
//     size=12345678
//     sha256=<64 lower-case hex digits>
//     signature=<base64 of the Ed25519 signature over every byte before this line>
struct ReleaseStatement {
    QString version;     // the program version text, as "1.24"
    QString file;        // one file-name component, beside the statement on the site
    qint64 size = 0;
    QByteArray sha256;   // 32 bytes

    enum class Fault { None, Malformed, BadSignature };

    // The statement in `text` when it is well formed and its signature verifies under `key`.
    static std::optional<ReleaseStatement> Read(const QByteArray& text, const ReleaseSignature::PublicKey& key,
                                                Fault* fault = nullptr);
    // The lines above the signature, as the release tool signs them.
    QByteArray Body() const;
    // Whether `archive` is the file this statement names: its size and digest.
    bool Matches(const QByteArray& archive) const;
    // Whether this release is newer than the running version, compared as the version check
    // compares them: as numbers part by part (ProgramVersion::IsNewer).
    bool IsNewerThan(const QString& running) const;

    static QByteArray Sha256(const QByteArray& bytes);

    // Why an update was not installed: the string-table entry said after "The update failed."
    // (or, after a restart by the updater, after "The update was not installed.").
    enum Refusal : int {
        NotSigned = Caption::ReleaseNotSigned,         // the statement is not the release key's
        NotNewer = Caption::VersionNotNewer,           // it names a version not newer than the running one
        NotMatching = Caption::DownloadMismatch,       // the archive is not the one it names
        NotWritable = Caption::UpdateThroughPackages,  // the installed tree is not the user's to change
        NotUnpacked = Caption::ArchiveNotUnpacked,     // the archive could not be unpacked
        StillRunning = Caption::ProgramStillRunning,   // the program did not end in time
    };
    static bool Is_Refusal(int n)
    {
        return n == NotSigned || n == NotNewer || n == NotMatching || n == NotWritable || n == NotUnpacked ||
               n == StillRunning;
    }
    // The most an archive may weigh.
    static constexpr qint64 kMaxSize = qint64(1) << 30;
};
