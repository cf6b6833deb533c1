/*
 * Opens OpenGL windows and looks up OpenGL functions through the current window system, reporting
 * failure when there is none.
 */
#include "widgets/OpenGlWindow.h"

#include "foundation/Diagnostics.h"
#include "platform/WindowBackend.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

namespace Tavo {

bool showInOpenGlWindow(Widget& widget, int width, int height)
{
    WindowSystem* const system = WindowSystem::current();
    if (!system) {
        diagErr("OpenGL: no application to show a window with\n");
        return false;
    }
    // A widget with a parent or a host already belongs to a window, so it cannot get one of its
    // own.
    if (widget.parent() || widget.host()) {
        diagErr("OpenGL: only a parentless widget not shown yet can have an OpenGL window\n");
        return false;
    }
    return system->show(widget, width, height, true) != nullptr;
}

void* openGlProcAddress(char const* name)
{
    WindowSystem* const system = WindowSystem::current();
    return system ? system->backend().openGlProcAddress(name) : nullptr;
}

} // namespace Tavo
