/*
 * Fills a table of OpenGL function pointers with functions that write their arguments into one
 * Recorder, which the whole translation unit shares. install() resets that Recorder, points the
 * listed table entries at a do-nothing function, overrides those whose arguments or answers
 * matter, and copies the table into gl::g_api. lookup() hands out the same pointers by name, so
 * code that loads its own entry points still reaches the same Recorder. Call install() before
 * lookup(), because the table is empty until then.
 */
#include "FakeGl.h"

#include <cstring>

namespace fakegl {

namespace {

Recorder s_recorder;

// R() gives 0 or null for a value type and is also valid when R is void, so one template serves
// all signatures.
template <typename R, typename... A>
R TAVO_GL_CALL noop(A...)
{
    return R();
}

// Taking the slot by reference lets the compiler deduce the signature from the pointer's own type.
template <typename R, typename... A>
void assignNoop(R(TAVO_GL_CALL*& slot)(A...))
{
    slot = &noop<R, A...>;
}

Recorder& r()
{
    return s_recorder;
}

void TAVO_GL_CALL begin(unsigned mode)
{
    r().primitives.push_back({mode, r().colour, {}});
}

// A vertex joins the latest Begin; before the first Begin there is nothing to hold it and it is
// dropped.
void TAVO_GL_CALL vertex(float x, float y)
{
    if (!r().primitives.empty())
        r().primitives.back().vertices.push_back({x, y, r().colourF[3]});
}

void TAVO_GL_CALL colour4ub(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
{
    r().colour = unsigned(alpha) << 24 | unsigned(red) << 16 | unsigned(green) << 8 | blue;
}

void TAVO_GL_CALL colour4f(float red, float green, float blue, float alpha)
{
    r().colourF[0] = red;
    r().colourF[1] = green;
    r().colourF[2] = blue;
    r().colourF[3] = alpha;
}

// Starts from the identity instead of saving the old state. PopMatrix restores nothing, so a test
// can still read the last translation after the drawing call returns.
void TAVO_GL_CALL pushMatrix()
{
    r().translateX = r().translateY = 0;
    r().scaleX = r().scaleY = 1;
    r().calls.push_back("PushMatrix");
}

void TAVO_GL_CALL popMatrix()
{
    r().calls.push_back("PopMatrix");
}

void TAVO_GL_CALL translate(float x, float y, float)
{
    r().translateX += x;
    r().translateY += y;
}

void TAVO_GL_CALL scale(float x, float y, float)
{
    r().scaleX *= x;
    r().scaleY *= y;
}

void TAVO_GL_CALL listBase(unsigned base)
{
    r().listBase = base;
}

// Reads the lists as n single bytes, so the text needs no terminator.
void TAVO_GL_CALL callLists(int n, unsigned, void const* lists)
{
    Recorder& c = r();
    c.listCalls.push_back({std::string(static_cast<char const*>(lists), std::size_t(n)), c.listBase, c.translateX,
        c.translateY, c.scaleX, c.scaleY, c.colourF[0], c.colourF[1], c.colourF[2], c.colourF[3]});
}

void TAVO_GL_CALL lineWidth(float width)
{
    r().lineWidths.push_back(width);
}

unsigned TAVO_GL_CALL getError()
{
    if (r().pendingErrors > 0) {
        --r().pendingErrors;
        return 0x0500; // invalid enum
    }
    return 0;
}

void TAVO_GL_CALL getShaderiv(unsigned, unsigned, int* value)
{
    *value = r().compileStatus;
}

// size counts the terminator and must be at least 1: with size 8, at most 7 characters are copied.
void TAVO_GL_CALL getShaderInfoLog(unsigned, int size, int* length, char* log)
{
    std::size_t const n = std::min(r().shaderLog.size(), std::size_t(size - 1));
    std::memcpy(log, r().shaderLog.data(), n);
    log[n] = '\0';
    if (length)
        *length = int(n);
}

// Starts at 1 because 0 means no object. All kinds of object share the counter and install() does
// not reset it, so names differ from test to test.
unsigned s_nextName = 1;

void TAVO_GL_CALL genNames(int n, unsigned* names)
{
    for (int i = 0; i < n; ++i)
        names[i] = s_nextName++;
}

unsigned TAVO_GL_CALL createName(unsigned)
{
    return s_nextName++;
}

unsigned TAVO_GL_CALL createProgram()
{
    return s_nextName++;
}

void TAVO_GL_CALL useProgram(unsigned program)
{
    r().calls.push_back("UseProgram " + std::to_string(program));
}

void TAVO_GL_CALL texCoord(float s, float t)
{
    r().texCoords.push_back({s, t, 0});
}

void TAVO_GL_CALL texSubImage(unsigned, int, int, int, int w, int h, unsigned, unsigned, void const*)
{
    r().uploadWidth = w;
    r().uploadHeight = h;
}

gl::Api s_fakeApi;

void fill(gl::Api& api)
{
// The no-ops must go in before the assignments below, or they would overwrite the recording
// functions.
#define FAKEGL_NOOP(ret, name, params) assignNoop(api.name);
    TAVO_GL_CORE_FUNCTIONS(FAKEGL_NOOP)
    TAVO_GL_ENTRY_POINTS(FAKEGL_NOOP)
#undef FAKEGL_NOOP
    api.Begin = &begin;
    api.Vertex2f = &vertex;
    api.Color4ub = &colour4ub;
    api.Color4f = &colour4f;
    api.PushMatrix = &pushMatrix;
    api.PopMatrix = &popMatrix;
    api.Translatef = &translate;
    api.Scalef = &scale;
    api.ListBase = &listBase;
    api.CallLists = &callLists;
    api.LineWidth = &lineWidth;
    api.GetError = &getError;
    api.GetShaderiv = &getShaderiv;
    api.GetShaderInfoLog = &getShaderInfoLog;
    api.GenTextures = &genNames;
    api.GenBuffers = &genNames;
    api.GenVertexArrays = &genNames;
    api.CreateShader = &createName;
    api.CreateProgram = &createProgram;
    api.UseProgram = &useProgram;
    api.TexCoord2f = &texCoord;
    api.TexSubImage2D = &texSubImage;
}

} // namespace

Recorder& install()
{
    s_recorder = Recorder{};
    fill(s_fakeApi);
    gl::g_api = s_fakeApi;
    return s_recorder;
}

Recorder& recorder()
{
    return s_recorder;
}

void* lookup(char const* name)
{
    s_recorder.lookedUp.emplace_back(name);
// Turns BindBuffer into "glBindBuffer" for the comparison; an unlisted name is recorded too, then
// answered with null.
#define FAKEGL_FIND(ret, fn, params)                                                                       \
    if (std::strcmp(name, "gl" #fn) == 0)                                                                  \
        return reinterpret_cast<void*>(s_fakeApi.fn);
    TAVO_GL_CORE_FUNCTIONS(FAKEGL_FIND)
    TAVO_GL_ENTRY_POINTS(FAKEGL_FIND)
#undef FAKEGL_FIND
    return nullptr;
}

} // namespace fakegl
