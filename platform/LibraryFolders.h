#pragma once

// The folders a control library (a screen reader's, KTOS's) may be loaded from, shared by the
// program and the bridge library, which links nothing of the program: plain C++ only.
//
// In order: the first folder given (the program folder, or the bridge's own), the folders of
// LD_LIBRARY_PATH that no other user can write into, then the system's library folders. Never
// PATH, which names folders of programs (some of them the user's own, ~/.local/bin), and never
// the current folder: relative and empty entries are passed over.

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

#if defined(__x86_64__)
inline constexpr const char* kMultiarchFolder = "x86_64-linux-gnu";
#elif defined(__aarch64__)
inline constexpr const char* kMultiarchFolder = "aarch64-linux-gnu";
#elif defined(__i386__)
inline constexpr const char* kMultiarchFolder = "i386-linux-gnu";
#else
inline constexpr const char* kMultiarchFolder = "";
#endif

// An absolute folder owned by this user or root that nobody else can write into.
inline bool isPrivateLibraryFolder(const std::string& folder)
{
    struct stat st {};
    if (folder.empty() || folder[0] != '/' || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return (st.st_uid == 0 || st.st_uid == ::geteuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

inline std::vector<std::string> libraryFolders(const std::string& first)
{
    std::vector<std::string> folders;
    if (!first.empty() && first[0] == '/')
        folders.push_back(first);
    if (const char* value = std::getenv("LD_LIBRARY_PATH")) {
        const std::string list = value;
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            const std::string folder = list.substr(start, end - start);
            if (isPrivateLibraryFolder(folder))
                folders.push_back(folder);
            start = end + 1;
        }
    }
    const std::string multiarch = kMultiarchFolder;
    for (const std::string& system : {std::string("/usr/local/lib"), std::string("/lib"), std::string("/usr/lib")}) {
        if (!multiarch.empty())
            folders.push_back(system + "/" + multiarch);
        folders.push_back(system);
    }
    return folders;
}

// The first of those folders that holds `fileName` as a regular file; "" when none does.
inline std::string findLibraryFile(const std::string& first, const std::string& fileName)
{
    for (const std::string& folder : libraryFolders(first)) {
        const std::string candidate = folder + "/" + fileName;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return candidate;
    }
    return {};
}

}  // namespace platform
