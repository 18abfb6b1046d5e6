#pragma once

namespace platform {

// A library of the system, loaded by its versioned file name (the dynamic loader's search:
// system folders, never the program's or the current one) at its first use rather than at
// program start, where each library the first words do not need only delays them. Functions
// are bound by name; a library or function that is missing leaves the user of the library
// without it (the reason is written to standard error once).
class SystemLibrary {
public:
    explicit SystemLibrary(const char* fileName);
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    bool isLoaded() const { return m_handle != nullptr; }

    // The table of a library's functions, loaded and bound by `bindAll(library, table)` on the
    // first call (each call site has its own); null when the library or a function is missing.
    template <typename Table, typename BindAll>
    static const Table* Load(const char* fileName, BindAll bindAll)
    {
        static const Table* loaded = [&]() -> const Table* {
            static SystemLibrary lib(fileName);
            static Table table;
            return bindAll(lib, table) ? &table : nullptr;
        }();
        return loaded;
    }

    // Binds `fn` to the function `name`; false (and `fn` null) when it cannot be.
    template <typename F>
    bool bind(const char* name, F& fn)
    {
        fn = reinterpret_cast<F>(symbol(name));
        return fn != nullptr;
    }

private:
    void* symbol(const char* name);

    const char* m_fileName;
    void* m_handle = nullptr;
};

}  // namespace platform
