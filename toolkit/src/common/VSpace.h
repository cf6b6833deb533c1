#pragma once
// VSpace: a filler that takes up height in a column: at least 64 pixels, 128 if it
// can have them, more if the column has room. It only fills its background.

#include "widgets/Widget.h"

namespace Tavo {

class VSpace : public Widget
{
public:
    explicit VSpace(Widget* parent);

    // Always opts, whatever the widget's size.
    void sizeOptions(SizeOptions& options) override;

    static constexpr SizeOptions opts = {10, 64, 10, 128, c_noSizeLimit, c_noSizeLimit};
};

} // namespace Tavo
