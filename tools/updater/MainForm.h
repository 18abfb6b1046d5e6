#pragma once

#include "core/ReleaseSignature.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class ProcessSource;
struct ProcessInfo;
}

namespace zelmark {

// The updater: after the main program has ended on an accepted update, it installs the
// downloaded release and starts the main program again.
//
// On Linux a release is a gzip-compressed tar archive of the installed tree (bin/, lib/,
// share/), downloaded as "update.exe" beside the release statement "update.statement" in the
// program folder. The updater checks the statement again with the release key, refuses a
// version not newer than its own, checks the archive's size and SHA-256 against the statement,
// and unpacks exactly the bytes it checked into the prefix the main program runs from (the
// folder above its bin folder), when the user can write there.
//
// Only the copy of the main program that asked for the update is waited for (this user's, on
// this program folder), and only for a while: when it does not end, nothing is installed and
// the reason is left as after a refusal.
//
// The main program hands over its restart command as an argument vector: its own absolute path
// followed by the switches it was started with. Nothing is ever found through the search path
// or run through a shell. Whether the update was installed or not, the main program is started
// again; when it was not, the updater leaves the reason in "update.result" for the main program
// to say.
class MainForm {
public:
    struct Services {
        ReleaseSignature::PublicKey key;
        // The version text of the installed programs (the updater's own).
        QString version;
        // The program folder, where the download lies.
        QString folder;
        platform::ProcessSource* processes = nullptr;
        // The user the updater runs as: only that user's copy of the program is waited for.
        qint64 uid = -1;
        // Lets pending events be handled, then sleeps.
        std::function<void(int ms)> wait;
        // Unpacks a gzip-compressed tar archive into a folder; false when it fails.
        std::function<bool(const QString& archive, const QString& folder)> unpack;
        // Starts a program and leaves it running; false when it cannot be started.
        std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)> start;
        // The closing message; returns when the user has closed it.
        std::function<void(const QString& caption, const QString& text)> confirm;
    };

    // The downloaded archive, its statement and the note of a refusal.
    static QString InstallerName() { return QStringLiteral("update.exe"); }
    static QString StatementName() { return QStringLiteral("update.statement"); }
    static QString ResultName() { return QStringLiteral("update.result"); }
    static QString Caption() { return QStringLiteral("Zelmark"); }
    static QString DoneMessage();
    // GNU tar, by its absolute path.
    static bool Unpack_WithTar(const QString& archive, const QString& folder);

    explicit MainForm(Services services) : m_s(std::move(services)) {}

    // Every step; returns when the updater is to end.
    void Form_Load(const QStringList& commandLine);

private:
    // Polls until the copy of `program` that asked for the update has ended: a process of
    // this user running that program file with the program folder as its current folder.
    // False when one still runs after a bounded number of polls.
    bool Wait_ForProcess(const QString& program);
    bool Is_CopyToWaitFor(const platform::ProcessInfo& p, const QString& program, const QString& folder) const;
    // Installs the download into `prefix`; 0 when it is installed, else the reason it is not
    // (a ReleaseStatement::Refusal).
    int Install(const QString& prefix) const;

    Services m_s;
};

}  // namespace zelmark
