#pragma once
// Properties for widgets created without a binding. Process-wide, constructed at
// start-up (before s_defaultFontFamily is set) and destroyed at exit.

#include "object/Property.h"

namespace Tavo::details {

extern Property<bool> g_unassignedBool;     // shared by every unbound checkable widget
extern Property<String> g_unassignedString; // kept for unbound text widgets

} // namespace Tavo::details
