#pragma once
// The scale windows are painted at (device pixels per logical unit), as every backend
// chooses it: TAVO_SCALE when it names one, else what the screen's density asks for.

namespace Tavo {

// `forced` is TAVO_SCALE (null when unset): a number from 0.5 to 8 is used as it
// stands; anything else is reported on standard error and ignored (0 is returned).
float forcedScale(char const* forced);

// The scale of a screen of `dpi` dots per inch (96 is 1): rounded to a whole number,
// at least 1 and at most 8; 1 when the density is unknown (0 or less).
float scaleForDpi(double dpi);

} // namespace Tavo
