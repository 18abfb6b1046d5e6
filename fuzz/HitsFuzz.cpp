// Hit extraction: a module file and a result page, separated by a NUL byte. The module is loaded
// as the search engine does; when it loads, the page's hits, titles, bodies, symbols and
// next-page address are taken out of the page and every hit's body is opened.
#include "FuzzSupport.h"

#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearch.h"
#include "search/WebAdapters.h"
#include "web/CCharRef.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    static fuzz::SilentHost host;
    GlobalDef::Set_Host(&host);
    const QList<QByteArray> parts = fuzz::split(data, size, 2);

    const QString path = fuzz::programFolder() + QStringLiteral("/param/fl_hits.pr1");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(parts[0]);
    file.close();

    CCharRef chref;
    CCharRefSearchAdapter chrefAdapter(chref);
    CHtmlFormAnalizer forms;
    forms.InitInstance(nullptr, &chrefAdapter);
    VbRegExp reg;
    CSearch search;
    if (search.InitInstance(nullptr, &reg, &chrefAdapter, &forms, path)) {
        const QString page = QString::fromUtf8(parts[1]);
        search.Make_Symbols(page);
        search.Analyze_Result(page, false, false);
        const int hits = search.Get_ResultNum();
        for (int i = 1; i <= hits && i <= 64; ++i) {
            search.Get_URL(i);
            search.Get_Title(i);
            search.Get_Body(i);
        }
        search.nextPageAddress();
    }
    GlobalDef::Set_Host(nullptr);
    return 0;
}
