// The per-language texts of the program folder: the caption file (string table), the menu file
// and the help file (with its cache, made and then read again). Input: flags byte (bits 0-1:
// 0 caption, 1 menu, 2 help), then the file as it lies in lang\en.
#include "FuzzSupport.h"

#include "core/CStringTable.h"
#include "platform/ProgramFolder.h"
#include "voicemenu/CMenuData.h"
#include "voicemenu/HelpMenu.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const QByteArray file = fuzz::bytes(data + 1, size - 1);
    const QString lang = QStringLiteral("en");
    switch (data[0] % 3) {
    case 0: {
        // The string table reads the language of the locale, whichever it is.
        for (const QString& code : {lang, QStringLiteral("ja")})
            fuzz::placeFile(QString(CStringTable::CaptionFile(code)).replace(QLatin1Char('\\'), QLatin1Char('/')), file);
        CStringTable table;
        if (table.InitInstance())
            for (int n = 0; n <= table.Count() + 1; ++n)
                table.Get_(n);
        break;
    }
    case 1: {
        fuzz::placeFile(QString(CMenuData::MenuFile(lang)).replace(QLatin1Char('\\'), QLatin1Char('/')), file);
        CMenuData menus;
        menus.InitInstance(lang, true);
        for (int m = 0; m < menus.Get_MenuCount() && m < 200; ++m) {
            menus.Get_MenuName(m);
            const int n = menus.Get_MenuListNum(m);
            for (int d = 0; d <= n && d < 200; ++d)
                menus.Get_Index_Disp2Real(m, d);
        }
        break;
    }
    default: {
        const QString path = fuzz::placeFile(QStringLiteral("lang/en/help.en"), file);
        QFile::remove(path + QStringLiteral(".bin"));
        for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the cache the first made
            HelpMenu help;
            if (!help.Initialize(path))
                break;
            for (int t = 1; t <= help.Get_TopNum() && t < 200; ++t) {
                QStringList subs;
                help.Get_Subs(t, subs);
                for (int s = 1; s <= subs.size() && s < 200; ++s)
                    help.Get_Text(t, s);
            }
            help.Get_MenuHelp(QStringLiteral("Top menu"));
        }
        break;
    }
    }
    return 0;
}
