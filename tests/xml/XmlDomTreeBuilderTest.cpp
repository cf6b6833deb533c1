/*
 * Checks XmlDomTreeBuilder by the text it prints and by the nodes it holds. In most tests
 * XmlParser scans a document and hands its tokens to a builder, and printDomTree() then writes the
 * tree; the captured standard output holds the messages of the scan first and the tree after them.
 * One test calls processToken() directly, to deliver token orders and lengths of its own choosing.
 * The builder keeps the tree and the current node between scans, which the test with two parses
 * relies on.
 */
#include <Tavo.h>

#include <gtest/gtest.h>

#include <string>

using Tavo::XmlDomTreeBuilder;

namespace {

// printDomTree() starts with this line whatever declaration the document had: a bare <?xml?>, or
// none, gives the same text.
constexpr char c_declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Each call uses a new parser, so anything that carries over from one call to the next is held by
// the builder.
void parseInto(XmlDomTreeBuilder& builder, std::string const& document)
{
    Tavo::XmlParser().parseXmlBuffer(document.data(), int(document.size()), builder);
}

// Everything standard output receives while `document` is scanned into a new
// builder and the tree is written: the builder's messages, then the echo.
std::string echo(std::string const& document)
{
    ::testing::internal::CaptureStdout();
    {
        // The inner block destroys the builder before the capture ends, so anything printed during
        // destruction would be compared too.
        XmlDomTreeBuilder builder;
        parseInto(builder, document);
        builder.printDomTree();
    }
    return ::testing::internal::GetCapturedStdout();
}

} // namespace

TEST(XmlDomTreeBuilder, Echo)
{
    struct Case
    {
        // Shown only when the case fails, to tell which row it was.
        char const* what;
        char const* document;
        std::string expected;
    };
    // Rows expecting "bad token" contain an empty text or value: <A></A> has an empty text between
    // its tags, and flag= has an empty value, so flag keeps the true it got with its name. In the
    // row without a declaration the scanner skips the two bytes "<R", "oot>" becomes text, A
    // becomes the unwritten root, and B is all that remains to be printed.
    Case const cases[] = {
        {"a flat tree: the root's children at indent 0, the root itself not written",
         R"(<?xml version="1.0" encoding="utf-8"?>
<VBox name="vbox1">
  <Label property="m_labelText"/>
  <Button text="OK"/>
</VBox>
)",
         std::string(c_declaration) + R"(<Label property="m_labelText" />
<Button text="OK" />
)"},
        {"a nested tree: end tags on their own lines, indented like the start tags",
         R"(<?xml version="1.0"?>
<Window>
  <VBox name="v">
    <HBox>
      <Button text="A"/>
      <HSpace />
    </HBox>
    <Label property="p"></Label>
  </VBox>
  <Slider property="s"/>
</Window>
)",
         std::string("bad token\n") + c_declaration + R"(<VBox name="v">
  <HBox>
    <Button text="A" />
    <HSpace />
  </HBox>
  <Label property="p" />
</VBox>
<Slider property="s" />
)"},
        {"attributes sorted by name, byte by byte; a repeated one keeps its last value",
         R"(<?xml?>
<R>
<Button text="A" focus="false" disabled="true" Zoom="1" default="x" text="B"/>
</R>
)",
         std::string(c_declaration) + R"(<Button Zoom="1" default="x" disabled="true" focus="false" text="B" />
)"},
        {"unquoted values stay unquoted, quoted ones keep their quotes, text is literal",
         R"(<?xml?>
<R>
<Slider value=50 name="s1" min=-3/>
<Label property="100%d %s" x='1'/>
</R>
)",
         std::string(c_declaration) + R"(<Slider min=-3 name="s1" value=50 />
<Label property="100%d %s" x='1' />
)"},
        {"an attribute whose value is empty keeps true",
         R"(<?xml?>
<R>
<A flag= other="x"/>
</R>
)",
         std::string("bad token\n") + c_declaration + R"(<A flag=true other="x" />
)"},
        {"a second top-level element becomes a child of the root",
         R"(<?xml?>
<Root>
<A/>
</Root>
<Late x="1">
  <Inner/>
</Late>
)",
         std::string(c_declaration) + R"(<A />
<Late x="1">
  <Inner />
</Late>
)"},
        {"end tags beyond the open elements change nothing",
         R"(<?xml?>
<R>
<A>
<B/>
</A>
</A>
</A>
</A>
<C/>
</R>
</R>
)",
         std::string(c_declaration) + R"(<A>
  <B />
</A>
<C />
)"},
        {"two tags with nothing between print bad token once",
         "<?xml?>\n<R>\n<A></A>\n</R>\n",
         std::string("bad token\n") + c_declaration + "<A />\n"},
        {"a tree without elements writes only the declaration",
         "<?xml?>\njust text, </R> and an end tag\n",
         std::string(c_declaration)},
        {"a root without children writes only the declaration",
         "<?xml?>\n<Root name=\"r\"/>\n",
         std::string(c_declaration)},
        {"a document without declaration loses its root's start tag",
         "<Root>\n<A/>\n<B/>\n</Root>\n",
         std::string(c_declaration) + "<B />\n"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(echo(c.document), c.expected) << c.what;
}

// A file that cannot be opened delivers no token, so the builder stays as constructed: root() is
// null and each printDomTree() writes just the declaration. The message about the file goes to
// standard error and so stays out of the tree's text.
TEST(XmlDomTreeBuilder, EmptyBuilderAndMissingFile)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    XmlDomTreeBuilder builder;
    Tavo::XmlParser().parseXmlFile("/nonexistent/TestUI.xml", builder);
    builder.printDomTree();
    builder.printDomTree(); // writing does not change the tree
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Problem openning file /nonexistent/TestUI.xml\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(c_declaration) + c_declaration);
    EXPECT_EQ(builder.root(), nullptr);
}

TEST(XmlDomTreeBuilder, BadTokensAreReportedAndIgnored)
{
    XmlDomTreeBuilder builder;
    ::testing::internal::CaptureStdout();
    // Attribute tokens with no element yet have nowhere to go.
    builder.processToken(Tavo::TT_ATTRIBUTE_NAME, {"x", 1});
    builder.processToken(Tavo::TT_ATTRIBUTE_VALUE, {"1", 1});
    // An end without an open element is ignored silently; the expected text has no line for it.
    builder.processToken(Tavo::TT_ELEMENT_END, {"</>", 3});
    builder.processToken(Tavo::TT_ELEMENT_NAME, {"Root", 4});
    // The root itself is not written, so a child is needed to make the later attribute visible.
    builder.processToken(Tavo::TT_ELEMENT_NAME, {"A", 1});
    // An unknown type is reported with its number and text. Only two of the three bytes belong to
    // the token, hence "Bc".
    builder.processToken(static_cast<Tavo::XmlTokenType>(6), {"Bcd", 2});
    // An empty name prints "bad token" and creates no node, so A stays the current element and
    // receives the key below. The negative length that follows is refused in the same way.
    builder.processToken(Tavo::TT_ELEMENT_NAME, {"", 0});
    builder.processToken(Tavo::TT_ATTRIBUTE_NAME, {"k", -1});
    builder.processToken(Tavo::TT_ATTRIBUTE_NAME, {"key", 3});
    // 5 + 100 = 105 is another unknown type, so "v" is not taken as the value of key, which
    // therefore prints as true.
    builder.processToken(static_cast<Tavo::XmlTokenType>(Tavo::TT_ATTRIBUTE_VALUE + 100), {"v", 1});
    builder.printDomTree();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              std::string("Got token type=6  data=---Bc---\n"
                          "bad token\n"
                          "bad token\n"
                          "Got token type=105  data=---v---\n")
                  + c_declaration + "<A key=true />\n");
}

TEST(XmlDomTreeBuilder, SecondParseGoesOnFromTheCurrentNode)
{
    ::testing::internal::CaptureStdout();
    XmlDomTreeBuilder builder;
    // R and A are left open and B is closed, so A is the current node when the second document
    // arrives and C becomes B's sibling.
    parseInto(builder, "<?xml?>\n<R>\n<A>\n<B/>\n");
    parseInto(builder, "<?xml?>\n<C/>\n");
    builder.printDomTree();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(c_declaration) + "<A>\n  <B />\n  <C />\n</A>\n");
}

TEST(XmlDomTreeBuilder, DeepNestingNeitherOverflowsNorLosesNodes)
{
    // A million open elements: building and destroying them must not recurse.
    constexpr int depth = 1000000;
    // The scanner skips the first two bytes, so the first <a> directly follows an empty text. With
    // the empty texts between the tags that makes one "bad token" for each level.
    std::string document = "<?";
    document.reserve(3 * depth + 2);
    for (int level = 0; level < depth; ++level)
        document += "<a>";
    auto builder = std::make_unique<XmlDomTreeBuilder>();
    ::testing::internal::CaptureStdout();
    parseInto(*builder, document);
    std::string const messages = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(messages.size(), depth * std::string("bad token\n").size());

    int levels = 0;
    // A loop follows the only child at each level, because a recursive walk in the test could
    // itself exhaust the stack.
    for (Tavo::XmlDomNode const* node = builder->root(); node; ++levels) {
        ASSERT_EQ(node->m_name, "a");
        ASSERT_LE(node->m_children.size(), 1u);
        node = node->m_children.empty() ? nullptr : node->m_children.front().get();
    }
    EXPECT_EQ(levels, depth);
    // Destroys the million nested nodes here, so that a stack overflow during destruction would
    // show up inside this test.
    builder.reset();
}
