// Module files: the input is placed as a module in the program folder's module folder, loaded
// and checked as the search engine does, and every part of it is read back.
#include "FuzzSupport.h"

#include "core/GlobalDef.h"
#include "modules/CModuleParam.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    static fuzz::SilentHost host;
    GlobalDef::Set_Host(&host);
    GlobalDef::g_DebugMode = size > 0 && (data[0] & 1);  // the check's messages too

    const QString path = fuzz::programFolder() + QStringLiteral("/param/fl_fuzz.pr1");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    CModuleParam module;
    if (module.InitInstance(path)) {
        const int pages = module.Get_InputNum();
        for (int page = 0; page <= pages + 1; ++page) {
            module.IsPost(page, false);
            module.IsSubmit(page);
            module.Get_InputCheckNum(page);
        }
        module.IsPost(0, true);
    }
    module.ExitInstance();
    GlobalDef::g_DebugMode = false;
    GlobalDef::Set_Host(nullptr);
    return 0;
}
