#include "platform/LibraryLoader.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace platform {

namespace {

QStringList searchFolders()
{
    QStringList folders{programFolder()};
    // Never PATH: it names folders of programs, some of them the user's own (~/.local/bin),
    // and a library placed there would be loaded as a screen reader's.
    const QString value = qEnvironmentVariable("LD_LIBRARY_PATH");
    for (const QString& entry : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.append(entry);
    return folders;
}

}  // namespace

QString searchLibrary(const QString& fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return {};
    for (const QString& folder : searchFolders()) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QFileInfo candidate(QDir(folder), fileName);
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return {};
}

void SharedLibrary::load()
{
    if (m_handle)
        return;
    const QString path = searchLibrary(m_fileName);
    if (path.isEmpty())
        throw LibraryError("library not found: " + m_fileName.toStdString());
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
