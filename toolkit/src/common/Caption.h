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

} // namespace look

} // namespace Tavo
