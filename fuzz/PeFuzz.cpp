// The version-resource reader over a program file from disk (a Windows PE file or anything
// else). Input: the file's bytes.
#include "FuzzSupport.h"

#include "platform/PeVersionResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    const QString path = fuzz::placeFile(QStringLiteral("pe/program.exe"), fuzz::bytes(data, size));
    if (const auto resource = platform::readVersionResource(path)) {
        for (const auto& table : resource->stringTables)
            for (const auto& entry : table.second)
                resource->value(table.first, entry.first);
        resource->value(QStringLiteral("041104b0"), QStringLiteral("FileVersion"));
    }
    return 0;
}
