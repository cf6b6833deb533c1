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

bool setUpOpenGl(TargetBuffer const& backBuffer, SceneSetUp setUp)
{
    // Some platforms answer for any name, so the version tells whether the later entry
    // points are real; without a current context there is none.
    using GetString = unsigned char const*(TAVO_GL_CALL*)(unsigned);
    // In the same context the table has it already.
    auto const getString = setUp == SceneSetUp::Again && gl::g_api.GetString
        ? gl::g_api.GetString
        : reinterpret_cast<GetString>(openGlProcAddress("glGetString"));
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
    setUpGlState(&openGlProcAddress, &openGlProcAddress, &buildSceneFontLists, backBuffer,
        setUp == SceneSetUp::Again ? GlStateKept::Yes : GlStateKept::No);
    return true;
}

void tearDownOpenGl()
{
    // The window keeps its context across resizes: only the texture, made for the
    // buffer, goes.
    gl::g_api.DeleteTextures(1, &g_glState.backBufferTexture);
    g_glState.backBufferTexture = 0;
}

} // namespace Tavo
