/*
 * Builds a widget tree from the tokens of an XML description. processToken gathers an element's
 * name and attributes, and at the end of its start tag createElement makes the widget, bound to a
 * property registered beforehand under the name in its `property` attribute. A stack of open
 * elements supplies the parent of each new widget; an end tag pops it. Problems are collected in
 * m_errors and building goes on, except that too deep nesting stops it. beginDocument and
 * endDocument bracket the work so that layout runs once, at the end.
 */
#include "xml/UiBuilder.h"
#include "foundation/Diagnostics.h"

#include "common/CommonWidgets.h"
#include "widgets/Boxes.h"
#include "widgets/Widget.h"

#include <cstdio>

namespace Tavo {

namespace {

// A name's position is its element code: the constructor maps "VBox" to 0, "HBox" to 1 and so on,
// and the switches compare those codes with the ET_ constants. A new name must therefore sit at
// the index its constant has. Messages also index this table with m_currentType.
char const* const c_elementNames[] = {
    "VBox", "HBox", "Label", "RadioButton", "CheckBox", "Button", "Slider",
    "ComboBox", "GroupBox", "LineEdit", "VSpace", "HSpace", "ProgressBar", "Item",
};

// The widget's own bool property of a boolean attribute's meaning, or null when the
// element has none.
template <typename W>
Property<bool>* focusOf(Widget* w) { return &static_cast<W*>(w)->m_focus; }
template <typename W>
Property<bool>* disabledOf(Widget* w) { return &static_cast<W*>(w)->m_disabled; }
template <typename W>
Property<bool>* defaultOf(Widget* w) { return &static_cast<W*>(w)->m_default; }

// The casts behind these lookups are unchecked, so `type` must be the code `w` was created from.
// Null means the attribute does not apply, which applyBooleanAttributes reports.
Property<bool>* focusProperty(int type, Widget* w)
{
    switch (type) {
    case UiBuilder::ET_RadioButton: return focusOf<RadioButton>(w);
    case UiBuilder::ET_CheckBox: return focusOf<CheckBox>(w);
    case UiBuilder::ET_Button: return focusOf<Button>(w);
    case UiBuilder::ET_Slider: return focusOf<Slider>(w);
    case UiBuilder::ET_ComboBox: return focusOf<ComboBox>(w);
    case UiBuilder::ET_LineEdit: return focusOf<LineEdit>(w);
    default: return nullptr;
    }
}

// Covers more elements than focusProperty: Label, GroupBox and ProgressBar can be disabled but
// take no focus attribute. The boxes and spaces have neither.
Property<bool>* disabledProperty(int type, Widget* w)
{
    switch (type) {
    case UiBuilder::ET_Label: return disabledOf<Label>(w);
    case UiBuilder::ET_RadioButton: return disabledOf<RadioButton>(w);
    case UiBuilder::ET_CheckBox: return disabledOf<CheckBox>(w);
    case UiBuilder::ET_Button: return disabledOf<Button>(w);
    case UiBuilder::ET_Slider: return disabledOf<Slider>(w);
    case UiBuilder::ET_ComboBox: return disabledOf<ComboBox>(w);
    case UiBuilder::ET_GroupBox: return disabledOf<GroupBox>(w);
    case UiBuilder::ET_LineEdit: return disabledOf<LineEdit>(w);
    case UiBuilder::ET_ProgressBar: return disabledOf<ProgressBar>(w);
    default: return nullptr;
    }
}

Property<bool>* defaultProperty(int type, Widget* w)
{
    switch (type) {
    case UiBuilder::ET_RadioButton: return defaultOf<RadioButton>(w);
    case UiBuilder::ET_CheckBox: return defaultOf<CheckBox>(w);
    case UiBuilder::ET_Button: return defaultOf<Button>(w);
    case UiBuilder::ET_ComboBox: return defaultOf<ComboBox>(w);
    default: return nullptr;
    }
}

} // namespace

UiBuilder::UiBuilder(Widget* root)
{
    for (int code = 0; code < int(std::size(c_elementNames)); ++code)
        m_elementTypes.emplace(c_elementNames[code], code);
    // The bottom entry makes `root` the parent of the outermost elements. Its type is ET_Unknown,
    // so an Item placed directly under it is refused. A null root is allowed: the outermost
    // widgets are then collected in m_parentless.
    m_stack.push_back({ET_Unknown, root});
}

// Out of line: the deferred layout is complete only here. Destroying a builder in the
// middle of a document still runs the put-off layout.
UiBuilder::~UiBuilder() = default;

void UiBuilder::beginDocument()
{
    // A second call before endDocument keeps the running scope, so the layout is still put off
    // until the document ends.
    if (!m_deferredLayout)
        m_deferredLayout = std::make_unique<DeferredLayout>();
}

void UiBuilder::endDocument()
{
    // The single layout pass (and repaint) of everything this document added.
    m_deferredLayout.reset();
}

// Properties of every kind are stored through one pointer type, and `type` records the real one.
// createElement checks that tag before casting back, so tag and pointer must agree. Only the
// pointer is kept, so the property has to be alive when an element binds to it.
void UiBuilder::addGenericProperty(char const* name, VariantType type, AbstractProperty<int>* property)
{
    m_properties.try_emplace(String(name), Binding{type, property}); // the first registration wins
}

void UiBuilder::addGenericProperty(char const* name, AbstractProperty<bool>* property)
{
    addGenericProperty(name, VariantType::boolean_t, reinterpret_cast<AbstractProperty<int>*>(property));
}

void UiBuilder::addGenericProperty(char const* name, AbstractProperty<int>* property)
{
    addGenericProperty(name, VariantType::int32_t, property);
}

void UiBuilder::addGenericProperty(char const* name, AbstractProperty<String>* property)
{
    addGenericProperty(name, VariantType::String, reinterpret_cast<AbstractProperty<int>*>(property));
}

// The position comes from the name token of the start tag read last, so a problem found at the end
// of the tag still points at its element. m_elementName is a pointer into the token's text, which
// must still exist here.
void UiBuilder::report(char const* what, String detail)
{
    diagOut("%s\n", what);
    m_errors.add(what, std::move(detail), XmlParser::positionOf(m_elementName));
}

// Explains why createElement could not bind, testing in the order a lookup can go wrong: no
// attribute, unknown name, null property, wrong type. The last return assumes the first three are
// ruled out and the types differ. A Slider whose property "title" is a String gives: "title" is
// registered as String; a Slider needs an int property. m_currentType must be a known element, as
// it indexes the name table.
String UiBuilder::missingPropertyDetail(VariantType needed) const
{
    auto kindOf = [](VariantType type) {
        return type == VariantType::String ? "String"
            : type == VariantType::boolean_t ? "bool"
            : type == VariantType::int32_t   ? "int"
                                             : Variant::typeName(type);
    };
    char const* const element = c_elementNames[m_currentType];
    char const* const kind = kindOf(needed);
    auto const value = m_attributes.find(String("property"));
    if (value == m_attributes.end())
        return String("a %s needs property=\"...\" naming a registered %s property", element, kind);
    auto const registered = m_properties.find(value->second);
    if (registered == m_properties.end())
        return String("\"%s\" is not a registered property (addGenericProperty)", value->second.c_str());
    if (!registered->second.property)
        return String("\"%s\" was registered with a null property", value->second.c_str());
    return String("\"%s\" is registered as %s; a %s needs %s %s property", value->second.c_str(),
        kindOf(registered->second.type), element, needed == VariantType::int32_t ? "an" : "a", kind);
}

UiBuilder::Entry UiBuilder::findWidget(char const* name) const
{
    // Callers should test the widget, not the type: 0 is also the code of VBox. The widget is null
    // too for a recorded element that made none, such as an Item.
    auto const it = m_widgetsByName.find(String(name));
    return it == m_widgetsByName.end() ? Entry{0, nullptr} : it->second;
}

void UiBuilder::processToken(XmlTokenType type, XmlToken const& token)
{
    // Once set, this also ignores end tags, so the stack stays as it was when the limit was hit.
    // Nothing in this function clears it.
    if (m_skipping)
        return;
    if (!acceptToken(type, token)) {
        if (token.m_length <= 0)
            m_errors.add("bad token", String("two tags with nothing between them; a line break between them avoids the message"),
                XmlParser::positionOf(token.m_data));
        else
            m_errors.add(String("Got token type=%i  data=---%.*s---", int(type), int(token.m_length), token.m_data).c_str(),
                String(), XmlParser::positionOf(token.m_data));
        return;
    }
    // A token is a pointer and a length, not a terminated string, hence the copy of exactly
    // m_length characters.
    String const text(std::string(token.m_data, std::size_t(token.m_length)));
    switch (type) {
    case TT_TEXT:
        break;
    case TT_ELEMENT_NAME: {
        auto const it = m_elementTypes.find(text);
        m_currentType = it == m_elementTypes.end() ? ET_Unknown : it->second;
        m_elementName = token.m_data;
        // Attributes belong to one start tag. Without the clear, an element lacking `property`
        // would bind to the one of the element before it.
        m_attributes.clear();
        break;
    }
    case TT_ATTRIBUTE_NAME:
        m_attributeName = text;
        break;
    case TT_ATTRIBUTE_VALUE: {
        String value = text;
        // Strips one pair of quotes: "volume" with its quotes has 8 characters, and substr(1, 6)
        // leaves volume. The size test keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = String(value.substr(1, value.size() - 2));
        // An attribute repeated in the same tag keeps its last value.
        m_attributes[m_attributeName] = value;
        break;
    }
    // The element is created here because its attributes are complete only now, and its children,
    // which need it on the stack, come next.
    case TT_START_TAG_END:
        if (m_currentType == ET_Unknown)
            break;
        // The root entry is not an element: m_stack.size() - 1 elements are open.
        if (m_stack.size() - 1 >= std::size_t(c_maxNesting)) {
            report(String("UI description nested deeper than %d elements: the rest is skipped", c_maxNesting).c_str(),
                String());
            m_skipping = true;
            break;
        }
        createElement();
        break;
    case TT_ELEMENT_END:
        // The current type is that of the start tag read last, not necessarily the
        // element that ends; the root entry is never removed.
        if (m_currentType != ET_Unknown && m_stack.size() > 1)
            m_stack.pop_back();
        break;
    }
}

// A missing attribute and an unregistered name both give an empty binding; missingPropertyDetail
// looks them up again to tell them apart.
UiBuilder::Binding UiBuilder::binding() const
{
    auto const value = m_attributes.find(String("property"));
    if (value == m_attributes.end())
        return {};
    auto const registered = m_properties.find(value->second);
    return registered == m_properties.end() ? Binding{} : registered->second;
}

// An absent attribute and an empty one look the same to the caller.
String UiBuilder::attribute(char const* name) const
{
    auto const it = m_attributes.find(String(name));
    return it == m_attributes.end() ? String() : it->second;
}

void UiBuilder::createElement()
{
    // 1. The parent is the top of the stack; 2. the binding from `property`.
    Widget* const parent = m_stack.back().second;
    // The parent's element type is kept beside its widget because the Item case needs it to
    // justify a cast to ComboBox.
    int const parentType = m_stack.back().first;
    Binding const bound = binding();
    // Must hold before asBool, asString or bound.property is dereferenced: the tag proves the cast
    // right, and the null test covers an empty binding or a property registered as null.
    auto boundAs = [&](VariantType type) { return bound.type == type && bound.property != nullptr; };
    auto asBool = [&] { return reinterpret_cast<AbstractProperty<bool>*>(bound.property); };
    auto asString = [&] { return reinterpret_cast<AbstractProperty<String>*>(bound.property); };
    // `needed` repeats the type each case below tests with boundAs, for the message only. An
    // element bound to a new kind of property has to be added in both places.
    auto missing = [&](char const* element) {
        VariantType const needed = m_currentType == ET_RadioButton || m_currentType == ET_CheckBox ? VariantType::boolean_t
            : m_currentType == ET_Slider || m_currentType == ET_ComboBox || m_currentType == ET_ProgressBar
            ? VariantType::int32_t
            : VariantType::String;
        report(String("%s with missing property", element).c_str(), missingPropertyDetail(needed));
    };

    // 3. The widget of the element.
    Widget* widget = nullptr;
    String const text = attribute("text");
    switch (m_currentType) {
    case ET_VBox: widget = new VBox(parent); break;
    case ET_HBox: widget = new HBox(parent); break;
    case ET_VSpace: widget = new VSpace(parent); break;
    case ET_HSpace: widget = new HSpace(parent); break;
    case ET_Label:
        if (boundAs(VariantType::String))
            widget = new Label(parent, *asString());
        else
            missing("Label");
        break;
    case ET_GroupBox:
        if (boundAs(VariantType::String))
            widget = new GroupBox(parent, *asString());
        else
            missing("GroupBox");
        break;
    case ET_LineEdit:
        if (boundAs(VariantType::String))
            widget = new LineEdit(parent, *asString());
        else
            missing("LineEdit");
        break;
    case ET_RadioButton:
        if (boundAs(VariantType::boolean_t))
            widget = new RadioButton(parent, *asBool(), text.c_str());
        else
            missing("RadioButton");
        break;
    case ET_CheckBox:
        if (boundAs(VariantType::boolean_t))
            widget = new CheckBox(parent, *asBool(), text.c_str());
        else
            missing("CheckBox");
        break;
    case ET_Button: widget = new Button(parent, text.c_str()); break;
    case ET_Slider:
        if (boundAs(VariantType::int32_t))
            widget = new Slider(parent, *bound.property);
        else
            missing("Slider");
        break;
    case ET_ComboBox:
        if (boundAs(VariantType::int32_t))
            widget = new ComboBox(parent, *bound.property);
        else
            missing("ComboBox");
        break;
    case ET_ProgressBar:
        if (boundAs(VariantType::int32_t))
            widget = new ProgressBar(parent, *bound.property);
        else
            missing("ProgressBar");
        break;
    // An Item adds a line to its ComboBox and makes no widget, so `widget` stays null. Both tests
    // are needed: a ComboBox without a usable property is still on the stack with its type, but
    // with a null widget.
    case ET_Item:
        if (parentType == ET_ComboBox && parent)
            static_cast<ComboBox*>(parent)->addItem(text);
        else
            report("item not found as child of combobox node",
                String(parentType == ET_ComboBox ? "its ComboBox was not created (see the message before)"
                                                 : "an Item belongs directly inside a ComboBox"));
        break;
    default:
        break;
    }

    // 4. Boolean attributes, for elements that made a widget.
    if (widget) {
        applyBooleanAttributes(widget);
        // Happens under a null root, or inside an element that made no widget, for example a Label
        // within a GroupBox whose property was missing.
        if (!parent)
            m_parentless.push_back(widget);
    }

    // 5-6. Recorded under its name (the empty name when it has none) and pushed, so
    //      that its children get its widget - null if it made none - as parent.
    Entry const entry{m_currentType, widget};
    // A later element of the same name replaces the earlier one, so unnamed elements overwrite
    // each other under the empty name.
    m_widgetsByName[attribute("name")] = entry;
    // Pushed even when no widget was made, so that the element's end tag removes its own entry and
    // not its parent's.
    m_stack.push_back(entry);
}

void UiBuilder::applyBooleanAttributes(Widget* widget)
{
    struct Attribute
    {
        char const* name;
        Property<bool>* (*property)(int, Widget*);
    };
    static Attribute const c_attributes[] = {
        {"focus", focusProperty},
        {"disabled", disabledProperty},
        {"default", defaultProperty},
    };
    // Runs in table order, whatever the order in the tag, and an attribute that is absent leaves
    // the widget's own default alone.
    for (Attribute const& a : c_attributes) {
        auto const value = m_attributes.find(String(a.name));
        if (value == m_attributes.end())
            continue;
        // Only the exact text false turns the property off; "0", "False" and an empty value all
        // set it to true.
        if (Property<bool>* property = a.property(m_currentType, widget))
            property->setValue(value->second != "false");
        else
            report("invalid attribute for current widget type",
                String("%s does not apply to a %s", a.name, c_elementNames[m_currentType]));
    }
}

} // namespace Tavo
