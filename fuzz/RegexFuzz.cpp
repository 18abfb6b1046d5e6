// VbRegExp: the first byte chooses case folding, global matching and whether the texts are raw
// UTF-16; the rest is pattern, subject and replacement separated by NUL bytes.
#include "FuzzSupport.h"

#include "core/VbRegExp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const bool raw = flags & 4;
    const QList<QByteArray> parts = fuzz::split(data + 1, size - 1, 3);
    VbRegExp re(fuzz::text(parts[0], raw), flags & 1, flags & 2);
    const QString subject = fuzz::text(parts[1], raw);
    re.Test(subject);
    for (const VbMatch& m : re.Execute(subject)) {
        // Every match must lie inside the subject it came from.
        if (m.FirstIndex < 0 || m.Length < 0 || m.FirstIndex + m.Length > subject.size())
            __builtin_trap();
    }
    re.Replace(subject, fuzz::text(parts[2], raw));
    VbRegExp::escape(subject);
    return 0;
}
