// Settings files: the numbered settings "option.ini" of the program folder, and the per-user
// settings store "ferlane.ini" (sections and keys kept exactly). Both are loaded, read, changed
// and written back. Input: flags byte (1 option.ini, else ferlane.ini), then the file.
#include "FuzzSupport.h"

#include "core/CSettings.h"
#include "data/names/OptionIndex.h"
#include "platform/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const QByteArray file = fuzz::bytes(data + 1, size - 1);
    if (data[0] & 1) {
        fuzz::placeFile(CSettings::Get_FileName(), file);
        CSettings settings;
        settings.InitInstance();
        for (int n = 0; n <= CSettings::kCount + 1; ++n)
            settings.Get_(n);
        settings.Set_(Option::DebugMode, QStringLiteral("0"));
        return 0;
    }
    const QString folder = fuzz::programFolder() + QStringLiteral("/store");
    platform::IniSettingsStore store(folder);
    const QString app = QStringLiteral("ferlane");
    fuzz::placeFile(store.fileName(app), file);
    const QString section = QStringLiteral("FormLocation\\MainForm");
    for (const auto& entry : store.getAllSettings(app, section))
        store.getSetting(app, section, entry.first);
    store.getAllSettings(app, QStringLiteral("Update"));
    store.saveSetting(app, QStringLiteral("Update"), QStringLiteral("URL"), QStringLiteral("https://x/"));
    store.deleteSetting(app, QStringLiteral("LiveUpdate"));
    return 0;
}
