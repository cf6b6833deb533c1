#pragma once
// What the Windows build adds to Tavo.h: the NativeWindow widget and the interface of
// the scene it can present with OpenGL.
#include "platform/win32/GlScene.h"
#include "platform/win32/NativeWindow.h"
