#include "xml/UiBuilder.h"
#include "foundation/Diagnostics.h"

#include "common/CommonWidgets.h"
#include "widgets/Boxes.h"
#include "widgets/Grid.h"
#include "widgets/Widget.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tavo {

namespace {

// Every element the builder knows, by code: the description's first fourteen, then
// the form elements. A widget added to the toolkit gets its element here: a code in
// UiBuilder::ElementType, its name at that index below, its own attributes in
// c_elementAttributes, and how it is made in createFormElement.
char const* const c_elementNames[] = {
    "VBox", "HBox", "Label", "RadioButton", "CheckBox", "Button", "Slider",
    "ComboBox", "GroupBox", "LineEdit", "VSpace", "HSpace", "ProgressBar", "Item",
    "", // ET_Unknown has no name
    "Grid", "TextLabel", "IntSlider", "SpinBox", "ScrollArea", "ListBox", "TextView", "TextEditor",
};

// The attributes each element reads beyond `name` and the three booleans (which
// report themselves where they do not apply), separated by spaces.
char const* const c_elementAttributes[] = {
    "",                                    // VBox
    "",                                    // HBox
    "property",                            // Label
    "property text",                       // RadioButton
    "property text",                       // CheckBox
    "text",                                // Button
    "property",                            // Slider
    "property",                            // ComboBox
    "property",                            // GroupBox
    "property",                            // LineEdit
    "",                                    // VSpace
    "",                                    // HSpace
    "property",                            // ProgressBar
    "text",                                // Item
    "",                                    // (unknown)
    "columns columnStretch rowStretch",    // Grid
    "text",                                // TextLabel
    "property minimum maximum step page",  // IntSlider
    "property minimum maximum step page",  // SpinBox
    "width height lineStep",               // ScrollArea
    "",                                    // ListBox (its rows are Item children)
    "text wrap",                           // TextView
    "text wrap",                           // TextEditor
};
static_assert(std::size(c_elementNames) == std::size(c_elementAttributes));

// An Item inside a ListBox: one more row of the list's own string model.
void appendRow(ListBox& list, String const& text)
{
    if (auto* const own = dynamic_cast<StringListModel*>(list.model())) {
        own->items().push_back(text);
        list.modelChanged();
    } else {
        list.setItems({text});
    }
}

// What a child of a Grid may say about its cell.
char const* const c_cellAttributes = "row column rowSpan columnSpan align";

int elementCode(std::string_view name)
{
    static std::unordered_map<std::string_view, int> const codes = [] {
        std::unordered_map<std::string_view, int> table;
        for (int code = 0; code < int(std::size(c_elementNames)); ++code) {
            if (code != UiBuilder::ET_Unknown)
                table.emplace(c_elementNames[code], code);
        }
        return table;
    }();
    auto const it = codes.find(name);
    return it == codes.end() ? UiBuilder::ET_Unknown : it->second;
}

// Whether `name` is a word of the space-separated `list`.
bool listed(char const* list, std::string_view name)
{
    std::string_view rest(list);
    while (!rest.empty()) {
        std::size_t const end = rest.find(' ');
        if (rest.substr(0, end) == name)
            return true;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

bool parseInt(String const& text, long long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && value >= INT_MIN && value <= INT_MAX;
}

// The widget's own bool property of a boolean attribute's meaning, or null when the
// element has none.
template <typename W>
Property<bool>* focusOf(Widget* w) { return &static_cast<W*>(w)->m_focus; }
template <typename W>
Property<bool>* disabledOf(Widget* w) { return &static_cast<W*>(w)->m_disabled; }
template <typename W>
Property<bool>* defaultOf(Widget* w) { return &static_cast<W*>(w)->m_default; }

Property<bool>* focusProperty(int type, Widget* w)
{
    switch (type) {
    case UiBuilder::ET_RadioButton: return focusOf<RadioButton>(w);
    case UiBuilder::ET_CheckBox: return focusOf<CheckBox>(w);
    case UiBuilder::ET_Button: return focusOf<Button>(w);
    case UiBuilder::ET_Slider: return focusOf<Slider>(w);
    case UiBuilder::ET_ComboBox: return focusOf<ComboBox>(w);
    case UiBuilder::ET_LineEdit: return focusOf<LineEdit>(w);
    case UiBuilder::ET_IntSlider:
    case UiBuilder::ET_SpinBox: return focusOf<IntRangeWidget>(w);
    default: return nullptr;
    }
}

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
    case UiBuilder::ET_TextLabel: return disabledOf<Label>(w);
    case UiBuilder::ET_IntSlider:
    case UiBuilder::ET_SpinBox: return disabledOf<IntRangeWidget>(w);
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

void UiBuilder::report(char const* what, String detail)
{
    diagOut("%s\n", what);
    list(what, std::move(detail), m_elementName);
}

void UiBuilder::list(char const* what, String detail, char const* at)
{
    // Positions asked out of document order are found by scanning from the start: once
    // the list keeps no more entries, nobody will read them.
    bool const kept = m_errors.total() < XmlErrorList::c_maxEntries;
    m_errors.add(what, std::move(detail), kept ? XmlParser::positionOf(at) : XmlPosition{});
}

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
    char const* const article = std::strchr("AEIOU", element[0]) ? "an" : "a";
    Attribute const* const value = findAttribute("property");
    if (!value)
        return String("%s %s needs property=\"...\" naming a registered %s property", article, element, kind);
    auto const registered = m_properties.find(value->value);
    if (registered == m_properties.end())
        return String("\"%s\" is not a registered property (addGenericProperty)", value->value.c_str());
    if (!registered->second.property)
        return String("\"%s\" was registered with a null property", value->value.c_str());
    return String("\"%s\" is registered as %s; %s %s needs %s %s property", value->value.c_str(),
        kindOf(registered->second.type), article, element, needed == VariantType::int32_t ? "an" : "a", kind);
}

UiBuilder::Entry UiBuilder::findWidget(char const* name) const
{
    Entry const* const found = m_widgetsByName.find(name ? std::string_view(name) : std::string_view());
    return found ? *found : Entry{0, nullptr};
}

void UiBuilder::processToken(XmlTokenType type, XmlToken const& token)
{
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
    std::string_view const text(token.m_data, std::size_t(token.m_length));
    switch (type) {
    case TT_TEXT:
        break;
    case TT_ELEMENT_NAME:
        m_currentType = elementCode(text);
        m_elementName = token.m_data;
        m_attributeCount = 0;
        if (m_currentType == ET_Unknown)
            list("unknown element",
                String("\"%.*s\" is no element of a UI description: it makes nothing and its attributes are not read",
                    int(text.size()), text.data()), token.m_data);
        break;
    case TT_ATTRIBUTE_NAME:
        m_attributeName.assign(text);
        m_attributeNameAt = token.m_data;
        break;
    case TT_ATTRIBUTE_VALUE:
        setAttribute(text);
        break;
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

void UiBuilder::setAttribute(std::string_view value)
{
    // One pair of double quotes goes; a repeated attribute keeps its last value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    for (std::size_t i = 0; i < m_attributeCount; ++i) {
        if (m_attributes[i].name == m_attributeName) {
            m_attributes[i].value.assign(value);
            return;
        }
    }
    if (m_attributeCount == m_attributes.size())
        m_attributes.emplace_back();
    Attribute& slot = m_attributes[m_attributeCount++];
    slot.name.assign(m_attributeName);
    slot.value.assign(value);
    slot.at = m_attributeNameAt;
}

UiBuilder::Attribute const* UiBuilder::findAttribute(std::string_view name) const
{
    for (std::size_t i = 0; i < m_attributeCount; ++i) {
        if (m_attributes[i].name == name)
            return &m_attributes[i];
    }
    return nullptr;
}

UiBuilder::Binding UiBuilder::binding() const
{
    Attribute const* const value = findAttribute("property");
    if (!value)
        return {};
    auto const registered = m_properties.find(value->value);
    return registered == m_properties.end() ? Binding{} : registered->second;
}

String UiBuilder::attribute(char const* name) const
{
    Attribute const* const found = findAttribute(name);
    return found ? found->value : String();
}

int UiBuilder::intAttribute(char const* name, int fallback)
{
    Attribute const* const found = findAttribute(name);
    if (!found)
        return fallback;
    long long value = 0;
    if (parseInt(found->value, value))
        return int(value);
    list("invalid attribute value",
        String("%s=\"%s\" is not a whole number; %d is used", name, found->value.c_str(), fallback), found->at);
    return fallback;
}

// Attributes that mean nothing to the element (or, for a child of a grid, to its
// cell) are listed, not printed: a description that has them builds as it did.
void UiBuilder::reportUnknownAttributes(int parentType)
{
    for (std::size_t i = 0; i < m_attributeCount; ++i) {
        Attribute const& a = m_attributes[i];
        if (a.name == "name" || a.name == "focus" || a.name == "disabled" || a.name == "default"
            || listed(c_elementAttributes[m_currentType], a.name)
            || (parentType == ET_Grid && listed(c_cellAttributes, a.name)))
            continue;
        bool const cell = listed(c_cellAttributes, a.name);
        list("unknown attribute",
            cell ? String("%s places a child of a Grid; this %s is not in one", a.name.c_str(),
                       c_elementNames[m_currentType])
                 : String("%s means nothing to a %s and is not read", a.name.c_str(), c_elementNames[m_currentType]), a.at);
    }
}

// The form elements: made here, with their own attributes read.
Widget* UiBuilder::createFormElement(Widget* parent, Binding const& bound)
{
    bool const boundToInt = bound.type == VariantType::int32_t && bound.property != nullptr;
    switch (m_currentType) {
    case ET_Grid: {
        auto* const grid = new Grid(parent);
        grid->setColumns(intAttribute("columns", 0));
        auto stretch = [&](char const* name, void (Grid::*set)(int, int)) {
            Attribute const* const factors = findAttribute(name);
            if (!factors)
                return;
            String const& text = factors->value;
            std::size_t start = 0;
            for (int index = 0; start <= text.size() && index < Grid::c_maxTracks; ++index) {
                std::size_t const comma = std::min(text.find(',', start), text.size());
                String const item(text.substr(start, comma - start));
                long long factor = 0;
                if (parseInt(item, factor) && factor >= 0)
                    (grid->*set)(index, int(factor));
                else
                    list("invalid attribute value",
                        String("%s=\"%s\": \"%s\" is not a factor (0 or more, separated by commas)", name,
                            text.c_str(), item.c_str()), factors->at);
                start = comma + 1;
            }
        };
        stretch("columnStretch", &Grid::setColumnStretch);
        stretch("rowStretch", &Grid::setRowStretch);
        return grid;
    }
    case ET_TextLabel:
        return new Label(parent, attribute("text"));
    case ET_ScrollArea: {
        auto* const area = new ScrollArea(parent);
        area->setViewSize(intAttribute("width", 0), intAttribute("height", 0));
        if (findAttribute("lineStep"))
            area->setLineStep(intAttribute("lineStep", area->lineStep()));
        return area;
    }
    case ET_ListBox:
        return new ListBox(parent);
    case ET_TextView:
    case ET_TextEditor: {
        TextView* const view = m_currentType == ET_TextEditor ? new TextEditor(parent) : new TextView(parent);
        view->setText(attribute("text"));
        if (auto const* wrap = findAttribute("wrap"))
            view->setWrapping(wrap->value == "true");
        return view;
    }
    case ET_IntSlider:
    case ET_SpinBox: {
        char const* const element = c_elementNames[m_currentType];
        if (!boundToInt) {
            report(String("%s with missing property", element).c_str(), missingPropertyDetail(VariantType::int32_t));
            return nullptr;
        }
        int const minimum = intAttribute("minimum", 0);
        int const maximum = intAttribute("maximum", 100);
        int const step = intAttribute("step", 1);
        int const page = intAttribute("page", 10);
        if (m_currentType == ET_SpinBox)
            return new SpinBox(parent, *bound.property, minimum, maximum, step, page);
        return new IntSlider(parent, *bound.property, minimum, maximum, step, page);
    }
    default:
        return nullptr;
    }
}

void UiBuilder::placeInGrid(Widget* gridWidget, Widget* child)
{
    Grid& grid = *static_cast<Grid*>(gridWidget);
    bool const positioned = findAttribute("row") || findAttribute("column");
    int const rowSpan = intAttribute("rowSpan", 1);
    int const columnSpan = intAttribute("columnSpan", 1);
    if (positioned)
        grid.place(*child, intAttribute("row", 0), intAttribute("column", 0), rowSpan, columnSpan);
    else if (rowSpan != 1 || columnSpan != 1)
        grid.setSpan(*child, rowSpan, columnSpan);
    if (Attribute const* const align = findAttribute("align")) {
        static struct
        {
            char const* name;
            VerticalAlignment alignment;
        } const c_alignments[] = {{"centre", VerticalAlignment::Centre}, {"center", VerticalAlignment::Centre},
            {"top", VerticalAlignment::Top}, {"bottom", VerticalAlignment::Bottom}, {"fill", VerticalAlignment::Fill}};
        bool known = false;
        for (auto const& a : c_alignments) {
            if (align->value == a.name) {
                grid.setAlignment(*child, a.alignment);
                known = true;
            }
        }
        if (!known)
            list("invalid attribute value",
                String("align=\"%s\": a cell aligns its child centre, top, bottom or fill", align->value.c_str()), align->at);
    }
}

void UiBuilder::createElement()
{
    // The parent is the top of the stack; the binding comes from `property`.
    Widget* const parent = m_stack.back().second;
    int const parentType = m_stack.back().first;
    Binding const bound = binding();
    auto boundAs = [&](VariantType type) { return bound.type == type && bound.property != nullptr; };
    auto asBool = [&] { return reinterpret_cast<AbstractProperty<bool>*>(bound.property); };
    auto asString = [&] { return reinterpret_cast<AbstractProperty<String>*>(bound.property); };
    auto missing = [&](char const* element) {
        VariantType const needed = m_currentType == ET_RadioButton || m_currentType == ET_CheckBox ? VariantType::boolean_t
            : m_currentType == ET_Slider || m_currentType == ET_ComboBox || m_currentType == ET_ProgressBar
            ? VariantType::int32_t
            : VariantType::String;
        report(String("%s with missing property", element).c_str(), missingPropertyDetail(needed));
    };

    // The widget of the element.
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
    case ET_Item:
        if (parentType == ET_ComboBox && parent)
            static_cast<ComboBox*>(parent)->addItem(text);
        else if (parentType == ET_ListBox && parent)
            appendRow(*static_cast<ListBox*>(parent), text);
        else
            report("item not found as child of combobox node",
                String(parentType == ET_ComboBox ? "its ComboBox was not created (see the message before)"
                                                 : "an Item belongs directly inside a ComboBox"));
        break;
    default:
        widget = createFormElement(parent, bound);
        break;
    }
    reportUnknownAttributes(parentType);

    // Boolean attributes, for elements that made a widget; a child of a grid takes
    // its cell.
    if (widget) {
        applyBooleanAttributes(widget);
        if (!parent)
            m_parentless.push_back(widget);
        else if (parentType == ET_Grid)
            placeInGrid(parent, widget);
    }

    // Recorded under its name (the empty name when it has none) and pushed, so
    // that its children get its widget - null if it made none - as parent.
    Entry const entry{m_currentType, widget};
    Attribute const* const name = findAttribute("name");
    m_widgetsByName.set(name ? std::string_view(name->value) : std::string_view(), entry);
    // A scroll area's children are its content: they go into its viewport.
    if (m_currentType == ET_ScrollArea && widget)
        m_stack.push_back({m_currentType, static_cast<ScrollArea*>(widget)->viewport()});
    else
        m_stack.push_back(entry);
}

void UiBuilder::applyBooleanAttributes(Widget* widget)
{
    struct BooleanAttribute
    {
        char const* name;
        Property<bool>* (*property)(int, Widget*);
    };
    static BooleanAttribute const c_attributes[] = {
        {"focus", focusProperty},
        {"disabled", disabledProperty},
        {"default", defaultProperty},
    };
    for (BooleanAttribute const& a : c_attributes) {
        Attribute const* const value = findAttribute(a.name);
        if (!value)
            continue;
        if (Property<bool>* property = a.property(m_currentType, widget))
            property->setValue(value->value != "false");
        else
            report("invalid attribute for current widget type",
                String("%s does not apply to a %s", a.name, c_elementNames[m_currentType]));
    }
}

} // namespace Tavo
