// zelmark: installs a downloaded release once the main program has ended, then starts the
// main program again. Started by the main program as
//     zelmark <absolute path of the main program> [its switches...]
// with the program folder as its current folder.

#include "tools/updater/MainForm.h"

#include "core/ProgramVersion.h"
#include "core/ReleaseSignature.h"
#include "platform/ExternalProgram.h"
#include "platform/ProcessList.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QThread>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    zelmark::MainForm::Services s;
    // Only the built-in release key: never one from a file or the environment.
    s.key = ReleaseSignature::ReleaseKey();
    s.version = ProgramVersion::Text();
    s.folder = QDir::currentPath();
    s.processes = &platform::processSource();
    s.uid = ::geteuid();
    s.wait = [](int ms) {
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(ms));
    };
    s.unpack = zelmark::MainForm::Unpack_WithTar;
    s.start = [](const QString& program, const QStringList& arguments, const QString& folder) {
        return platform::startProgram(program, arguments, folder);
    };
    s.confirm = [](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
        box.exec();
    };
    zelmark::MainForm(std::move(s)).Form_Load(args);
    return 0;
}
