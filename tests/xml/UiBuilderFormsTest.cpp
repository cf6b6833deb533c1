// The UI builder's form elements (Grid and its cells, TextLabel, IntSlider, SpinBox,
// ScrollArea, ListBox, TextView, TextEditor)
// and the problems it lists without printing them: unknown elements and attributes,
// values that are not numbers.
#include "support/BuiltDescription.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavo;

namespace {

// The forms' number starts at 7.
struct Built : test::BuiltDescription
{
    explicit Built(std::string const& body) : BuiltDescription(body, 7) {}
};

} // namespace

// Each case builds a description of its own and compares the complete error list, so a missing,
// additional or reordered message fails as well as a wrong text. The captured output has to stay
// empty, because these problems are for the caller to read from the list.
TEST(UiBuilderForms, UnknownElementsAndAttributesAreListedWithTheirPlaceAndNotPrinted)
{
    struct Case
    {
        char const* body;
        // The full messages in the order they are expected; an empty list means that the body must
        // build without a problem.
        std::vector<std::string> errors;
    };
    // A position is line:column, both counted from 1, and points at the name rather than the
    // bracket or the value. In the second case a space, "<Button", a space, text="OK" and another
    // space fill columns 1 to 19, so colour is reported at column 20. With Grüße as the text, size
    // is at column 23; counted in UTF-8 bytes it would be 25, since ü and ß take two bytes each.
    std::vector<Case> const cases = {
        {"<VBox>\n  <Gird/>\n</VBox>",
         {"3:4: unknown element: \"Gird\" is no element of a UI description: it makes nothing and its attributes are "
          "not read"}},
        {"<VBox>\n <Button text=\"OK\" colour=\"red\"/>\n</VBox>",
         {"3:20: unknown attribute: colour means nothing to a Button and is not read"}},
        {"<VBox>\n <Label property=\"text\" text=\"x\"/>\n</VBox>",
         {"3:25: unknown attribute: text means nothing to a Label and is not read"}},
        {"<VBox>\n <Button text=\"OK\" row=\"1\"/>\n</VBox>",
         {"3:20: unknown attribute: row places a child of a Grid; this Button is not in one"}},
        // Inside a grid the same attribute is the cell's.
        {"<Grid>\n <Button text=\"OK\" row=\"1\"/>\n</Grid>", {}},
        // Columns count characters; two problems in one tag, in document order.
        {"<VBox>\n <Button text=\"Grüße\" size=\"2\" wide=\"1\"/>\n</VBox>",
         {"3:23: unknown attribute: size means nothing to a Button and is not read",
          "3:32: unknown attribute: wide means nothing to a Button and is not read"}},
        {"<Grid columns=\"two\">\n <SpinBox property=\"number\" maximum=\"1e3\"/>\n</Grid>",
         {"2:7: invalid attribute value: columns=\"two\" is not a whole number; 0 is used",
          "3:29: invalid attribute value: maximum=\"1e3\" is not a whole number; 100 is used"}},
        {"<Grid>\n <TextLabel text=\"a\" align=\"middle\"/>\n</Grid>",
         {"3:22: invalid attribute value: align=\"middle\": a cell aligns its child centre, top, bottom or fill"}},
        {"<Grid columnStretch=\"1,x\">\n</Grid>",
         {"2:7: invalid attribute value: columnStretch=\"1,x\": \"x\" is not a factor (0 or more, separated by "
          "commas)"}},
    };
    for (Case const& c : cases) {
        Built b(c.body);
        EXPECT_EQ(b.errors(), c.errors) << c.body;
        EXPECT_EQ(b.printed, "") << c.body;
    }
}

// A description that uses none of the form elements prints only the printed lines
// (here the missing property); the unknown names go to the error list alone.
TEST(UiBuilderForms, ListingUnknownNamesChangesNoPrintedLine)
{
    // The unknown Frame does not hide what it contains: the Label inside it is still read and
    // reported. The accepted focus attribute and the Slider bound to number add nothing, which
    // leaves four entries.
    Built b("<VBox>\n<Frame>\n<Label property=\"flag\" colour=\"red\"/>\n</Frame>\n<Button text=\"x\" focus=\"1\" "
            "shadow=\"2\"/>\n<Slider property=\"number\"/>\n</VBox>");
    // The missing property is reported twice, as this short printed line and as errors[1] with its
    // position; the three unknown names appear in the list only.
    EXPECT_EQ(b.printed, "Label with missing property\n");
    std::vector<std::string> const errors = b.errors();
    ASSERT_EQ(errors.size(), 4u);
    // Only the start of the message is compared: 5 characters of position and 15 of "unknown
    // element" make the 20. The 33 below likewise ends at the colon after "property".
    EXPECT_EQ(errors[0].substr(0, 20), "3:2: unknown element");
    EXPECT_EQ(errors[1].substr(0, 33), "4:2: Label with missing property:");
    EXPECT_EQ(errors[2], "4:24: unknown attribute: colour means nothing to a Label and is not read");
    EXPECT_EQ(errors[3], "6:28: unknown attribute: shadow means nothing to a Button and is not read");
}

// Mixes cells that flow with one that is placed explicitly. The first four children fill rows 0
// and 1 from left to right, the slider asks for row 3 and both columns, and row 2 stays empty.
// Attributes that are left out must give the defaults checked below.
TEST(UiBuilderForms, AGridFormPlacesItsCells)
{
    Built b("<Grid name=\"g\" columns=\"2\" columnStretch=\"0,1\">\n"
            "<TextLabel name=\"l1\" text=\"Name:\"/>\n"
            "<LineEdit name=\"e1\" property=\"text\"/>\n"
            "<TextLabel name=\"l2\" text=\"Count:\" align=\"top\"/>\n"
            "<SpinBox name=\"s\" property=\"number\" minimum=\"-5\" maximum=\"50\" step=\"5\" page=\"25\"/>\n"
            "<IntSlider name=\"i\" property=\"number\" row=\"3\" column=\"0\" columnSpan=\"2\" maximum=\"20\"/>\n"
            "<CheckBox name=\"c\" property=\"flag\" text=\"On\" rowSpan=\"2\"/>\n"
            "</Grid>");
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(b.builder.errors().empty()) << b.errors().front();
    EXPECT_EQ(b.printed, "");
    Grid* grid = b.widget<Grid>("g", UiBuilder::ET_Grid);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columns(), 2);
    EXPECT_EQ(grid->columnStretch(1), 1);

    // Flattens a cell into row, column, row span, column span and alignment, so that one
    // comparison covers all five and a failure prints them together. The alignment is cast to int
    // to fit in the vector.
    auto cell = [&](char const* name) {
        auto const [type, w] = b.builder.findWidget(name);
        EXPECT_NE(w, nullptr) << name;
        Grid::Cell const c = grid->cellOf(*w);
        return std::vector<int>{c.row, c.column, c.rowSpan, c.columnSpan, int(c.alignment)};
    };
    // Centre is what a cell gets without an align attribute; of the six children only l2 sets one.
    int const centre = int(VerticalAlignment::Centre);
    EXPECT_EQ(cell("l1"), (std::vector<int>{0, 0, 1, 1, centre}));
    EXPECT_EQ(cell("e1"), (std::vector<int>{0, 1, 1, 1, centre}));
    EXPECT_EQ(cell("l2"), (std::vector<int>{1, 0, 1, 1, int(VerticalAlignment::Top)}));
    EXPECT_EQ(cell("s"), (std::vector<int>{1, 1, 1, 1, centre}));
    EXPECT_EQ(cell("i"), (std::vector<int>{3, 0, 1, 2, centre}));
    EXPECT_EQ(cell("c"), (std::vector<int>{4, 0, 2, 1, centre})); // flows on after the slider's row

    // A TextLabel element makes a Label, but is registered under its own type, ET_TextLabel.
    Label* label = b.widget<Label>("l1", UiBuilder::ET_TextLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Name:");
    SpinBox* spin = b.widget<SpinBox>("s", UiBuilder::ET_SpinBox);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), -5);
    EXPECT_EQ(spin->maximum(), 50);
    EXPECT_EQ(spin->step(), 5);
    EXPECT_EQ(spin->pageStep(), 25);
    IntSlider* slider = b.widget<IntSlider>("i", UiBuilder::ET_IntSlider);
    ASSERT_NE(slider, nullptr);
    // The description gives the slider no minimum, so this 0 is the default.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 20);
    // Comparing addresses shows that the slider is bound to the fixture's own number, not merely
    // to an equal value.
    EXPECT_EQ(slider->m_property, &b.number);
}

// Covers both ways to lack a usable property: the IntSlider names one of the wrong type, the
// SpinBox names none. Both print the same short line, and only the error list tells the reason.
TEST(UiBuilderForms, RangedWidgetsNeedAnIntProperty)
{
    Built b("<VBox>\n<IntSlider name=\"i\" property=\"text\"/>\n<SpinBox name=\"s\"/>\n</VBox>");
    EXPECT_EQ(b.printed, "IntSlider with missing property\nSpinBox with missing property\n");
    // The name stays registered with its element type but a null widget, so code that looks up a
    // widget by name must check the pointer even when the name is found. The outer parentheses
    // keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(b.builder.findWidget("i"), (UiBuilder::Entry{UiBuilder::ET_IntSlider, nullptr}));
    EXPECT_EQ(b.builder.findWidget("s"), (UiBuilder::Entry{UiBuilder::ET_SpinBox, nullptr}));
    std::vector<std::string> const errors = b.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "3:2: IntSlider with missing property: \"text\" is registered as String; an IntSlider needs "
                         "an int property");
}

// The attributes are set on three different widgets, and the one that does not fit, default on the
// IntSlider, is reported by a printed line without stopping the build.
TEST(UiBuilderForms, BooleanAttributesReachTheNewWidgets)
{
    Built b("<Grid>\n<TextLabel name=\"l\" text=\"a\" disabled=\"true\"/>\n"
            "<SpinBox name=\"s\" property=\"number\" disabled=\"true\" focus=\"true\"/>\n"
            "<IntSlider name=\"i\" property=\"number\" default=\"true\"/>\n</Grid>");
    EXPECT_EQ(b.printed, "invalid attribute for current widget type\n"); // no default on a slider
    EXPECT_TRUE(b.widget<Label>("l", UiBuilder::ET_TextLabel)->m_disabled.get());
    SpinBox* spin = b.widget<SpinBox>("s", UiBuilder::ET_SpinBox);
    EXPECT_TRUE(spin->m_disabled.get());
    EXPECT_TRUE(spin->m_focus.get());
}

TEST(UiBuilderForms, AScrollAreaTakesItsChildAsTheContent)
{
    // Thirty buttons go into the inner box, so the count checked below shows that rows are added
    // to that box and not to the area itself.
    std::string body = "<VBox>\n<ScrollArea name=\"area\" height=\"120\" lineStep=\"7\">\n<VBox name=\"list\">\n";
    for (int i = 0; i < 30; ++i)
        body += "<Button text=\"Row\"/>\n";
    body += "</VBox>\n</ScrollArea>\n<Button name=\"after\" text=\"After\"/>\n</VBox>";
    Built b(body);
    EXPECT_TRUE(b.builder.errors().empty()) << b.errors().front();
    EXPECT_EQ(b.printed, "");
    ScrollArea* area = b.widget<ScrollArea>("area", UiBuilder::ET_ScrollArea);
    ASSERT_NE(area, nullptr);
    Widget* list = b.widget<Widget>("list", UiBuilder::ET_VBox);
    EXPECT_EQ(area->content(), list);
    EXPECT_EQ(list->children().size(), 30u);
    EXPECT_EQ(area->lineStep(), 7);
    SizeOptions o;
    area->sizeOptions(o);
    // The height attribute becomes the area's preferred height, whatever the thirty rows inside
    // would need.
    EXPECT_EQ(o.preferredHeight, 120);
    // The element after the area is the outer box's again.
    Widget* after = b.widget<Widget>("after", UiBuilder::ET_Button);
    ASSERT_NE(after, nullptr);
    // Closing the ScrollArea tag must return to the parent that was current before it; otherwise
    // this button would end up inside the area.
    EXPECT_EQ(after->parent(), area->parent());
}

// Item elements become rows of the list's model in document order, while the two text widgets take
// their content from the text attribute.
TEST(UiBuilderForms, ListsAndTextViewsShowWhatTheDescriptionGives)
{
    Built b("<VBox>\n<ListBox name=\"list\">\n<Item text=\"alpha\"/>\n<Item text=\"beta\"/>\n"
            "<Item text=\"gamma\"/>\n</ListBox>\n"
            "<TextView name=\"view\" text=\"one line\" wrap=\"true\"/>\n"
            "<TextEditor name=\"editor\" text=\"draft\" colour=\"red\"/>\n</VBox>");
    EXPECT_EQ(b.printed, "");
    EXPECT_EQ(b.errors(), (std::vector<std::string>{"9:40: unknown attribute: colour means nothing to a TextEditor and "
                                                     "is not read"}));
    ListBox* list = b.widget<ListBox>("list", UiBuilder::ET_ListBox);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->model(), nullptr);
    ASSERT_EQ(list->model()->rowCount(), 3);
    // Both sides have to be compared as strings: with a bare c_str() EXPECT_EQ would compare
    // pointers.
    EXPECT_EQ(std::string(list->model()->rowText(0).c_str()), "alpha");
    EXPECT_EQ(std::string(list->model()->rowText(2).c_str()), "gamma");
    TextView* view = b.widget<TextView>("view", UiBuilder::ET_TextView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view->text().c_str()), "one line");
    EXPECT_TRUE(view->wrapping());
    TextView* editor = b.widget<TextView>("editor", UiBuilder::ET_TextEditor);
    // The lookup above only asks for a TextView, so the cast proves that the object built is
    // really a TextEditor.
    ASSERT_NE(dynamic_cast<TextEditor*>(editor), nullptr);
    EXPECT_EQ(std::string(editor->text().c_str()), "draft");
    // Without a wrap attribute wrapping is off; the view above turned it on explicitly.
    EXPECT_FALSE(editor->wrapping());
}
