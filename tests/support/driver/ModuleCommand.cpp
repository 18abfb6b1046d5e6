// ferlane-testdriver module FILE
// Loads FILE as the search engine does, from the module folder of a private program folder,
// and prints "valid" or "invalid<TAB>MESSAGE" with the validation message. Exit status 0 either
// way; 2 when FILE cannot be read.
#include "DriverCommand.h"
#include "DriverOutput.h"
#include "tests/support/TempHome.h"

#include "core/GlobalDef.h"
#include "modules/CModuleParam.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Keeps the message the module check would show in its message box.
class MessageCatcher : public WindowlessHost {
public:
    void ShowMessage(const QString& text) override { message = text; }
    QString message;
};

int runModule(const QStringList& args)
{
    if (args.size() != 1) {
        std::fputs("usage: ferlane-testdriver module FILE\n", stderr);
        return 2;
    }
    const QFileInfo info(args.first());
    QFile file(args.first());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.first()));
        return 2;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    TempHome home;
    const QString name = info.fileName();
    if (!home.writeFile(QStringLiteral("param/") + name, bytes)) {
        std::fputs("cannot place the module in the module folder\n", stderr);
        return 2;
    }
    const QString path = platform::joinPath(platform::programFolder(), QStringLiteral("param\\") + name);

    MessageCatcher catcher;
    GlobalDef::Set_Host(&catcher);
    GlobalDef::g_DebugMode = true;  // so the check shows its message
    CModuleParam module;
    const bool valid = module.InitInstance(path);
    GlobalDef::g_DebugMode = false;
    GlobalDef::Set_Host(nullptr);

    if (valid)
        driver::printLine(QStringLiteral("valid"));
    else
        driver::printFields({QStringLiteral("invalid"), catcher.message});
    return 0;
}

const DriverCommand registered("module", runModule);

}  // namespace
