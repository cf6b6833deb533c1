#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>

using namespace Tavo;

namespace {

// A root with a handful of registered properties, and a helper that builds one
// description and returns what was printed.
struct Fixture
{
    Fixture() : builder(&root)
    {
        builder.addGenericProperty("text", VariantType::String, reinterpret_cast<AbstractProperty<int>*>(&text));
        builder.addGenericProperty("flag", VariantType::boolean_t, reinterpret_cast<AbstractProperty<int>*>(&flag));
        builder.addGenericProperty("number", VariantType::int32_t, &number);
        // A second registration of a name is ignored.
        builder.addGenericProperty("flag", VariantType::int32_t, &other);
    }

    std::string build(std::string const& body)
    {
        std::string const document = "<?xml version=\"1.0\"?>" + body;
        ::testing::internal::CaptureStdout();
        XmlParser().parseXmlBuffer(document.data(), int(document.size()), builder);
        return ::testing::internal::GetCapturedStdout();
    }

    VBox root{nullptr};
    Property<String> text;
    Property<bool> flag;
    Property<int> number;
    Property<int> other;
    UiBuilder builder;
};

} // namespace

TEST(UiBuilder, ElementsAndMessages)
{
    struct Case
    {
        char const* body;
        char const* output;
        char const* name; // looked up afterwards
        int type;
        bool made;
    };
    Case const cases[] = {
        {"<Label name=\"l\" property=\"flag\"/>", "Label with missing property\n", "l", 2, false},
        {"<Label name=\"l\" property=\"text\"/>", "", "l", 2, true},
        {"<Label name=\"l\"/>", "Label with missing property\n", "l", 2, false},
        {"<GroupBox name=\"g\" property=\"nothing\"/>", "GroupBox with missing property\n", "g", 8, false},
        {"<LineEdit name=\"e\" property=\"number\"/>", "LineEdit with missing property\n", "e", 9, false},
        {"<RadioButton name=\"r\" property=\"text\"/>", "RadioButton with missing property\n", "r", 3, false},
        {"<CheckBox name=\"c\" property=\"flag\" text=\"on\"/>", "", "c", 4, true},
        {"<CheckBox name=\"c\"/>", "CheckBox with missing property\n", "c", 4, false},
        {"<Slider name=\"s\" property=\"flag\"/>", "Slider with missing property\n", "s", 6, false},
        {"<ComboBox name=\"cb\"/>", "ComboBox with missing property\n", "cb", 7, false},
        {"<ProgressBar name=\"p\" property=\"number\"/>", "", "p", 12, true},
        {"<Button name=\"b\"/>", "", "b", 5, true},
        // Adjacent tags have an empty text token between them: "bad token".
        {"<HSpace name=\"h\"/><VSpace name=\"v\"/>", "bad token\n", "v", 10, true},
        {"<Label name=\"l\" property=\"text\" focus=\"true\"/>", "invalid attribute for current widget type\n", "l", 2,
         true},
        {"<ProgressBar name=\"p\" property=\"number\" default=\"true\" focus=\"no\"/>",
         "invalid attribute for current widget type\ninvalid attribute for current widget type\n", "p", 12, true},
        {"<VBox> <Item text=\"x\"/> </VBox>", "item not found as child of combobox node\n", "", 13, false},
        {"<ComboBox> <Item text=\"x\"/> <Item text=\"y\"/> </ComboBox>",
         "ComboBox with missing property\nitem not found as child of combobox node\n"
         "item not found as child of combobox node\n",
         "", 13, false},
        {"<Unknown name=\"u\"/>", "", "u", 0, false}, // an unknown element is not recorded
        {"<Label property=\"text\"></Label>", "bad token\n", "", 2, true}, // the empty text between the tags
    };
    for (Case const& c : cases) {
        Fixture f;
        EXPECT_EQ(f.build(c.body), c.output) << c.body;
        auto const [type, widget] = f.builder.findWidget(c.name);
        EXPECT_EQ(type, c.type) << c.body;
        EXPECT_EQ(widget != nullptr, c.made) << c.body;
    }
}

TEST(UiBuilder, WidgetsAreBoundAndNested)
{
    Fixture f;
    f.build("<VBox name=\"box\"><HBox name=\"row\"><CheckBox name=\"check\" property=\"flag\" text=\"Check\"/>"
            "<Label name=\"label\" property=\"text\"/></HBox>"
            "<ComboBox name=\"combo\" property=\"number\"><Item text=\"one\"/><Item text=\"two\"/></ComboBox>"
            "</VBox><Button name=\"after\" text=\"Go\"/>");
    Widget* box = f.builder.findWidget("box").second;
    Widget* row = f.builder.findWidget("row").second;
    auto* check = static_cast<CheckBox*>(f.builder.findWidget("check").second);
    auto* combo = static_cast<ComboBox*>(f.builder.findWidget("combo").second);
    auto* after = static_cast<Button*>(f.builder.findWidget("after").second);
    ASSERT_TRUE(box && row && check && combo && after);
    EXPECT_EQ(box->parent(), &f.root);
    EXPECT_EQ(row->parent(), box);
    EXPECT_EQ(check->parent(), row);
    EXPECT_EQ(combo->parent(), box);
    EXPECT_EQ(after->parent(), &f.root); // the next top-level element goes to the root
    EXPECT_EQ(check->m_checked, &f.flag);
    EXPECT_EQ(combo->m_property, &f.number);
    EXPECT_EQ(after->m_text.get(), "Go");
}

TEST(UiBuilder, BooleanAttributes)
{
    struct Case { char const* value; bool expected; };
    for (Case c : {Case{"true", true}, Case{"False", true}, Case{"", true}, Case{"0", true}, Case{"false", false}}) {
        Fixture f;
        f.build(std::string("<Button name=\"b\" disabled=\"") + c.value + "\" default=\"" + c.value
                + "\" focus=\"" + c.value + "\"/>");
        auto* button = static_cast<Button*>(f.builder.findWidget("b").second);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->m_disabled.get(), c.expected) << c.value;
        EXPECT_EQ(button->m_default.get(), c.expected) << c.value;
        EXPECT_EQ(button->m_focus.get(), c.expected) << c.value;
    }
}

TEST(UiBuilder, NamesAndStackRules)
{
    Fixture f;
    // Three unnamed widgets: the empty name finds the last.
    f.build("<HSpace/><VSpace/><Button text=\"last\"/>");
    auto const [type, widget] = f.builder.findWidget("");
    EXPECT_EQ(type, 5);
    EXPECT_EQ(static_cast<Button*>(widget)->m_text.get(), "last");
    EXPECT_EQ(f.builder.findWidget("never used"), (UiBuilder::Entry{0, nullptr}));

    // Surplus end tags never remove the root entry.
    Fixture g;
    g.build("<VBox></VBox></VBox></VBox><Button name=\"b\"/>");
    EXPECT_EQ(g.builder.findWidget("b").second->parent(), &g.root);

    // A known element inside an unknown one: the unknown element's end tag removes
    // one more entry, so a later sibling attaches one level higher.
    Fixture h;
    h.build("<VBox name=\"outer\"><Unknown><HSpace/></Unknown><Button name=\"b\"/></VBox>");
    EXPECT_EQ(h.builder.findWidget("b").second->parent(), &h.root);

    // An unknown element alone is skipped with its end tag.
    Fixture k;
    k.build("<VBox name=\"outer\"><Unknown></Unknown><Button name=\"b\"/></VBox>");
    EXPECT_EQ(k.builder.findWidget("b").second->parent(), k.builder.findWidget("outer").second);

    // A failed element gives its children a null parent: they are parentless.
    Fixture m;
    m.build("<Label name=\"bad\"><Button name=\"orphan\"/></Label>");
    Widget* orphan = m.builder.findWidget("orphan").second;
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_EQ(m.builder.parentlessWidgets(), std::vector<Widget*>{orphan});
    delete orphan; // nobody owns a parentless widget
}

TEST(UiBuilder, FirstRegistrationWins)
{
    Fixture f;
    f.build("<Slider name=\"s\" property=\"flag\"/>"); // "flag" stays the bool property
    EXPECT_EQ(f.builder.findWidget("s").second, nullptr);
}
