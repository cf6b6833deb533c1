#pragma once
// The scene's OpenGL state around the context an OpenGL window made current
// (widgets/OpenGlWindow.h), on every build: set up on every size event, torn down
// before the next.

namespace Tavo {

struct TargetBuffer;

// Fetches the functions, builds the font lists, the texture and the programs, and
// places the panels for the buffer's size. False (one line on standard error) when
// the context cannot run the scene: no context, or OpenGL older than 3.0.
bool setUpOpenGl(TargetBuffer const& backBuffer);
// Deletes what a successful set-up made; the context stays.
void tearDownOpenGl();

} // namespace Tavo
