#pragma once
// Measuring and drawing captions in the caption font, shared by the widgets that
// size themselves from their text.

#include "common/Look.h"
#include "foundation/String.h"
#include "paint/Painter.h"

namespace Tavo {

class Widget;

namespace look {

// The caption's extents, measured with a painter on `widget` (so at its scale).
TextExtents captionExtents(Widget& widget, String const& text);

// The caption of a check box or radio button, right of its 13 x 13 mark, in the
// state's text colour; with `focusMark`, the dotted focus rectangle around it.
void drawMarkCaption(Painter& painter, String const& text, VisualState state, bool focusMark);

// A text the widget's size options depend on was set: the window the widget is shown
// in lays its tree out again, so the new text is not cut mid-letter at the next paint.
// Nothing happens while the tree is not shown in a window (it is laid out then).
void relayoutForText(Widget& widget);

} // namespace look

} // namespace Tavo
