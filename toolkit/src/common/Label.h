#pragma once
// Label: one line of text on the widget's own background, from a bound String
// property or from plain text the label keeps itself. Setting the text repaints the
// label; m_disabled only greys the text and shows at the next repaint.
//
//     new Label(row, m_status);     // shows the property, follows its changes
//     new Label(row, "Name:");      // fixed text; setText changes it
//
// A bound label draws its text at the top of its box; a label made from plain text
// centres it vertically, so that it lines up with the text of the line edits,
// buttons and combo boxes beside it. setTextAlignment chooses either way.

#include "common/AbstractValueWidget.h"
#include "common/Caption.h"

#include <memory>

namespace Tavo {

class Label : public AbstractValueWidget<String>
{
public:
    Label(Widget* parent, AbstractProperty<String>& property);
    Label(Widget* parent, String text);
    Label(Widget* parent, char const* text) : Label(parent, String(text)) {}
    ~Label() override;

    // From the caption width a: a + 4 by 20, preferred 2a + 4 by 32, at most 3a + 4 by 48.
    void sizeOptions(SizeOptions& options) override;
    void paintEvent(PaintEvent& e) override;
    // Delegate of the bound text: the window lays out again (look::relayoutForText).
    void textChanged() { look::relayoutForText(*this); }

    // Sets the shown text (through the bound property, with setValue).
    void setText(String text) { m_textProperty->setValue(std::move(text)); }
    String const& text() const { return m_textProperty->get(); }
    // Top (Fill as well) or Bottom leave one pixel; Centre divides what is left.
    void setTextAlignment(VerticalAlignment alignment);
    VerticalAlignment textAlignment() const { return m_textAlignment; }

    Property<bool> m_disabled;
    AbstractProperty<String>* m_textProperty; // the same property as m_property

private:
    std::unique_ptr<Property<String>> m_ownText; // the plain text's property, if any
    VerticalAlignment m_textAlignment = VerticalAlignment::Top;
};

} // namespace Tavo
