#pragma once
// ProgressBar: shows an int property as a percentage, a green bar in a grey field.
// Values are not clamped: above 100 the bar fills to the right edge, at or below 0
// nothing is filled.

#include "common/AbstractValueWidget.h"

namespace Tavo {

class ProgressBar : public AbstractValueWidget<int>
{
public:
    // Sets the property to 30 (notifying it), then adds a second repaint delegate.
    ProgressBar(Widget* parent, AbstractProperty<int>& property);

    void refresh2() { repaint(); }

    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent&) override;

    Property<bool> m_disabled; // not used in drawing
    AbstractProperty<int>* m_valueProperty; // the same property as m_property
};

} // namespace Tavo
