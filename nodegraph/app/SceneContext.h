#pragma once
// The scene's OpenGL state around the context an OpenGL window made current
// (widgets/OpenGlWindow.h, or a NativeWindow presenting with OpenGL), on every build:
// set up on every size event, torn down before the next. A window keeps its context
// across resizes, so what its first set-up made that does not depend on the buffer -
// the function table, the font lists and both programs - is kept: fetching and
// building them is the slow part of a set-up (and, under Wine, leaks).

namespace Tavo {

struct TargetBuffer;

enum class SceneSetUp {
    First, // in a new context
    Again, // an earlier set-up in the same context fetched the functions and made the
           // font lists and programs
};

// Fetches the functions, builds the font lists and the programs (unless kept), makes
// the back-buffer texture, and places the panels for the buffer's size. False (one line on
// standard error) when the context cannot run the scene: no context, or OpenGL older
// than 3.0.
bool setUpOpenGl(TargetBuffer const& backBuffer, SceneSetUp setUp = SceneSetUp::First);
// Deletes what depends on the buffer (the texture); the context stays, and deleting it
// frees the rest.
void tearDownOpenGl();

} // namespace Tavo
