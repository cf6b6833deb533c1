#pragma once
// The one look of the common widgets: visual states, the colour tables they index,
// fixed colours, the caption font and the press-release-hover convention.

#include "paint/Painter.h"
#include "widgets/Event.h"

namespace Tavo {

class Widget;

// Selects double-resolution built-in pictures (the 22 x 22 bitmaps) when set.
extern bool c_useRetina;

// An index into the colour tables.
enum VisualState {
    StateDisabled = 0,
    StateNormal = 1,
    StateHighlighted = 2, // the default widget, or the one with the focus
    StateHovered = 3,     // pointer over it, or pressed on it and the pointer has left
    StatePressed = 4,     // a button held with the pointer over it
};

namespace look {

// Control set: buttons, combo boxes, slider handles. 24-bit colours, alpha 0.
inline constexpr unsigned bgA1Cols[5] = {0xEFEFEF, 0xF0F0F0, 0xF0F0F0, 0xECF4FC, 0xDAECFC};
inline constexpr unsigned bgB1Cols[5] = {0xEFEFEF, 0xE5E5E5, 0xE5E5E5, 0xDCECFC, 0xC4E0FC};
inline constexpr unsigned edgeCols[5] = {0xD9D9D9, 0xACACAC, 0x3399FF, 0x7EB4EA, 0x569DE5};
inline constexpr unsigned textCols[5] = {0x838383, 0x000000, 0x000000, 0x000000, 0x000000};
// Check set: the square of a check box, the circle of a radio button (state 2 unused).
inline constexpr unsigned checkBgA1Cols[5] = {0xE6E6E6, 0xFFFFFF, 0x000000, 0xF3F9FF, 0xD9ECFF};
inline constexpr unsigned checkEdgeCols[5] = {0xBCBCBC, 0x707070, 0x000000, 0x3399FF, 0x007CDE};

inline constexpr unsigned c_captionText = 0xFF000000;
inline constexpr unsigned c_disabledCaptionText = 0xFF838383;
inline constexpr unsigned c_groupFrame = 0xC0C0C0;
inline constexpr unsigned c_grooveDark = 0xD9D9D9;
inline constexpr unsigned c_grooveLight = 0xF0F0F0;
// Lists: a dark frame round light rows; the highlighted row is blue with light text.
inline constexpr int c_listRowHeight = 20;
inline constexpr unsigned c_listFrame = 0x222222;
inline constexpr unsigned c_listBackground = 0xF7F7F7;
inline constexpr unsigned c_listHighlight = 0x3A9BFC;
inline constexpr unsigned c_listHighlightText = 0xF7F7F7;
inline constexpr unsigned c_listText = 0;
// Text fields (line edits, spin boxes): a white field, the text starting 6 pixels in.
inline constexpr unsigned c_textField = 0xFFFFFF;
inline constexpr int c_textFieldX = 6;

// Whether the built-in pictures are drawn from their double-resolution bitmaps:
// when c_useRetina asks for them, or when the painter draws at a scale of 2 or more
// (where the normal pictures would come out at half their size).
bool useDoubleResolution(Painter const& painter);

// Captions are drawn and measured in s_defaultFontFamily at size 7.
constexpr unsigned c_captionFontSize = 7;
void setCaptionFont(Painter& painter);

// The state of a control: disabled; pressed or hovered while the pointer is over it;
// hovered while pressed and the pointer has left; highlighted; normal. Check boxes
// and radio buttons pass highlighted = false.
VisualState controlState(bool disabled, bool inside, bool down, bool highlighted);

// The state of a text field: disabled; highlighted while the pointer is over it or
// it has the focus; normal.
VisualState fieldState(bool disabled, bool inside, bool focused);

// A text field's background over `width` x `height`: a one-pixel frame in the
// state's edge colour round the white field.
void paintTextField(Painter& painter, int width, int height, VisualState state);

// A vertical two-stop gradient over a widget of the given height, as every control
// fills its face.
Gradient faceGradient(unsigned upper, unsigned lower, int height);

} // namespace look

// The press-release-hover convention of buttons, check boxes, radio buttons and combo
// boxes. `down` is the widget's own flag (not Widget's capture); `inside` tracks
// enter and leave. A release acts only if the press was on the widget, the pointer is
// over it now and it is enabled; a release outside cancels.
template <typename Action>
void handleClick(Widget& widget, MouseEvent const& e, bool& down, bool inside, bool disabled, Action&& action);

} // namespace Tavo

#include "widgets/Widget.h"

namespace Tavo {

template <typename Action>
void handleClick(Widget& widget, MouseEvent const& e, bool& down, bool inside, bool disabled, Action&& action)
{
    if (e.oldButtons == 0 && e.buttons != 0) {
        down = true; // a press
    } else if (e.oldButtons != 0 && e.buttons == 0) {
        if (down && inside && !disabled) // a release
            action();
        down = false;
    } else if (e.oldButtons == 0 && e.buttons == 0) {
        down = false; // a move with nothing held
    }
    if (e.oldButtons != e.buttons) // any change of the buttons
        widget.repaint();
}

} // namespace Tavo
