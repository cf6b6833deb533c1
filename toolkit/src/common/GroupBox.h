#pragma once
// GroupBox: a grey frame around its children with a title, bound to a String
// property, set into a gap of the top edge. Its children are laid out in a column
// inside a 15-pixel margin, below a spacer that keeps them clear of the title. Its
// size options are the column's.

#include "common/AbstractValueWidget.h"
#include "common/GroupBoxSpacer.h"

namespace Tavo {

class GroupBox : public AbstractValueWidget<String>
{
public:
    GroupBox(Widget* parent, AbstractProperty<String>& property);

    // Draws the title and the frame over the parent's background.
    void paintEvent(PaintEvent& e) override;

    AbstractProperty<String>* m_titleProperty; // the same property as m_property
    Property<bool> m_disabled;
    // Always the first child. A member, so it is destroyed (and leaves the children)
    // before the group box deletes the children it owns.
    GroupBoxSpacer m_spacer;
};

} // namespace Tavo
