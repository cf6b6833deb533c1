#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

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

namespace {

// A root that counts how often its parent's layout measures it: once per layout
// pass over the root's level.
class CountingBox : public VBox
{
public:
    using VBox::VBox;
    void sizeOptions(SizeOptions& options) override
    {
        ++measured;
        VBox::sizeOptions(options);
    }
    int measured = 0;
};

std::string repeated(char const* piece, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}

// Hands the tokens on one by one, without the document's start and end: a builder fed
// this way lays out after every element (there is no document end to wait for).
struct TokensOnly : XmlConsumerInterface
{
    explicit TokensOnly(XmlConsumerInterface& to) : target(to) {}
    void processToken(XmlTokenType type, XmlToken const& token) override { target.processToken(type, token); }
    XmlConsumerInterface& target;
};

// Every widget's geometry, depth first.
void collectGeometry(Widget& widget, std::vector<int>& out)
{
    out.insert(out.end(), {widget.x(), widget.y(), widget.width(), widget.height(), widget.worldX(), widget.worldY()});
    for (Object* child : widget.children())
        if (Widget* w = ObjectPtrCast<Widget>(child))
            collectGeometry(*w, out);
}

} // namespace

// Building n widgets lays out once at the end of the description, not once per
// element: the work is linear in the number of widgets.
TEST(UiBuilder, BuildingLaysOutOnceAtTheEnd)
{
    for (int n : {100, 3000}) {
        SCOPED_TRACE(n);
        VBox top(nullptr);
        CountingBox* const root = new CountingBox(&top);
        HeadlessWindow window(top, 300, 200);
        root->measured = 0;
        std::size_t const invalidated = window.invalidated().size();
        UiBuilder builder(root);
        std::string const document = "<?xml version=\"1.0\"?>" + repeated("<Button text=\"OK\"/>", n);
        testing::internal::CaptureStdout();
        XmlParser().parseXmlBuffer(document.data(), int(document.size()), builder);
        std::string const printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, repeated("bad token\n", n - 1)); // the empty texts between the tags
        EXPECT_EQ(root->children().size(), std::size_t(n));
        EXPECT_EQ(root->measured, 1);
        EXPECT_EQ(window.invalidated().size(), invalidated + 1); // one repaint of the whole
    }
}

// A description read from a file is built the same way: one layout at the end.
TEST(UiBuilder, BuildingFromAFileLaysOutOnceAtTheEnd)
{
    int const n = 200;
    std::string const path = ::testing::TempDir() + "tavo_uibuilder_" + std::to_string(::getpid()) + "_once.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\"?>" << repeated("<Button text=\"OK\"/>\n", n);
    }
    VBox top(nullptr);
    CountingBox* const root = new CountingBox(&top);
    HeadlessWindow window(top, 300, 200);
    root->measured = 0;
    std::size_t const invalidated = window.invalidated().size();
    UiBuilder builder(root);
    XmlParser parser;
    EXPECT_TRUE(parser.parseXmlFile(path.c_str(), builder));
    std::remove(path.c_str());
    EXPECT_EQ(root->children().size(), std::size_t(n));
    EXPECT_EQ(root->measured, 1);
    EXPECT_EQ(window.invalidated().size(), invalidated + 1);
}

// Putting the layout off changes no result: the same descriptions, built with the
// layout after every element, print the same lines and, once the window lays the
// tree out, have the same geometry. Straight after building, the single pass has
// already given every widget its settled place (a layout after every element
// measured each new widget before its own constructor had run, and left boxes at
// sizes given before their later children came in, until the next layout).
TEST(UiBuilder, DeferredLayoutGivesTheSameGeometryAndLines)
{
    std::string testUi;
    {
        MemoryMappedFile const file(TAVO_SOURCE_DIR "/testapp/data/TestUI.xml");
        ASSERT_NE(file.data(), nullptr);
        testUi.assign(static_cast<char const*>(file.data()), std::size_t(file.size()));
    }
    std::string const documents[] = {
        testUi,
        "<?xml version=\"1.0\"?><VBox><HBox><Button text=\"a\"/><Label property=\"text\"/></HBox>"
        "<Button text=\"b\"/><HBox><VSpace/><CheckBox property=\"flag\" text=\"c\"/></HBox></VBox><HSpace/>",
        "<?xml version=\"1.0\"?>" + repeated("<Button text=\"x\"/>", 50),
        "<?xml version=\"1.0\"?><HBox><Button text=\"x\"/><VSpace/></HBox><Button text=\"y\"/>",
    };
    for (std::string const& document : documents) {
        std::vector<int> built[2];
        std::vector<int> geometry[2];
        std::vector<int> settled;
        std::string printed[2];
        for (int deferred = 0; deferred < 2; ++deferred) {
            Fixture f; // its properties outlive the widgets bound to them
            HBox top(nullptr);
            HeadlessWindow window(top, 640, 480);
            Widget* const root = new VBox(&top);
            UiBuilder builder(root);
            builder.addGenericProperty("text", VariantType::String, reinterpret_cast<AbstractProperty<int>*>(&f.text));
            builder.addGenericProperty("flag", VariantType::boolean_t, reinterpret_cast<AbstractProperty<int>*>(&f.flag));
            for (char const* name : {"m_labelText", "m_groupBoxTitle"})
                builder.addGenericProperty(name, VariantType::String, reinterpret_cast<AbstractProperty<int>*>(&f.text));
            for (char const* name : {"m_checkBoxChecked1", "m_checkBoxChecked2", "m_checkBoxChecked3", "m_checkBoxChecked4",
                                     "m_radioButtonChecked1", "m_radioButtonChecked2", "m_radioButtonChecked3",
                                     "m_radioButtonChecked4"})
                builder.addGenericProperty(name, VariantType::boolean_t, reinterpret_cast<AbstractProperty<int>*>(&f.flag));
            for (char const* name : {"m_sliderValue", "m_comboValue"})
                builder.addGenericProperty(name, VariantType::int32_t, &f.number);
            testing::internal::CaptureStdout();
            if (deferred) {
                XmlParser().parseXmlBuffer(document.data(), int(document.size()), builder);
            } else {
                TokensOnly tokens(builder);
                XmlParser().parseXmlBuffer(document.data(), int(document.size()), tokens);
            }
            printed[deferred] = testing::internal::GetCapturedStdout();
            collectGeometry(top, built[deferred]);
            if (deferred) {
                top.updateLayout();
                collectGeometry(top, settled);
            }
            window.resize(500, 400);
            collectGeometry(top, geometry[deferred]);
        }
        EXPECT_EQ(printed[1], printed[0]);
        EXPECT_EQ(geometry[1], geometry[0]);
        EXPECT_EQ(built[1], settled);
    }
}

// Nesting far beyond any real description ends the building with one message: the
// rest is skipped, what was built stays in the tree (and goes with it), and no walk
// of the tree runs out of stack, however deep the description.
TEST(UiBuilder, NestingBeyondTheLimitSkipsTheRest)
{
    int const limit = UiBuilder::c_maxNesting;
    for (int depth : {limit, limit + 1, 60000}) {
        SCOPED_TRACE(depth);
        Fixture f;
        HeadlessWindow window(f.root, 300, 200);
        std::string const body = repeated("<VBox>", depth - 1) + "<Button name=\"deepest\"/>" + repeated("</VBox>", depth - 1)
                                 + "<Button name=\"after\"/>";
        std::string const printed = f.build(body);
        bool const cut = depth > limit;
        std::string const message = "UI description nested deeper than 256 elements: the rest is skipped\n";
        EXPECT_EQ(printed.find(message) != std::string::npos, cut);
        if (cut) {
            EXPECT_EQ(printed.substr(printed.size() - message.size()), message); // nothing after it
        }
        EXPECT_EQ(f.builder.findWidget("deepest").second != nullptr, !cut);
        EXPECT_EQ(f.builder.findWidget("after").second != nullptr, !cut);

        // The tree holds the levels built, each inside the one above.
        int levels = 0;
        for (Widget* w = &f.root; !w->children().empty(); w = ObjectPtrCast<Widget>(w->children().front()))
            ++levels;
        EXPECT_EQ(levels, cut ? limit : depth);
        window.paint();
        window.click(150, 100, LeftButton);
    }
}
