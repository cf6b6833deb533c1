#pragma once
// HSpace: a filler that takes up width in a row: at least 64 pixels, 128 if it can
// have them, more if the row has room. It only fills its background.

#include "widgets/Widget.h"

namespace Tavo {

class HSpace : public Widget
{
public:
    explicit HSpace(Widget* parent);

    // Always opts, whatever the widget's size.
    void sizeOptions(SizeOptions& options) override;

    static constexpr SizeOptions opts = {64, 10, 128, 10, c_noSizeLimit, c_noSizeLimit};
};

} // namespace Tavo
