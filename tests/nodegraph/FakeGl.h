#pragma once
// A recording stand-in for OpenGL: every function of gl::g_api is replaced; the
// drawing calls are kept as primitives (mode, colour, vertices, the matrix
// translations and scales in force) and text draws as the list calls they make.

#include "GlApi.h"

#include <string>
#include <vector>

namespace fakegl {

namespace gl = Tavo::gl;


struct Vertex
{
    float x, y;
    float alpha; // the last Color4f's alpha
};

struct Primitive
{
    unsigned mode;
    unsigned colour; // the last Color4ub, as 0xAARRGGBB
    std::vector<Vertex> vertices;
};

// One CallLists: the text, the list base and the matrix state at the time.
struct ListCall
{
    std::string text;
    unsigned base;
    float translateX, translateY; // the translation pushed for this copy
    float scaleX, scaleY;
    float red, green, blue, alpha; // the last Color4f
};

struct Recorder
{
    std::vector<Primitive> primitives;
    std::vector<ListCall> listCalls;
    std::vector<std::string> calls; // names of selected calls, in order
    std::vector<float> lineWidths;
    unsigned colour = 0;
    float colourF[4] = {};
    float translateX = 0, translateY = 0, scaleX = 1, scaleY = 1;
    unsigned listBase = 0;
    int pendingErrors = 0;    // GetError reports an error this many times
    int compileStatus = 1;    // what GetShaderiv answers
    std::string shaderLog;    // what GetShaderInfoLog answers
    std::vector<std::string> lookedUp; // names asked of the look-up, in order
    std::vector<Vertex> texCoords;     // TexCoord2f calls (alpha unused)
    int uploadWidth = 0, uploadHeight = 0; // the last TexSubImage2D's size
};

// Installs the recorder into gl::g_api (a fresh one each time) and returns it.
Recorder& install();
Recorder& recorder();

// A look-up that records each name and answers with the fake functions' table.
void* lookup(char const* name);

} // namespace fakegl
