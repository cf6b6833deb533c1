#pragma once
// UiBuilder: turns a user-interface description into a widget tree under a root
// widget, binding each value widget to an application property registered by name.
//
//     UiBuilder builder(window);
//     builder.addGenericProperty("m_labelText", VariantType::String,
//                                reinterpret_cast<AbstractProperty<int>*>(&m_labelText));
//     XmlParser().parseXmlFile("TestUI.xml", builder);
//     auto [type, button] = builder.findWidget("but1");
//
// The builder creates the widgets but does not own them: each belongs to its parent.
// It is meant for one description; the widgets outlive it.
//
// The description: elements VBox, HBox, Label, RadioButton, CheckBox, Button, Slider,
// ComboBox, GroupBox, LineEdit, VSpace, HSpace, ProgressBar, and Item (an entry of the
// enclosing ComboBox); attributes `property` (a registered name), `text`, `name`, and
// the booleans `focus`, `disabled`, `default` (false only when exactly "false").
// Problems are single lines on standard output, and building goes on. Elements
// nested more than c_maxNesting deep end the building: "UI description nested deeper
// than 256 elements: the rest is skipped", and no later token makes anything.
//
// Through XmlParser (which announces the document's start and end) the widgets'
// layout is put off until the whole description is built, then run once.

#include "foundation/String.h"
#include "foundation/Variant.h"
#include "object/Property.h"
#include "xml/XmlParser.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Tavo {

class Widget;
class DeferredLayout;

class UiBuilder : public XmlConsumerInterface
{
public:
    // Element codes, as findWidget reports them.
    enum ElementType : int {
        ET_VBox = 0,
        ET_HBox = 1,
        ET_Label = 2,
        ET_RadioButton = 3,
        ET_CheckBox = 4,
        ET_Button = 5,
        ET_Slider = 6,
        ET_ComboBox = 7,
        ET_GroupBox = 8,
        ET_LineEdit = 9,
        ET_VSpace = 10,
        ET_HSpace = 11,
        ET_ProgressBar = 12,
        ET_Item = 13,
        ET_Unknown = 14, // any other name; also the root entry
    };

    // (element code, widget); the widget is null for an element that made none.
    using Entry = std::pair<int, Widget*>;

    // Widgets of top-level elements become children of `root`.
    explicit UiBuilder(Widget* root);
    ~UiBuilder() override;

    // How deep elements may nest: far beyond any real description, and shallow enough
    // that every recursive walk of the widget tree stays well inside the stack.
    static constexpr int c_maxNesting = 256;

    UiBuilder(UiBuilder const&) = delete;
    UiBuilder& operator=(UiBuilder const&) = delete;

    // Registers a property for binding; `type` says what it really is: boolean_t for
    // an AbstractProperty<bool>, int32_t for AbstractProperty<int>, String for
    // AbstractProperty<String>. A name already registered keeps its first
    // registration. The property must outlive every widget bound to it.
    void addGenericProperty(char const* name, VariantType type, AbstractProperty<int>* property);

    // The entry recorded for `name`; (0, null) for a name no element gave.
    Entry findWidget(char const* name) const;

    void processToken(XmlTokenType type, XmlToken const& token) override;
    void beginDocument() override;
    void endDocument() override;

    // Widgets made with no parent: the children of an element that failed. Nobody
    // owns them; whoever keeps the tree must destroy these too.
    std::vector<Widget*> const& parentlessWidgets() const { return m_parentless; }

private:
    struct Binding
    {
        VariantType type = VariantType::Unknown;
        AbstractProperty<int>* property = nullptr;
    };

    void createElement();
    void applyBooleanAttributes(Widget* widget);
    Binding binding() const;
    String attribute(char const* name) const;

    std::vector<Entry> m_stack;
    int m_currentType = ET_Unknown;
    std::map<String, String> m_attributes;
    String m_attributeName;
    std::map<String, Entry> m_widgetsByName;
    std::map<String, int> m_elementTypes;
    std::map<String, Binding> m_properties;
    std::vector<Widget*> m_parentless;
    // Layout put off from beginDocument to endDocument.
    std::unique_ptr<DeferredLayout> m_deferredLayout;
    // Set once the nesting limit was passed: the rest of the description is ignored.
    bool m_skipping = false;
};

} // namespace Tavo
