#include "core/LoadStop.h"

namespace {

int g_depth = 0;
bool g_requested = false;

}  // namespace

LoadStop::Scope::Scope()
{
    ++g_depth;
}

LoadStop::Scope::~Scope()
{
    if (--g_depth == 0)
        g_requested = false;
}

void LoadStop::Request()
{
    if (g_depth > 0)
        g_requested = true;
}

bool LoadStop::Requested()
{
    return g_requested;
}

bool LoadStop::Running()
{
    return g_depth > 0;
}
