#pragma once
// Tavo: everything public of the toolkit for the platform it was built for.
#include "foundation/Foundation.h"
#include "object/ObjectModel.h"
#include "paint/Paint.h"
#include "widgets/Widgets.h"
#include "common/CommonWidgets.h"
#include "xml/Xml.h"
#include "net/Net.h"
#include "audio/Audio.h"
#if defined(TAVO_PLATFORM_WIN32)
#include "platform/win32/GlScene.h"
#include "platform/win32/NativeWindow.h"
#endif
