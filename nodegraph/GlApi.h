#pragma once
// The OpenGL seam of the node-graph scene: every OpenGL function the drawing code
// calls, as a table of pointers fetched by name. The platform layer hands over a
// look-up (wglGetProcAddress and the system library on Windows, glXGetProcAddress on
// Linux); tests fill the table with recorders and need no display. No platform
// header is included here: the few constants the drawing uses are spelled out with
// the values every OpenGL implementation shares.

#include <cstddef>

#if defined(_WIN32) && !defined(_WIN64)
#define TAVO_GL_CALL __stdcall
#else
#define TAVO_GL_CALL
#endif

namespace Tavo::gl {

// --- constants -----------------------------------------------------------------------
enum : unsigned {
    NoError = 0,
    Points = 0x0000,
    Lines = 0x0001,
    LineStrip = 0x0003,
    Triangles = 0x0004,
    TriangleFan = 0x0006,
    Quads = 0x0007,
    Front = 0x0404,
    FrontAndBack = 0x0408,
    Fill = 0x1B02,
    Line = 0x1B01,
    ListBit = 0x00020000,
    ColorBufferBit = 0x00004000,
    DepthBufferBit = 0x00000100,
    DepthTest = 0x0B71,
    LineSmooth = 0x0B20,
    PolygonSmooth = 0x0B41,
    Blend = 0x0BE2,
    SrcAlpha = 0x0302,
    OneMinusSrcAlpha = 0x0303,
    Smooth = 0x1D01,
    ModelView = 0x1700,
    Projection = 0x1701,
    Texture2D = 0x0DE1,
    TextureMinFilter = 0x2801,
    TextureMagFilter = 0x2800,
    Linear = 0x2601,
    UnpackAlignment = 0x0CF5,
    Bgra = 0x80E1,
    UnsignedByte = 0x1401,
    UnsignedInt = 0x1405,
    Float = 0x1406,
    TextureEnv = 0x2300,
    TextureEnvMode = 0x2200,
    Modulate = 0x2100,
    ArrayBuffer = 0x8892,
    ElementArrayBuffer = 0x8893,
    StaticDraw = 0x88E4,
    VertexShader = 0x8B31,
    FragmentShader = 0x8B30,
    CompileStatus = 0x8B81,
    Version = 0x1F02,
    False = 0,
    True = 1,
};

// --- the functions -------------------------------------------------------------------
// X(return type, name without "gl", parameters). Core 1.1 functions first; the list
// below them holds the later entry points, in the order they are fetched.
#define TAVO_GL_CORE_FUNCTIONS(X)                                                                         \
    X(void, Begin, (unsigned mode))                                                                       \
    X(void, End, ())                                                                                      \
    X(void, Vertex2f, (float x, float y))                                                                 \
    X(void, TexCoord2f, (float s, float t))                                                               \
    X(void, Color4ub, (unsigned char r, unsigned char g, unsigned char b, unsigned char a))               \
    X(void, Color4f, (float r, float g, float b, float a))                                                \
    X(void, LineWidth, (float width))                                                                     \
    X(void, PushMatrix, ())                                                                               \
    X(void, PopMatrix, ())                                                                                \
    X(void, Translatef, (float x, float y, float z))                                                      \
    X(void, Scalef, (float x, float y, float z))                                                          \
    X(void, MatrixMode, (unsigned mode))                                                                  \
    X(void, LoadIdentity, ())                                                                             \
    X(void, Ortho, (double l, double r, double b, double t, double n, double f))                         \
    X(void, PolygonMode, (unsigned face, unsigned mode))                                                  \
    X(unsigned, GetError, ())                                                                             \
    X(unsigned char const*, GetString, (unsigned name))                                                   \
    X(void, ListBase, (unsigned base))                                                                    \
    X(void, CallLists, (int n, unsigned type, void const* lists))                                         \
    X(void, CallList, (unsigned list))                                                                    \
    X(unsigned, GenLists, (int range))                                                                    \
    X(void, DeleteLists, (unsigned list, int range))                                                      \
    X(void, NewList, (unsigned list, unsigned mode))                                                      \
    X(void, EndList, ())                                                                                  \
    X(void, PushAttrib, (unsigned mask))                                                                  \
    X(void, PopAttrib, ())                                                                                \
    X(void, ClearColor, (float r, float g, float b, float a))                                             \
    X(void, Clear, (unsigned mask))                                                                       \
    X(void, Enable, (unsigned cap))                                                                       \
    X(void, Disable, (unsigned cap))                                                                      \
    X(void, BlendFunc, (unsigned s, unsigned d))                                                          \
    X(void, ShadeModel, (unsigned mode))                                                                  \
    X(void, PixelStorei, (unsigned name, int value))                                                      \
    X(void, GenTextures, (int n, unsigned* textures))                                                     \
    X(void, DeleteTextures, (int n, unsigned const* textures))                                            \
    X(void, BindTexture, (unsigned target, unsigned texture))                                             \
    X(void, TexParameteri, (unsigned target, unsigned name, int value))                                   \
    X(void, TexEnvi, (unsigned target, unsigned name, int value))                                         \
    X(void, TexImage2D, (unsigned target, int level, int internal, int w, int h, int border, unsigned format, \
                            unsigned type, void const* pixels))                                           \
    X(void, TexSubImage2D, (unsigned target, int level, int x, int y, int w, int h, unsigned format,       \
                               unsigned type, void const* pixels))                                        \
    X(void, DrawElements, (unsigned mode, int count, unsigned type, void const* indices))

#define TAVO_GL_ENTRY_POINTS(X)                                                                           \
    X(void, BindBuffer, (unsigned target, unsigned buffer))                                               \
    X(void, GenBuffers, (int n, unsigned* buffers))                                                       \
    X(void, BufferData, (unsigned target, std::ptrdiff_t size, void const* data, unsigned usage))         \
    X(void, AttachShader, (unsigned program, unsigned shader))                                            \
    X(void, CompileShader, (unsigned shader))                                                             \
    X(unsigned, CreateProgram, ())                                                                        \
    X(unsigned, CreateShader, (unsigned type))                                                            \
    X(void, EnableVertexAttribArray, (unsigned index))                                                    \
    X(int, GetAttribLocation, (unsigned program, char const* name))                                       \
    X(void, GetShaderiv, (unsigned shader, unsigned name, int* value))                                    \
    X(void, GetShaderInfoLog, (unsigned shader, int size, int* length, char* log))                        \
    X(void, LinkProgram, (unsigned program))                                                              \
    X(void, ShaderSource, (unsigned shader, int count, char const* const* text, int const* lengths))      \
    X(void, UseProgram, (unsigned program))                                                               \
    X(void, VertexAttribPointer, (unsigned index, int size, unsigned type, unsigned char normalised,       \
                                     int stride, void const* offset))                                     \
    X(void, BindFragDataLocation, (unsigned program, unsigned colour, char const* name))                  \
    X(void, BindVertexArray, (unsigned array))                                                            \
    X(void, GenVertexArrays, (int n, unsigned* arrays))                                                   \
    X(void, DeleteProgram, (unsigned program))                                                            \
    X(void, DeleteShader, (unsigned shader))                                                              \
    X(void, DeleteBuffers, (int n, unsigned const* buffers))                                              \
    X(void, DeleteVertexArrays, (int n, unsigned const* arrays))

#define TAVO_GL_MEMBER(ret, name, params) ret(TAVO_GL_CALL* name) params = nullptr;

struct Api
{
    TAVO_GL_CORE_FUNCTIONS(TAVO_GL_MEMBER)
    TAVO_GL_ENTRY_POINTS(TAVO_GL_MEMBER)
};

#undef TAVO_GL_MEMBER

// Finds an OpenGL function by its full name ("glBegin"); null when there is none.
using ProcLookup = void* (*)(char const* name);

// The table every drawing helper calls through.
extern Api g_api;

// Fetches the core functions with `core` and the later entry points with `entry`
// (on Windows the system library and wglGetProcAddress; elsewhere one look-up serves
// both). After each entry point, an error reported by GetError is printed as
// "GL Error getting proc address for <name>"; a null pointer is not otherwise
// handled. Core functions that cannot be found are left null and make
// isComplete() false.
void loadApi(ProcLookup core, ProcLookup entry);
// The two halves of loadApi, for a set-up that checks for errors between them.
void loadCore(ProcLookup core);
void loadEntryPoints(ProcLookup entry);
bool isComplete();

} // namespace Tavo::gl
