#pragma once
// Range: a value within bounds, the value type of the range slider.

namespace Tavo {

// The widgets expect minimum <= value <= maximum and maximum > minimum; a range whose
// maximum is not above its minimum is degenerate (see SliderR).
struct Range
{
    int value;
    int minimum;
    int maximum;

    friend bool operator==(Range const& a, Range const& b)
    {
        return a.value == b.value && a.minimum == b.minimum && a.maximum == b.maximum;
    }
    friend bool operator!=(Range const& a, Range const& b) { return !(a == b); }
};

} // namespace Tavo
