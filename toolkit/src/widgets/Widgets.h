#pragma once
// Widget framework: the widget base, events and their dispatch, box layout, and the
// windows a widget tree lives in.
#include "widgets/BackBuffer.h"
#include "widgets/Boxes.h"
#include "widgets/Event.h"
#include "widgets/HeadlessWindow.h"
#include "widgets/KeyCodes.h"
#include "widgets/Rectangle.h"
#include "widgets/SizeOptions.h"
#include "widgets/Widget.h"
#include "widgets/WindowHost.h"
