#pragma once

#include "core/ReleaseSignature.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class ProcessSource;
}

namespace zelmark {

// The updater: after the main program has ended on an accepted update, it runs the downloaded
// installer "update.exe" of the program folder and starts the main program again.
//
// The main program hands over its restart command as an argument vector: its own absolute path
// followed by the switches it was started with. Nothing is ever found through the search path
// or run through a shell, and the installer runs only when its signature ("update.exe.sig",
// the base64 text the update site published) verifies against the key, checked again just
// before the start on the very bytes that are then run.
class MainForm {
public:
    struct Services {
        ReleaseSignature::PublicKey key;
        // The program folder, where "update.exe" lies.
        QString folder;
        platform::ProcessSource* processes = nullptr;
        // Lets pending events be handled, then sleeps.
        std::function<void(int ms)> wait;
        // Runs a program with its arguments in a folder until it ends; false when it cannot be
        // started.
        std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)> run;
        // Starts a program and leaves it running; false when it cannot be started.
        std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)> start;
        // The closing message; returns when the user has closed it.
        std::function<void(const QString& caption, const QString& text)> confirm;
    };

    // The installer's file, its signature file and the switches it is given.
    static QString InstallerName() { return QStringLiteral("update.exe"); }
    static QString SignatureName() { return QStringLiteral("update.exe.sig"); }
    static QStringList InstallerSwitches() { return {QStringLiteral("/s"), QStringLiteral("/v/qn")}; }
    static QString Caption() { return QStringLiteral("Zelmark"); }
    static QString DoneMessage();

    explicit MainForm(Services services) : m_s(std::move(services)) {}

    // Every step; returns when the updater is to end.
    void Form_Load(const QStringList& commandLine);

private:
    // Polls until no process's program file name begins with `name` (lower case).
    void Wait_ForProcess(const QString& name);
    // Reads the installer once, verifies those bytes and writes them into `privateFolder` as a
    // program; the copy's path, or "" when the installer is not the project's.
    QString Copy_SignedInstaller(const QString& installer, const QString& privateFolder) const;

    Services m_s;
};

}  // namespace zelmark
