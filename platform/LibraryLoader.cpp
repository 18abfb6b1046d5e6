/*
 * Turns function names into addresses: symbol() answers from its map, or has load() find and open
 * the file, then looks the name up and keeps it. A failure throws before anything is stored, so
 * the next call tries again.
 */
#include "platform/LibraryLoader.h"

#include "platform/LibraryFolders.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace platform {

QString searchLibrary(const QString& fileName)
{
    // The name is joined to each folder as text, so one like "../x.so" would lead out of it.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return {};
    const std::string path = findLibraryFile(QFile::encodeName(programFolder()).toStdString(),
                                             QFile::encodeName(fileName).toStdString());
    return QFile::decodeName(QByteArray::fromStdString(path));
}

void SharedLibrary::load()
{
    if (m_handle)
        return;
    const QString path = searchLibrary(m_fileName);
    if (path.isEmpty())
        throw LibraryError("library not found: " + m_fileName.toStdString());
    // RTLD_NOW makes an unresolved function fail here instead of in a later call; RTLD_LOCAL keeps
    // the library's names out of other libraries' lookups.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        throw LibraryError("cannot load " + path.toStdString() + ": " + (why ? why : ""));
    }
}

void* SharedLibrary::symbol(const char* name)
{
    const auto it = m_symbols.find(name);
    if (it != m_symbols.end())
        return it->second;
    load();
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address)
        throw LibraryError(m_fileName.toStdString() + " has no function " + name);
    m_symbols.emplace(name, address);
    return address;
}

}  // namespace platform
