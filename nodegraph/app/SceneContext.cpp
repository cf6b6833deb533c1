#include "app/SceneContext.h"

#include "GlApi.h"
#include "GlDraw.h"
#include "SceneFonts.h"

#include "foundation/Diagnostics.h"
#include "paint/TargetBuffer.h"
#include "widgets/OpenGlWindow.h"

#include <cstdio>

namespace Tavo {

namespace {

unsigned const c_glVersion = 0x1F02; // GL_VERSION

} // namespace

bool setUpOpenGl(TargetBuffer const& backBuffer)
{
    // Some platforms answer for any name, so the version tells whether the later entry
    // points are real; without a current context there is none.
    using GetString = unsigned char const*(TAVO_GL_CALL*)(unsigned);
    auto const getString = reinterpret_cast<GetString>(openGlProcAddress("glGetString"));
    auto const* const version = getString ? reinterpret_cast<char const*>(getString(c_glVersion)) : nullptr;
    if (!version) {
        diagErr("OpenGL: no context is current\n");
        return false;
    }
    int major = 0, minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2 || major < 3) {
        diagErr("OpenGL: version 3.0 or later is needed, the context has %s\n", version);
        return false;
    }
    setUpGlState(&openGlProcAddress, &openGlProcAddress, &buildSceneFontLists, backBuffer);
    return true;
}

void tearDownOpenGl()
{
    tearDownGlState();
    // The window keeps its context across resizes, so what deleting the context frees
    // elsewhere is deleted here: the filled glyph lists and both programs.
    gl::g_api.DeleteLists(g_glState.font.filledBase, 256);
    g_glState.font.filledBase = 0;
    deleteQuadProgram(g_glState.first);
}

} // namespace Tavo
