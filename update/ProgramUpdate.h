#pragma once

#include "core/ReleaseSignature.h"

#include <QByteArray>
#include <QString>

class ProgramUpdateHost;

// The update command: compares the program's version with the update site's, and on the
// user's yes downloads the installer, proves it comes from the project and leaves it as
// "update.exe" (with its signature in "update.exe.sig" for the updater) before the update exit.
//
// The update text is "<installer address>,<signature>", the signature being the base64 text of
// an Ed25519 signature over the installer's bytes. Only addresses of the update site are
// fetched: its scheme and host, as string 165 names them, over https.
class ProgramUpdate {
public:
    // Whom the update believes: the key that signs installers and the site they come from.
    struct Trust {
        ReleaseSignature::PublicKey key;
        QString scheme;
        QString host;
        int port = 0;
    };
    // The release key and string 165's host over https.
    static Trust ReleaseTrust();
    // Test hook: the trust ReleaseTrust answers while it is set (the fixture server and the
    // test key); null gives the release trust back. Only code linked into the program can set
    // it; the program never does.
    static void Set_TrustForTesting(const Trust* trust);

    explicit ProgramUpdate(ProgramUpdateHost& host);
    ProgramUpdate(ProgramUpdateHost& host, Trust trust);

    bool Exist_NewVersion(QString& local_version, QString& upfile_version);
    void Do_Zelmark();

    // Whether an address may be fetched: the site's scheme, host and port, nothing else.
    bool Is_SiteAddress(const QString& url) const;

    // After an update exit: starts the updater `updater` detached as
    // "<updater> <absolute path of program> <switches…>" with the program folder as its current
    // folder, by argument vector. False when it cannot be started (logged).
    static bool Start_Updater(const QString& updater, const QString& program, const QStringList& switches);
    // The updater beside the running program, with the program's own path and switches.
    static bool Start_Updater();

    static QString InstallerName() { return QStringLiteral("update.exe"); }
    static QString SignatureName() { return QStringLiteral("update.exe.sig"); }

private:
    // The body of a site page, or "" when the address or a redirect leaves the site.
    QString Get_SiteText(const QString& url);
    void Fail(int reason);

    ProgramUpdateHost& m_host;
    Trust m_trust;
};
