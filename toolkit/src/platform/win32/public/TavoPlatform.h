#pragma once
// What the Windows build adds to Tavo.h: the NativeWindow widget.
#include "platform/win32/NativeWindow.h"
