#pragma once

namespace Tavo {

// No limit, in a maximum. An ordinary number in all arithmetic.
constexpr int c_noSizeLimit = 65536;

struct SizeOptions
{
    int minWidth;
    int minHeight;
    int preferredWidth;
    int preferredHeight;
    int maxWidth;
    int maxHeight;

    friend bool operator==(SizeOptions const& a, SizeOptions const& b)
    {
        return a.minWidth == b.minWidth && a.minHeight == b.minHeight && a.preferredWidth == b.preferredWidth
            && a.preferredHeight == b.preferredHeight && a.maxWidth == b.maxWidth && a.maxHeight == b.maxHeight;
    }
    friend bool operator!=(SizeOptions const& a, SizeOptions const& b) { return !(a == b); }
};

// How a widget arranges its children.
enum LayoutPolicy {
    LayoutHorizontal = 0, // side by side, left to right
    LayoutVertical = 1,   // one above the other, top to bottom
    LayoutPopup = 2,      // the holder of a drop-down list; arranged as horizontal
};

// Where a widget sits in a taller space (a grid row), or where a label draws its text.
enum class VerticalAlignment {
    Centre, // in the middle, at the preferred height
    Top,
    Bottom,
    Fill, // the whole height, up to the maximum (text: as Top)
};

} // namespace Tavo
