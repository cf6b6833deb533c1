/*
 * Fills one shared table of OpenGL pointers by name and tells whether any is missing. The macro
 * lists that declare the table's members also drive the fetching and the check, so a function
 * added to a list is covered by all three. The core functions are loaded first, because the
 * entry-point half polls for errors through the GetError fetched there.
 */
#include "GlApi.h"

#include "foundation/Diagnostics.h"

namespace Tavo::gl {

Api g_api;

namespace {

template <typename Pointer>
void fetch(Pointer& slot, ProcLookup lookup, char const* name)
{
    // A failed look-up stores null, replacing whatever the slot held before.
    slot = reinterpret_cast<Pointer>(lookup(name));
}

} // namespace

void loadApi(ProcLookup core, ProcLookup entry)
{
    loadCore(core);
    loadEntryPoints(entry);
}

void loadCore(ProcLookup core)
{
#define TAVO_GL_FETCH_CORE(ret, name, params) fetch(g_api.name, core, "gl" #name);
    TAVO_GL_CORE_FUNCTIONS(TAVO_GL_FETCH_CORE)
#undef TAVO_GL_FETCH_CORE
}

void loadEntryPoints(ProcLookup entry)
{
    // The error check needs GetError itself; without it nothing can be reported.
#define TAVO_GL_FETCH_ENTRY(ret, name, params)                                                             \
    fetch(g_api.name, entry, "gl" #name);                                                                  \
    if (g_api.GetError && g_api.GetError() != NoError)                                                     \
        diagOut("GL Error getting proc address for %s\n", "gl" #name);
    TAVO_GL_ENTRY_POINTS(TAVO_GL_FETCH_ENTRY)
#undef TAVO_GL_FETCH_ENTRY
}

bool isComplete()
{
    bool complete = true;
// One null pointer in either list makes the result false for good.
#define TAVO_GL_CHECK(ret, name, params) complete = complete && g_api.name != nullptr;
    TAVO_GL_CORE_FUNCTIONS(TAVO_GL_CHECK)
    TAVO_GL_ENTRY_POINTS(TAVO_GL_CHECK)
#undef TAVO_GL_CHECK
    return complete;
}

} // namespace Tavo::gl
