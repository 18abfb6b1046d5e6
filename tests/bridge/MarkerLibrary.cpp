// A library that only says it was loaded: its constructor appends a line to the file named by
// FERLANE_TEST_MARKER. Tests put copies under the names of real libraries where no loader may
// look (PATH, the current folder, folders others can write); a marker proves a loader did.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void markLoaded()
{
    const char* marker = std::getenv("FERLANE_TEST_MARKER");
    if (!marker || !*marker)
        return;
    if (std::FILE* f = std::fopen(marker, "a")) {
        std::fputs("loaded\n", f);
        std::fclose(f);
    }
}
