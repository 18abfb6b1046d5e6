// The module catalogue of the update site ("fl_param/param.txt"): the list of modules offered,
// and the download of the first one, whose reply is the same text (so it must be refused
// without touching the module folder). Input: the catalogue's bytes as the site sends them
// (CP932).
#include "FuzzSupport.h"

#include "core/Cp932.h"
#include "core/TextFile.h"
#include "search/CSearchSites.h"
#include "search/SearchServices.h"

#include <QDir>
#include <QFile>

namespace {

// Every request answers with the input, as the client would hand it over: decoded, CR LF.
class CatalogueSite final : public SearchHttp {
public:
    QString body;
    QString Get_(const QString&, const QString&, QString& location, QString&, bool) override
    {
        location.clear();
        return body;
    }
    QString Post(const QString&, const QString&, QString&, bool) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    static CatalogueSite site;
    site.body = TextFile::splitLines(Cp932::decode(fuzz::bytes(data, size))).join(QStringLiteral("\r\n"));
    const QDir param(fuzz::programFolder() + QStringLiteral("/param"));
    CSearchSites sites;
    // The start installs what it finds in the program folder; the folder as it is then counts.
    sites.InitInstance(&site, false);
    const QStringList before = param.entryList(QDir::Files | QDir::Hidden);
    const QStringList offered = sites.Make_WebModuleList();
    const bool installed = offered.size() > 1 && sites.Download_WebModule(1);
    // A reply that is no module leaves the module folder as it was.
    if (!installed && param.entryList(QDir::Files | QDir::Hidden) != before)
        __builtin_trap();
    // One that is stays in the folder until the next input.
    if (installed)
        for (const QString& name : param.entryList(QDir::Files | QDir::Hidden))
            if (!before.contains(name))
                QFile::remove(param.filePath(name));
    return 0;
}
