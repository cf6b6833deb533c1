#pragma once
// Label: one line of text from a bound String property, on the widget's own
// background. Setting the property repaints the label; m_disabled only greys the
// text and shows at the next repaint.

#include "common/AbstractValueWidget.h"
#include "common/Caption.h"

namespace Tavo {

class Label : public AbstractValueWidget<String>
{
public:
    Label(Widget* parent, AbstractProperty<String>& property);

    // From the caption width a: a + 4 by 20, preferred 2a + 4 by 32, at most 3a + 4 by 48.
    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent& e) override;
    // Delegate of the bound text: the window lays out again (look::relayoutForText).
    void textChanged() { look::relayoutForText(*this); }

    Property<bool> m_disabled;
    AbstractProperty<String>* m_textProperty; // the same property as m_property
};

} // namespace Tavo
