#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <stdexcept>
#include <string>

namespace platform {

// A control library or one of its functions could not be bound.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where an outside control library is looked for, in this order: the program folder, the
// folders of LD_LIBRARY_PATH that no other user can write into, then the system's library
// folders (platform/LibraryFolders.h); never those of PATH, never the current folder. "" when
// the file is in none of them.
QString searchLibrary(const QString& fileName);

// One outside control library, found by its file name and loaded by absolute path at the
// first call of any of its functions; each function is bound by name at its own first call.
// The library stays loaded until the process ends, as other holders may still use it.
class SharedLibrary {
public:
    explicit SharedLibrary(QString fileName) : m_fileName(std::move(fileName)) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    const QString& fileName() const { return m_fileName; }
    // The library's file is on the search path.
    bool isFound() const { return !searchLibrary(m_fileName).isEmpty(); }

    // The address of a function; throws LibraryError when the library cannot be loaded or
    // does not export it.
    void* symbol(const char* name);

    // Calls a function of the library with 32-bit arguments (or text pointers).
    template <typename R, typename... Args>
    R call(const char* name, Args... args)
    {
        using Fn = R (*)(Args...);
        return reinterpret_cast<Fn>(symbol(name))(args...);
    }

private:
    void load();

    QString m_fileName;
    void* m_handle = nullptr;
    std::map<std::string, void*> m_symbols;
};

}  // namespace platform
