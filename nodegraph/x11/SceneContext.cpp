#include "x11/SceneContext.h"

#include "GlDraw.h"
#include "x11/GlyphOutlines.h"

#include "foundation/Diagnostics.h"
#include "paint/TargetBuffer.h"
#include "widgets/OpenGlWindow.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdio>

namespace Tavo {

bool setUpOpenGl(TargetBuffer const& backBuffer)
{
    // glXGetProcAddress answers for any name, so the version tells whether the later
    // entry points are real.
    if (!glXGetCurrentContext()) {
        diagErr("OpenGL: no context is current\n");
        return false;
    }
    auto const* const version = reinterpret_cast<char const*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major < 3) {
        diagErr("OpenGL: version 3.0 or later is needed, the context has %s\n", version ? version : "none");
        return false;
    }
    setUpGlState(&openGlProcAddress, &openGlProcAddress, &buildSceneFontLists, backBuffer);
    return true;
}

void tearDownOpenGl()
{
    if (!glXGetCurrentContext())
        return;
    tearDownGlState();
    // The window keeps its context across resizes, so what deleting the context frees
    // elsewhere is deleted here: the filled glyph lists and both programs.
    glDeleteLists(g_glState.font.filledBase, 256);
    g_glState.font.filledBase = 0;
    deleteQuadProgram(g_glState.first);
}

} // namespace Tavo
