/*
 * Fetches a newer release and leaves it on disk for a separate updater to install. Do_Zelmark
 * drives one pass: compare versions, ask the user, fetch and verify the statement, fetch the
 * archive it names, check that in memory, write both files and ask the host to exit. Start_Updater
 * then hands over to the updater, and Take_FailedUpdateText later turns the note it left into
 * words. Fetches are held to the site by Is_SiteAddress, which tests against m_trust, a copy taken
 * at construction. Fail reports with reason numbers that are also string table numbers, so one
 * value picks the sentence.
 */
#include "update/ProgramUpdate.h"

#include "core/CStringTable.h"
#include "core/GlobalDef.h"
#include "core/ProgramVersion.h"
#include "core/ReleaseStatement.h"
#include "data/names/CaptionEntries.h"
#include "platform/AtomicFile.h"
#include "platform/ExternalProgram.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSites.h"
#include "update/ProgramUpdateHost.h"
#include "web/CHttp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QUrl>

#include <optional>

namespace {

const QString kApp = QStringLiteral("ferlane");

// Empty means the release trust applies. ReleaseTrust reads this while a ProgramUpdate is being
// constructed and the object keeps its own copy, so a test trust has to be set before the object
// is made.
std::optional<ProgramUpdate::Trust>& testTrust()
{
    static std::optional<ProgramUpdate::Trust> trust;
    return trust;
}

// Without a string table the captions come back empty. ReleaseTrust then finds no host, and
// Is_SiteAddress refuses whatever it is asked.
QString str(int n)
{
    return GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(n) : QString();
}

QString updateSetting(const QString& key)
{
    return platform::settingsStore().getSetting(kApp, QStringLiteral("Update"), key);
}

}  // namespace

void ProgramUpdate::Set_TrustForTesting(const Trust* trust)
{
    if (trust)
        testTrust() = *trust;
    else
        testTrust().reset();
}

bool ProgramUpdate::Start_Updater(const QString& updater, const QString& program, const QStringList& switches)
{
    // The updater runs with the program folder as its current folder, where a relative path would
    // point somewhere else.
    const QString absolute = QFileInfo(program).absoluteFilePath();
    if (!QFileInfo(updater).isAbsolute() || !QFileInfo(updater).isExecutable()) {
        GlobalDef::Log(QStringLiteral("update: the updater cannot be started: ") + updater);
        return false;
    }
    if (!platform::startProgram(updater, QStringList{absolute} + switches, platform::programFolder())) {
        GlobalDef::Log(QStringLiteral("update: the updater did not start: ") + updater);
        return false;
    }
    return true;
}

bool ProgramUpdate::Start_Updater()
{
    QStringList switches = QCoreApplication::arguments();
    // The first argument is the program's own name, and the other overload puts the program path
    // in front itself. A start as "ferlane -a b" therefore hands on just "-a" and "b".
    if (!switches.isEmpty())
        switches.removeFirst();
    const QString program = QCoreApplication::applicationFilePath();
    return Start_Updater(QFileInfo(program).absoluteDir().filePath(QStringLiteral("zelmark")), program, switches);
}

ProgramUpdate::Trust ProgramUpdate::ReleaseTrust()
{
    if (testTrust())
        return *testTrust();
    Trust t;
    t.key = ReleaseSignature::ReleaseKey();
    // Only https, whatever scheme the configured address names.
    t.scheme = QStringLiteral("https");
    const QUrl site(str(Caption::UpdateSiteBase), QUrl::StrictMode);
    // An address that does not parse strictly leaves the host empty, which closes the update to
    // all fetches instead of widening it.
    t.host = site.isValid() ? site.host().toLower() : QString();
    // Without a port in the address this is 0, which Is_SiteAddress reads as "no port part".
    t.port = site.port(0);
    return t;
}

ProgramUpdate::ProgramUpdate(ProgramUpdateHost& host) : ProgramUpdate(host, ReleaseTrust()) {}

ProgramUpdate::ProgramUpdate(ProgramUpdateHost& host, Trust trust) : m_host(host), m_trust(std::move(trust)) {}

bool ProgramUpdate::Is_SiteAddress(const QString& url) const
{
    if (m_trust.scheme.isEmpty() || m_trust.host.isEmpty())
        return false;
    // No blanks, controls or backslashes, which parsers read differently.
    for (const QChar c : url) {
        if (c.unicode() <= 0x20 || c == u'\\' || c.unicode() == 0x7f)
            return false;
    }
    // The closing slash marks the end of the host. With host "example.org" and port 0,
    // "example.org.net" fails because a dot stands where the slash must be; an explicit port or an
    // "@" after the host name fails the same way. Scheme and host ignore case in URLs, hence the
    // case-insensitive test.
    QString origin = m_trust.scheme + QStringLiteral("://") + m_trust.host;
    if (m_trust.port > 0)
        origin += u':' + QString::number(m_trust.port);
    origin += u'/';
    return url.startsWith(origin, Qt::CaseInsensitive);
}

QString ProgramUpdateHost::InstallPrefix()
{
    return ProgramUpdate::InstallPrefix();
}

QString ProgramUpdate::InstallPrefix()
{
    QDir bin(QCoreApplication::applicationDirPath());
    // A program in "/opt/app/bin" gives "/opt/app". If there is no parent folder the empty result
    // makes Is_WritablePrefix answer no.
    return bin.cdUp() ? bin.path() : QString();
}

bool ProgramUpdate::Is_WritablePrefix(const QString& prefix)
{
    // The programs' own folder and the prefix itself: what unpacking the tree writes first.
    const QFileInfo top(prefix);
    const QFileInfo bin(QDir(prefix).filePath(QStringLiteral("bin")));
    // A missing bin folder passes, since a writable prefix lets it be created. The test for an
    // empty prefix is needed because QDir takes an empty path as the current folder.
    return !prefix.isEmpty() && top.isDir() && top.isWritable() && (!bin.exists() || bin.isWritable());
}

QString ProgramUpdate::Take_FailedUpdateText()
{
    const QString path = QDir(platform::programFolder()).filePath(ResultName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A note holding "12" and a line end gives 12; text that is no number gives 0. A value that is
    // not a refusal adds no reason, so the general sentence stands alone.
    const int reason = file.read(16).trimmed().toInt();
    // Closed first because Windows does not delete a file that is still open. Removing the note
    // makes the message appear at one start only.
    file.close();
    QFile::remove(path);
    return str(Caption::UpdateNotInstalled) + (ReleaseStatement::Is_Refusal(reason) ? str(reason) : QString());
}

QByteArray ProgramUpdate::Get_SiteBytes(const QString& url)
{
    if (!Is_SiteAddress(url)) {
        GlobalDef::Log(QStringLiteral("update: not an address of the update site: ") + url);
        return {};
    }
    QString location;
    int size = 0;
    const QByteArray bytes = m_host.Http().Get_Binary(url, url, location, false, size);
    // The first check covers the address asked for, this one the address the client reports back.
    // Content from elsewhere is dropped, and the caller sees the same empty result as for a failed
    // download.
    if (!location.isEmpty() && !Is_SiteAddress(location)) {
        GlobalDef::Log(QStringLiteral("update: redirected off the update site: ") + location);
        return {};
    }
    return bytes;
}

QString ProgramUpdate::Get_SiteText(const QString& url)
{
    if (!Is_SiteAddress(url)) {
        GlobalDef::Log(QStringLiteral("update: not an address of the update site: ") + url);
        return {};
    }
    QString location;
    QString nkf;
    const QString text = m_host.Http().Get_(url, url, location, nkf, false);
    // A redirect must not lead off the site either.
    if (!location.isEmpty() && !Is_SiteAddress(location)) {
        GlobalDef::Log(QStringLiteral("update: redirected off the update site: ") + location);
        return {};
    }
    return text;
}

bool ProgramUpdate::Exist_NewVersion(QString& local_version, QString& upfile_version)
{
    local_version = CSearchSites::ProgramVersionText();
    const QString url = updateSetting(QStringLiteral("Version"));
    // upfile_version is left untouched here, so the caller must pass in an empty string to tell
    // this case from an answer.
    if (url.isEmpty())
        return false;
    GlobalDef::g_SilentProgress = true;
    upfile_version = Get_SiteText(url);
    GlobalDef::g_SilentProgress = false;
    // Blanks around the site's text (a line end in "version.txt") do not make it something else.
    return ProgramVersion::IsNewer(upfile_version, local_version);
}

void ProgramUpdate::Fail(int reason)
{
    QString text = str(Caption::UpdateFailed);
    if (reason)
        text += str(reason);
    m_host.Set_Text(text);
    m_host.Speak(text);
}

void ProgramUpdate::Do_Zelmark()
{
    QString local;
    QString site;
    const bool newer = Exist_NewVersion(local, site);
    QString text = str(Caption::UpdateVersionBefore) + local + str(Caption::UpdateVersionAfter);
    if (!newer) {
        // "Not newer" covers two cases: a site text that reads as a version means the program is
        // up to date, while one that does not means the check itself failed.
        m_host.Set_Text(text + str(ProgramVersion::Read(site) ? Caption::UpToDate : Caption::UpdateCheckFailed));
        return;
    }
    if (!m_host.ConfirmYN(text + str(Caption::UpdateAskBefore) + site + str(Caption::UpdateAskAfter))) {
        m_host.Set_Text(str(Caption::Cancelled));
        m_host.Speak(str(Caption::Cancelled));
        return;
    }
    m_host.Set_Text(str(Caption::UpdateDownloading));
    m_host.Speak(str(Caption::UpdateDownloading));
    m_host.Pump_Messages();
    // The notice has been spoken already, so it is not left behind as the menu's text; a later
    // Fail sets a new one.
    m_host.Set_Text(QString());

    // A copy the user cannot change is updated through the system's packages, not here.
    const QString prefix = m_host.InstallPrefix();
    if (!Is_WritablePrefix(prefix))
        return Fail(ReleaseStatement::NotWritable);

    const QString statementUrl = updateSetting(QStringLiteral("URL"));
    const QByteArray statementText = Get_SiteBytes(statementUrl);
    if (statementText.isEmpty())
        return Fail(0);
    ReleaseStatement::Fault fault = ReleaseStatement::Fault::None;
    // The version text fetched earlier was not checked against a key and served only to ask the
    // question. From here on the verified statement decides version, file name and content.
    const std::optional<ReleaseStatement> statement = ReleaseStatement::Read(statementText, m_trust.key, &fault);
    if (!statement)
        return Fail(ReleaseStatement::NotSigned);
    // Only a newer release: an older statement played back is not a way to go back.
    if (!statement->IsNewerThan(local))
        return Fail(ReleaseStatement::NotNewer);

    // The archive lies beside the statement on the site.
    const QString archiveUrl = statementUrl.left(statementUrl.lastIndexOf(u'/') + 1) + statement->file;
    // The part kept from statementUrl ends at its last slash and so still holds the site's origin.
    // What can fail here is the file name, through a blank, control character or backslash.
    if (!Is_SiteAddress(archiveUrl))
        return Fail(Caption::UpdateNotOnSite);
    const QByteArray archive = Get_SiteBytes(archiveUrl);
    if (archive.isEmpty())
        return Fail(0);
    // Checked in memory, before anything reaches the disk: a download that is not the one the
    // project signed is never written, so nothing can install it.
    if (!statement->Matches(archive))
        return Fail(ReleaseStatement::NotMatching);

    const QDir folder(platform::programFolder());
    const QString installerPath = folder.filePath(InstallerName());
    const QString statementPath = folder.filePath(StatementName());
    QString error;
    // The statement goes first and the archive last: the updater finds a matching pair or one
    // it refuses, never a half-written archive.
    if (!platform::writeFileAtomically(statementPath, statementText, &error)
        || !platform::writeFileAtomically(installerPath, archive, &error)) {
        GlobalDef::Log(QStringLiteral("update: cannot write the update: ") + error);
        // Both names are cleared whichever write failed, including files from an earlier attempt,
        // so that no mismatched pair waits for the updater.
        QFile::remove(installerPath);
        QFile::remove(statementPath);
        return Fail(Caption::UpdateNotSaved);
    }
    m_host.Update_Exit();
}
