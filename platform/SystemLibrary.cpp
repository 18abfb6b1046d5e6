/*
 * Wraps dlopen and dlsym and writes failures to standard error. Nothing here calls dlclose, so
 * function pointers bound from a library stay valid afterwards.
 */
#include "platform/SystemLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace platform {

SystemLibrary::SystemLibrary(const char* fileName) : m_fileName(fileName)
{
    m_handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        std::fprintf(stderr, "cannot load %s: %s\n", fileName, dlerror());
}

void* SystemLibrary::symbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    void* fn = dlsym(m_handle, name);
    if (!fn)
        std::fprintf(stderr, "%s: %s missing\n", m_fileName, name);
    return fn;
}

}  // namespace platform
