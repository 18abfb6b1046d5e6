#pragma once

#include "core/ReleaseSignature.h"

#include <QByteArray>
#include <QString>

class ProgramUpdateHost;

// The update command: compares the program's version with the update site's, and on the
// user's yes reads the release statement the site publishes at the "Update\URL" address,
// proves it with the release key, downloads the archive it names from beside it, checks the
// archive's size and SHA-256 against it and leaves both in the program folder ("update.exe"
// and "update.statement") for the updater, which installs the archive after the update exit.
//
// A statement for a version not newer than the running one is refused (an old release played
// back), and so is an update of a copy installed where the user cannot write (the system's
// packages update it). Only addresses of the update site are fetched: its scheme and host, as
// Caption::UpdateSiteBase names them, over https.
class ProgramUpdate {
public:
    // Whom the update believes: the key that signs installers and the site they come from.
    struct Trust {
        ReleaseSignature::PublicKey key;
        QString scheme;
        QString host;
        int port = 0;
    };
    // The release key and the host of Caption::UpdateSiteBase over https.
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
    static QString StatementName() { return QStringLiteral("update.statement"); }
    // Where the updater leaves why an update was not installed, for the next start to say.
    static QString ResultName() { return QStringLiteral("update.result"); }
    // The folder the running program was installed into: the one above its bin folder.
    static QString InstallPrefix();
    // Whether the user can change the installed tree under `prefix`.
    static bool Is_WritablePrefix(const QString& prefix);
    // At start: the text that says how the last update went, installed or why not ("" when
    // there was none), taken from the updater's note, which is then removed.
    static QString Take_FailedUpdateText();

private:
    // The body of a site page, or "" when the address or a redirect leaves the site.
    QString Get_SiteText(const QString& url);
    QByteArray Get_SiteBytes(const QString& url);
    void Fail(int reason);

    ProgramUpdateHost& m_host;
    Trust m_trust;
};
