#pragma once
// The scale windows are painted at: device pixels per logical unit. Read once per
// display connection; needs no connection itself, so it is tested without a display.

namespace Tavo::x11 {

// `forced` is TAVO_SCALE (null when unset): a number from 0.5 to 8 is used as it
// stands; anything else is reported on standard error and ignored. Otherwise
// `resources` is the screen's resource manager string (null when there is none):
// its Xft.dpi over 96, rounded to a whole number, at least 1 and at most 8.
// Without either the scale is 1.
float screenScale(char const* forced, char const* resources);

} // namespace Tavo::x11
