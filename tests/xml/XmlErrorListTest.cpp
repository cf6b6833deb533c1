// The error lists of the parser and the UI builder: what went wrong, where, and what
// to change, beside the lines both print.
#include "support/BuiltDescription.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Tavo;

namespace {

// Only composes a path; the caller creates and removes the file. The process id in the name keeps
// test processes running at the same time off each other's files.
std::string scratchPath(char const* name)
{
    return ::testing::TempDir() + "tavo_xmlerrors_" + std::to_string(::getpid()) + "_" + name;
}

// A consumer that ignores every token.
struct Ignore : XmlConsumerInterface
{
    void processToken(XmlTokenType, XmlToken const&) override {}
};

using Built = test::BuiltDescription;

} // namespace

TEST(UiBuilderErrors, EachPrintedLineIsListedWithItsElementsPositionAndWhatToChange)
{
    struct Case
    {
        char const* body;
        char const* expected; // XmlError::toString() of the one error
    };
    // In the last case the P of ProgressBar is the 67th character of its line. The ü and ß before
    // it take two bytes each in UTF-8, so counting bytes would give 69.
    Case const cases[] = {
        {"<VBox>\n  <Label property=\"flag\"/>\n</VBox>",
         "3:4: Label with missing property: \"flag\" is registered as bool; a Label needs a String property"},
        {"<VBox>\n <CheckBox property=\"nothing\" text=\"On\"/>\n</VBox>",
         "3:3: CheckBox with missing property: \"nothing\" is not a registered property (addGenericProperty)"},
        {"<VBox>\n <Slider/>\n</VBox>",
         "3:3: Slider with missing property: a Slider needs property=\"...\" naming a registered int property"},
        {"<VBox>\n <Item text=\"x\"/>\n</VBox>",
         "3:3: item not found as child of combobox node: an Item belongs directly inside a ComboBox"},
        {"<VBox>\n <Label property=\"text\" focus=\"true\"/>\n</VBox>",
         "3:3: invalid attribute for current widget type: focus does not apply to a Label"},
        // Columns count characters, not bytes.
        {"<VBox>\n<HBox name=\"Grüße\"> <Button focus=\"x\" disabled=\"1\" default=\"1\"/> <ProgressBar property=\"flag\"/>"
         " </HBox>\n</VBox>",
         "3:67: ProgressBar with missing property: \"flag\" is registered as bool; a ProgressBar needs an int "
         "property"},
    };
    for (Case const& c : cases) {
        Built b(c.body);
        // Must stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(b.builder.errors().total(), 1u) << c.body << "\n" << b.printed;
        XmlError const& error = b.builder.errors().entries().front();
        EXPECT_EQ(error.toString(), c.expected) << c.body;
        // The printed line is the error's `what`, unchanged.
        EXPECT_EQ(b.printed, error.m_what + "\n") << c.body;
        // Each body is well-formed XML, so its problem belongs in the builder's list alone and the
        // parser's stays empty.
        EXPECT_TRUE(b.parser.errors().empty()) << c.body;
    }
}

// The missing property causes a second error at the Item, whose detail has to point back to the
// first instead of blaming the Item's place.
TEST(UiBuilderErrors, AComboBoxWithoutItsPropertyExplainsItsItems)
{
    Built b("<VBox>\n<ComboBox>\n<Item text=\"a\"/>\n</ComboBox>\n<HSpace/><VSpace/>\n</VBox>");
    ASSERT_EQ(b.builder.errors().total(), 3u) << b.printed;
    auto const& e = b.builder.errors().entries();
    EXPECT_EQ(e[0].m_what, "ComboBox with missing property");
    EXPECT_EQ(e[0].m_line, 3);
    EXPECT_EQ(e[1].toString(),
              "4:2: item not found as child of combobox node: its ComboBox was not created (see the message before)");
    // The empty text between two adjacent tags, at the place between them.
    EXPECT_EQ(e[2].m_what, "bad token");
    EXPECT_EQ(e[2].m_line, 6);
    // The tag <HSpace/> fills columns 1 to 9, so the empty text after it sits at column 10.
    EXPECT_EQ(e[2].m_column, 10);
    EXPECT_EQ(b.printed, "ComboBox with missing property\nitem not found as child of combobox node\nbad token\n");
}

// The line breaks between the tags matter: directly adjacent tags would add a "bad token" error.
TEST(UiBuilderErrors, ACleanDescriptionHasNoErrorsAndTypedPropertiesBind)
{
    Built b("<VBox>\n<Label name=\"l\" property=\"text\"/>\n<CheckBox name=\"c\" property=\"flag\" text=\"On\"/>\n"
            "<Slider name=\"s\" property=\"number\"/>\n</VBox>");
    EXPECT_TRUE(b.builder.errors().empty());
    EXPECT_EQ(b.printed, "");
    ASSERT_NE(b.builder.findWidget("c").second, nullptr);
    ASSERT_NE(b.builder.findWidget("s").second, nullptr);
    // The check box writes the very property it was registered with.
    auto* const check = static_cast<CheckBox*>(b.builder.findWidget("c").second);
    check->m_checked->setValue(true);
    EXPECT_TRUE(b.flag.get());
}

// Nesting past the limit is one of the problems too, at the element that went too deep.
TEST(UiBuilderErrors, NestingPastTheLimitIsListed)
{
    VBox root(nullptr);
    UiBuilder builder(&root);
    std::string document = "<?xml version=\"1.0\"?>\n";
    // The <= opens one element more than the limit allows, so exactly the last tag goes too deep.
    for (int i = 0; i <= UiBuilder::c_maxNesting; ++i)
        document += "<VBox>\n"; // a line break between the tags: no "bad token"
    ::testing::internal::CaptureStdout();
    XmlParser().parseXmlBuffer(document.data(), int(document.size()), builder);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(builder.errors().total(), 1u);
    XmlError const& error = builder.errors().entries().front();
    EXPECT_EQ(std::string(error.m_what.c_str()), "UI description nested deeper than 256 elements: the rest is skipped");
    EXPECT_EQ(error.m_line, 2 + UiBuilder::c_maxNesting);
    EXPECT_EQ(error.m_column, 2);
}

TEST(XmlParserErrors, UnexpectedBytesAreListedWithLineColumnAndExpectation)
{
    std::string const document = "<?xml?>\n<a>\n  <b x=\"1\" y />\n</a>\n";
    Ignore ignore;
    XmlParser parser;
    ::testing::internal::CaptureStdout();
    parser.parseXmlBuffer(document.data(), int(document.size()), ignore);
    std::string const printed = ::testing::internal::GetCapturedStdout();
    // From the space after "y" the scanner stays in the attribute name until an '='
    // that never comes: every further byte is one more message.
    ASSERT_EQ(parser.errors().total(), 8u);
    std::string expectedPrinted;
    for (int i = 0; i < 8; ++i)
        expectedPrinted += "unexpected token\n";
    EXPECT_EQ(printed, expectedPrinted);
    auto const& e = parser.errors().entries();
    EXPECT_EQ(e[0].toString(),
              "3:13: unexpected token: byte 0x20: an attribute name holds letters and digits only and is followed by "
              "'='");
    EXPECT_EQ(e[1].toString().substr(0, 23), "3:14: unexpected token:");
    // A printable byte is quoted in the detail, while the space in the entry before is given as
    // hex.
    EXPECT_EQ(e[1].m_detail.substr(0, 4), "'/':");
    EXPECT_EQ(e[3].m_line, 3); // the line end
    EXPECT_EQ(e[4].m_line, 4);
    EXPECT_EQ(e[4].m_column, 1);

    // A new scan starts a new list.
    parser.parseXmlBuffer(document.data(), 3, ignore);
    // The three bytes scanned, "<?x", hold nothing unexpected, so an entry found here could only
    // be left over from the scan before.
    EXPECT_TRUE(parser.errors().empty());
}

// Each '!' is one error, and the '=' after them ends the attribute name, so the rest scans without
// a message. total() goes on counting to 1000 after entries() has stopped growing at c_maxEntries.
TEST(XmlParserErrors, ALongRunOfBadBytesKeepsTheFirstEntriesAndCountsAll)
{
    std::string document = "<?xml?>\n<a b";
    document += std::string(1000, '!');
    document += "=\"1\"/>";
    Ignore ignore;
    XmlParser parser;
    ::testing::internal::CaptureStdout();
    parser.parseXmlBuffer(document.data(), int(document.size()), ignore);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(parser.errors().total(), 1000u);
    ASSERT_EQ(parser.errors().entries().size(), XmlErrorList::c_maxEntries);
    // The first '!' is in column 5, after "<a b", so the nth entry kept has column 5 + n - 1.
    EXPECT_EQ(parser.errors().entries().back().m_column, 5 + int(XmlErrorList::c_maxEntries) - 1);
}

TEST(XmlParserErrors, ParseXmlFileReportsWhetherTheFileWasRead)
{
    std::string const good = scratchPath("good.xml");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is parsed.
    std::ofstream(good, std::ios::binary) << "<?xml?>\n<a/>\n";
    std::string const empty = scratchPath("empty.xml");
    std::ofstream(empty).close();
    // This path is never created, so opening it has to fail.
    std::string const missing = scratchPath("missing.xml");

    Ignore ignore;
    XmlParser parser;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(parser.parseXmlFile(good.c_str(), ignore));
    EXPECT_TRUE(parser.errors().empty());
    EXPECT_FALSE(parser.parseXmlFile(missing.c_str(), ignore));
    ASSERT_EQ(parser.errors().total(), 1u);
    EXPECT_EQ(parser.errors().entries()[0].toString(), "Problem openning file " + missing + ": No such file or directory");
    EXPECT_FALSE(parser.parseXmlFile(empty.c_str(), ignore));
    // Still 1, not 2: each call to parseXmlFile starts a new list, even when the file can't be
    // read.
    ASSERT_EQ(parser.errors().total(), 1u);
    EXPECT_EQ(parser.errors().entries()[0].toString(), "Problem creating mapping to file " + empty + ": the file is empty");
    // The printed lines stay those of the mapping.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Problem openning file " + missing + "\nProblem creating mapping to file " + empty + "\n");
    std::remove(good.c_str());
    std::remove(empty.c_str());
}

// positionOf is static and takes only a pointer, so it can give a place only while a scan of that
// text is running. The probe therefore asks from inside processToken and keeps the answers for
// later.
TEST(XmlParserErrors, PositionsAreKnownOnlyInsideAScan)
{
    char const document[] = "<?xml?>\n<a/>";
    struct Probe : XmlConsumerInterface
    {
        void processToken(XmlTokenType type, XmlToken const& token) override
        {
            if (type == TT_ELEMENT_NAME)
                name = XmlParser::positionOf(token.m_data);
            if (type == TT_START_TAG_END)
                fixed = XmlParser::positionOf(token.m_data);
        }
        XmlPosition name;
        // Starts at -1 so that the 0 expected below proves the callback ran and positionOf
        // returned it.
        XmlPosition fixed{-1, -1};
    } probe;
    // The size leaves out the terminating null of the array, which is not part of the document.
    XmlParser().parseXmlBuffer(document, int(sizeof document - 1), probe);
    EXPECT_EQ(probe.name.m_line, 2);
    EXPECT_EQ(probe.name.m_column, 2);
    EXPECT_EQ(probe.fixed.m_line, 0); // the fixed "<>" lies outside the document
    // The pointer is into the document, but the scan has ended, so the line is 0 again.
    EXPECT_EQ(XmlParser::positionOf(document).m_line, 0);
}
