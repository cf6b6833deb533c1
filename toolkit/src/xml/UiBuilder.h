#pragma once
// UiBuilder: turns a user-interface description into a widget tree under a root
// widget, binding each value widget to an application property registered by name.
//
//     UiBuilder builder(window);
//     builder.addGenericProperty("m_labelText", &m_labelText);   // a Property<String>
//     XmlParser parser;
//     if (!parser.parseXmlFile("TestUI.xml", builder)) { ... parser.errors() ... }
//     for (XmlError const& e : builder.errors()) show(e.toString());
//     auto [type, button] = builder.findWidget("but1");
//
// The builder creates the widgets but does not own them: each belongs to its parent.
// It is meant for one description; the widgets outlive it.
//
// The description: elements VBox, HBox, Label, RadioButton, CheckBox, Button, Slider,
// ComboBox, GroupBox, LineEdit, VSpace, HSpace, ProgressBar, and Item (an entry of the
// enclosing ComboBox); attributes `property` (a registered name), `text`, `name`, and
// the booleans `focus`, `disabled`, `default` (false only when exactly "false").
// Problems are single lines on standard output, and building goes on; each is also
// kept with its line and column in errors(). Elements nested more than c_maxNesting
// deep end the building: "UI description nested deeper than 256 elements: the rest
// is skipped", and no later token makes anything.
//
// Beyond those, the form elements:
//   Grid       columns="n" (where unplaced children wrap), columnStretch="0,1" and
//              rowStretch="..." (factors, column by column); its children take
//              row, column, rowSpan, columnSpan and align (centre, top, bottom, fill)
//   TextLabel  text="..." - a label that keeps its own text, no property needed
//   IntSlider  property (int), minimum, maximum, step, page
//   SpinBox    the same attributes as IntSlider
//   ScrollArea width, height (the size it asks for; 0 or absent: its content's),
//              lineStep; its child element is the content it scrolls
// An element or attribute the builder does not know prints nothing and makes
// nothing, but is listed in errors() with its place.
//
// Through XmlParser (which announces the document's start and end) the widgets'
// layout is put off until the whole description is built, then run once.

#include "foundation/String.h"
#include "foundation/Variant.h"
#include "object/Property.h"
#include "xml/NameTable.h"
#include "xml/XmlParser.h"

#include <map>
#include <memory>
#include <string_view>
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
        // The form elements. Widgets that come later get the codes after these.
        ET_Grid = 15,
        ET_TextLabel = 16,
        ET_IntSlider = 17,
        ET_SpinBox = 18,
        ET_ScrollArea = 19,
        ET_ListBox = 20,
        ET_TextView = 21,
        ET_TextEditor = 22,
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
    // The same with the type taken from the property itself, so that no cast is needed.
    void addGenericProperty(char const* name, AbstractProperty<bool>* property);
    void addGenericProperty(char const* name, AbstractProperty<int>* property);
    void addGenericProperty(char const* name, AbstractProperty<String>* property);

    // The entry recorded for `name`; (0, null) for a name no element gave.
    Entry findWidget(char const* name) const;

    void processToken(XmlTokenType type, XmlToken const& token) override;
    void beginDocument() override;
    void endDocument() override;

    // Widgets made with no parent: the children of an element that failed. Nobody
    // owns them; whoever keeps the tree must destroy these too.
    std::vector<Widget*> const& parentlessWidgets() const { return m_parentless; }

    // Every problem the description had so far, in document order, each with the line
    // and column of its element's name: the lines printed on standard output, with
    // what to change. A second parse into the builder adds to them.
    XmlErrorList const& errors() const { return m_errors; }

private:
    struct Binding
    {
        VariantType type = VariantType::Unknown;
        AbstractProperty<int>* property = nullptr;
    };
    // One attribute of the current start tag. The slots are kept from tag to tag, so
    // that their text buffers are reused instead of allocated again.
    struct Attribute
    {
        String name;
        String value;
        char const* at = nullptr; // where its name was scanned
    };

    void createElement();
    Widget* createFormElement(Widget* parent, Binding const& bound);
    void placeInGrid(Widget* grid, Widget* child);
    void reportUnknownAttributes(int parentType);
    void applyBooleanAttributes(Widget* widget);
    Binding binding() const;
    Attribute const* findAttribute(std::string_view name) const;
    String attribute(char const* name) const;
    // The attribute as an integer; `fallback` when absent, and then also when it is
    // not one (which is listed in errors()).
    int intAttribute(char const* name, int fallback);
    void setAttribute(std::string_view value);
    // Prints `what` and lists it at the current element's name.
    void report(char const* what, String detail);
    // Lists a problem (nothing printed) at the scanned byte `at`.
    void list(char const* what, String detail, char const* at);
    String missingPropertyDetail(VariantType needed) const;

    std::vector<Entry> m_stack;
    int m_currentType = ET_Unknown;
    std::vector<Attribute> m_attributes; // the first m_attributeCount are the current tag's
    std::size_t m_attributeCount = 0;
    String m_attributeName;
    char const* m_attributeNameAt = nullptr;
    // Written once per element: as cheap for the hundred-thousandth name as the first.
    NameTable<Entry> m_widgetsByName;
    std::map<String, Binding> m_properties;
    std::vector<Widget*> m_parentless;
    // Layout put off from beginDocument to endDocument.
    std::unique_ptr<DeferredLayout> m_deferredLayout;
    // Set once the nesting limit was passed: the rest of the description is ignored.
    bool m_skipping = false;
    XmlErrorList m_errors;
    char const* m_elementName = nullptr; // where the current element's name was scanned
};

} // namespace Tavo
