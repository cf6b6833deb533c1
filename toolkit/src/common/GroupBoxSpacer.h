#pragma once
// GroupBoxSpacer: the first child of every group box, 8 pixels high, which keeps
// the other children clear of the title. Like any plain widget it only fills its
// background.

#include "widgets/Widget.h"

namespace Tavo {

class GroupBoxSpacer : public Widget
{
public:
    explicit GroupBoxSpacer(Widget* parent);

    // Always opts, whatever the widget's size.
    void sizeOptions(SizeOptions& options) override;

    static constexpr SizeOptions opts = {1, 8, 1, 8, c_noSizeLimit, 8};
};

} // namespace Tavo
