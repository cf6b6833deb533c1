#pragma once
// Widget framework: the widget base, events and their dispatch, box layout, the
// windows a widget tree lives in and the application that runs their event loop.
#include "widgets/Application.h"
#include "widgets/BackBuffer.h"
#include "widgets/Boxes.h"
#include "widgets/Clipboard.h"
#include "widgets/Event.h"
#include "widgets/Focus.h"
#include "widgets/Grid.h"
#include "widgets/KeyCodes.h"
#include "widgets/ModernOptions.h"
#include "widgets/OpenGlWindow.h"
#include "widgets/PopupWindow.h"
#include "widgets/Rectangle.h"
#include "widgets/SizeOptions.h"
#include "widgets/Widget.h"
#include "widgets/WindowFilter.h"
#include "widgets/WindowHost.h"
