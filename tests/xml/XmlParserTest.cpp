/*
 * Checks XmlParser by the exact tokens it delivers and the messages it prints while scanning. A
 * recording consumer prints each token to standard output, so one captured string shows tokens and
 * messages in their order, and scan() does this for a given string. Other tests pass explicit
 * lengths, look at the token pointers themselves, or read files through parseXmlFile(). Tokens
 * other than the two end tokens point into the scanned bytes, so those bytes must stay alive and
 * unchanged until the scan returns.
 */
#include <Tavo.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

using Tavo::XmlToken;
using Tavo::XmlTokenType;

namespace {

// Prints every token as one line, "<type>[<text>]", on standard output, where the
// scanner's own messages go too, so one captured text shows both in their order.
// Line breaks in token text print as \n, other unprintable bytes as \xHH. A token
// that does not lie inside the scanned buffer is marked.
class TokenRecorder : public Tavo::XmlConsumerInterface
{
public:
    // The two pointers bound the buffer as a half-open range; a token may end exactly at m_end. A
    // null start with size 0 gives an empty range.
    TokenRecorder(char const* begin, std::size_t size) : m_begin(begin), m_end(begin + size) {}

    void processToken(XmlTokenType type, XmlToken const& token) override
    {
        std::string line = std::to_string(unsigned(type)) + "[";
        // Goes by the length, because a token is a view into the document and has no terminating
        // zero; a zero byte inside it is printed like any other.
        for (std::int32_t k = 0; k < token.m_length; ++k) {
            // Where char is signed, bytes from 0x80 up would be negative: they would count as
            // below 0x20 and print with extra F digits.
            auto const byte = static_cast<unsigned char>(token.m_data[k]);
            // Large enough for the longest escape, the four characters of \xHH and the terminating
            // zero.
            char escaped[8];
            if (byte == '\n')
                line += "\\n";
            else if (byte < 0x20 || byte >= 0x7F)
                line.append(escaped, std::size_t(std::snprintf(escaped, sizeof escaped, "\\x%02X", byte)));
            else
                line += char(byte);
        }
        line += "]";
        // The text of these two tokens is "<>" and "</>", fixed strings that do not come from the
        // document, so the range check must leave them out.
        bool const fixedText = type == Tavo::TT_START_TAG_END || type == Tavo::TT_ELEMENT_END;
        // std::less_equal orders any two pointers, while the built-in <= gives no dependable
        // result for pointers into different objects, which is the very case to be detected.
        std::less_equal<char const*> const notAfter;
        if (!fixedText && !(notAfter(m_begin, token.m_data) && notAfter(token.m_data + token.m_length, m_end)))
            line += " outside the buffer";
        std::printf("%s\n", line.c_str());
    }

private:
    char const* m_begin;
    char const* m_end;
};

// Scans a copy of `input` in a heap block of exactly its size (so that a sanitizer
// build catches any read past the end) and returns what went to standard output.
std::string scan(std::string const& input)
{
    // A std::string keeps a terminating zero after its text, which would hide a read one byte past
    // the end; this block has none. For empty input it still yields a pointer that is not null.
    auto const copy = std::make_unique<char[]>(input.size());
    std::copy(input.begin(), input.end(), copy.get());
    TokenRecorder recorder(copy.get(), input.size());
    ::testing::internal::CaptureStdout();
    Tavo::XmlParser().parseXmlBuffer(copy.get(), int(input.size()), recorder);
    return ::testing::internal::GetCapturedStdout();
}

// The prefix differs from the one in the error list tests, which also use names such as empty.xml,
// so the two sets of files cannot collide.
std::string scratchPath(char const* name)
{
    return ::testing::TempDir() + "tavo_xml_" + std::to_string(::getpid()) + "_" + name;
}

} // namespace

// In the expected text the number before the bracket is the token type: 0 text, 1 element name, 2
// end of a start tag, 3 element end, 4 attribute name, 5 attribute value. A message printed before
// a token's line came up while that token was still being scanned.
TEST(XmlParser, TokenSequences)
{
    struct Case
    {
        char const* what;
        // A std::string, because the row with the zero byte must give its length, 9, explicitly; a
        // plain C string would end after "<?x".
        std::string input;
        char const* expected;
    };
    // Scanning starts at the third byte. For "<root><a/></root>" that skips "<r", and "oot>" is
    // text up to the next "<". A three-byte mark in front of the declaration loses its first two
    // bytes in the same way: the third becomes the text and <?xml is then read as a tag. A
    // self-closing tag delivers 2 and 3 in turn, so a consumer sees the same end token as for a
    // separate end tag.
    Case const cases[] = {
        {"the declaration arrives as the first text",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root></root>",
         R"(0[xml version="1.0" encoding="utf-8"?>\n]
1[root]
2[<>]
0[]
3[</>]
)"},
        {"without a declaration the first start tag is text, its end tag still counts",
         "<root><a/></root>",
         R"(0[oot>]
1[a]
2[<>]
3[</>]
0[]
3[</>]
)"},
        {"adjacent tags have an empty text between them",
         "<?xml?><a><b></b></a>",
         R"(0[xml?>]
1[a]
2[<>]
0[]
1[b]
2[<>]
0[]
3[</>]
0[]
3[</>]
)"},
        {"two quoted attributes and a self-closing end",
         "<?xml?>\n<Label property=\"m_labelText\" name=\"label1\"/>",
         R"(0[xml?>\n]
1[Label]
4[property]
5["m_labelText"]
4[name]
5["label1"]
2[<>]
3[</>]
)"},
        {"an unquoted value before /> loses only the slash",
         "<?xml?><a v=12/>",
         R"(0[xml?>]
1[a]
4[v]
5[12]
2[<>]
3[</>]
)"},
        {"a slash inside an unquoted value",
         "<?xml?><a v=1/23>",
         R"(0[xml?>]
1[a]
4[v]
unexpected token
unexpected token
5[1/2]
2[<>]
3[</>]
)"},
        {"white space on both sides of =",
         "<?xml?><a name = \"x\">",
         R"(0[xml?>]
1[a]
unexpected token
4[name ]
5[]
unexpected token
unexpected token
unexpected token
)"},
        {"an attribute name without = before > runs on to the next =",
         "<?xml?><a flag><b x=1>",
         R"(0[xml?>]
1[a]
unexpected token
unexpected token
unexpected token
4[flag><b x]
5[1]
2[<>]
)"},
        {"_ - : and . in names are reported and kept",
         "<?xml?><my_el a-b=1 c:d=2 e.f=3></my_el>",
         R"(0[xml?>]
unexpected token
1[my_el]
unexpected token
4[a-b]
5[1]
unexpected token
4[c:d]
5[2]
unexpected token
4[e.f]
5[3]
2[<>]
0[]
unexpected token
3[</>]
)"},
        {"< and > inside a quoted value",
         "<?xml?><a t=\"<b> x\"/>",
         R"(0[xml?>]
1[a]
4[t]
5["<b> x"]
2[<>]
3[</>]
)"},
        {"text after the last tag and an open element deliver nothing",
         "<?xml?><a>tail text",
         R"(0[xml?>]
1[a]
2[<>]
)"},
        {"unquoted values end at white space and at >; a quote may end and text go on",
         "<?xml?><a x=1 y=#2 z=\"q\"r>",
         R"(0[xml?>]
1[a]
4[x]
5[1]
4[y]
5[#2]
4[z]
5["q"r]
2[<>]
)"},
        {"white space in end tags and before a self-closing end",
         "<?xml?><a><b /></ a ></a\t>",
         R"(0[xml?>]
1[a]
2[<>]
0[]
1[b]
2[<>]
3[</>]
0[]
3[</>]
0[]
3[</>]
)"},
        {"a declaration after a byte-order mark is an element named xml",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<a/>",
         R"(0[\xBF]
1[xml]
4[version]
5["1.0"?]
2[<>]
0[\n]
1[a]
2[<>]
3[</>]
)"},
        {"comments are not recognised",
         "<?xml?><!-- c --><a/>",
         R"(0[xml?>]
unexpected token
unexpected token
unexpected token
1[c]
unexpected token
unexpected token
2[<>]
0[]
1[a]
2[<>]
3[</>]
)"},
        {"text keeps entity references, line breaks and white space",
         "<?xml?><a> x &amp; y\r\n</a>",
         R"(0[xml?>]
1[a]
2[<>]
0[ x &amp; y\x0D\n]
3[</>]
)"},
        {"bytes outside every class are unexpected in a tag, and kept",
         std::string("<?xml?><a\x01") + "\x80 b=\xC3\xA9>",
         R"(0[xml?>]
unexpected token
unexpected token
1[a\x01\x80]
4[b]
unexpected token
unexpected token
5[\xC3\xA9]
2[<>]
)"},
        {"a NUL byte is scanned like any other",
         std::string("<?x\0y<a/>", 9),
         R"(0[x\x00y]
1[a]
2[<>]
3[</>]
)"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(scan(c.input), c.expected) << c.what;
}

TEST(XmlParser, ShortBuffersDeliverNothing)
{
    // The first two bytes are never examined, whatever they are.
    for (char const* input : {"", "<", "<a", "a>", "<>"})
        EXPECT_EQ(scan(input), "") << '"' << input << '"';

    // A length of zero or less ends the scan before it starts: a null buffer is accepted with 0,
    // and -5 delivers nothing although a document is there.
    TokenRecorder recorder(nullptr, 0);
    ::testing::internal::CaptureStdout();
    Tavo::XmlParser().parseXmlBuffer(nullptr, 0, recorder);
    Tavo::XmlParser().parseXmlBuffer("<?xml?><a/>", -5, recorder);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(scan("ab<"), "0[]\n"); // the third byte is the first one looked at
}

TEST(XmlParser, StopsAtTheGivenLength)
{
    std::string const document = "<?<a><b/></a>";
    // The recorder's range ends at the same five bytes, "<?<a>", so a token reaching further would
    // be marked. Tokens from the <b/> that follows would show that the scan ignored its length.
    TokenRecorder recorder(document.data(), 5);
    ::testing::internal::CaptureStdout();
    Tavo::XmlParser().parseXmlBuffer(document.data(), 5, recorder);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "0[]\n1[a]\n2[<>]\n");
}

TEST(XmlParser, CharacterClassesAreTheCLocales)
{
    // In an unquoted value a space ends the value, letters, digits and punctuation
    // continue it silently, and any other byte is unexpected but kept.
    for (int byte = 0; byte < 256; ++byte) {
        // A quote opens a quoted part, a slash may begin a self-closing end, and > ends the tag,
        // so these three do not follow the rule tested here.
        if (byte == '"' || byte == '/' || byte == '>')
            continue; // the value's own delimiters
        // The tested byte stands between x and y: "A" gives the single value xAy, while a space
        // ends the value after x.
        std::string const input = std::string("<?<a v=x") + char(byte) + "y>";
        std::string expected = "0[]\n1[a]\n4[v]\n";
        if (std::isspace(byte)) {
            expected += "5[x]\nunexpected token\n"; // then y starts a name that > cannot end
        } else {
            // In the C locale control bytes and bytes from 0x80 up belong to none of these
            // classes. Each gives one message, printed before the value's token because the value
            // is still open.
            if (!std::isalnum(byte) && !std::ispunct(byte))
                expected += "unexpected token\n";
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, byte == '\n' ? "\\n" : byte < 0x20 || byte >= 0x7F ? "\\x%02X" : "%c",
                          byte);
            // The value is written with the same escapes as TokenRecorder uses, so the two texts
            // can be compared directly.
            expected += std::string("5[x") + escaped + "y]\n2[<>]\n";
        }
        EXPECT_EQ(scan(input), expected) << "byte " << byte;
    }
}

TEST(XmlParser, FixedTokensAndViewsIntoTheBuffer)
{
    struct Checker : Tavo::XmlConsumerInterface
    {
        // Must be set before the scan, since the tokens checked against the document use it.
        std::string const* document = nullptr;
        int tokens = 0;
        void processToken(XmlTokenType type, XmlToken const& token) override
        {
            ++tokens;
            std::string const text(token.m_data, std::size_t(token.m_length));
            if (type == Tavo::TT_START_TAG_END) {
                EXPECT_EQ(text, "<>");
            } else if (type == Tavo::TT_ELEMENT_END) {
                EXPECT_EQ(text, "</>");
            } else {
                // No copy: the token is the very bytes of the document.
                std::size_t const offset = std::size_t(token.m_data - document->data());
                // Comes before compare(), which throws std::out_of_range when the offset is past
                // the end of the string.
                ASSERT_LE(offset + text.size(), document->size());
                EXPECT_EQ(document->compare(offset, text.size(), text), 0);
            }
        }
    } checker;
    std::string const document = "<?xml?>\n<VBox name=\"v\">\n  <Button text=\"OK\" default=true/>\n</VBox>\n";
    checker.document = &document;
    Tavo::XmlParser().parseXmlBuffer(document.data(), int(document.size()), checker);
    // Guards against checks that never ran. The fifteen are the opening text, four for the VBox
    // start tag, a text, seven for Button with its two attributes and two end tokens, a text, and
    // the end of VBox. The last line break delivers nothing.
    EXPECT_EQ(checker.tokens, 15);
}

TEST(XmlParser, ParsesMappedFiles)
{
    std::string const document = "<?xml version=\"1.0\"?>\n<a x=\"1\"><b/></a>\n";
    std::string const path = scratchPath("doc.xml");
    // Binary mode writes the bytes unchanged, so the file holds exactly what scan() gets below.
    std::ofstream(path, std::ios::binary) << document;
    // scan() captures standard output itself, so it has to finish before the next capture starts.
    std::string const fromBuffer = scan(document);

    // The address of the mapping is not known here. A range from null over half of the address
    // space lets the recorder accept tokens wherever the mapping lies.
    TokenRecorder anywhere(nullptr, std::size_t(-1) / 2);
    ::testing::internal::CaptureStdout();
    Tavo::XmlParser().parseXmlFile(path.c_str(), anywhere);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), fromBuffer);
    std::remove(path.c_str());

    std::string const empty = scratchPath("empty.xml");
    std::ofstream(empty).close();
    std::string const missing = scratchPath("missing.xml");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Tavo::XmlParser().parseXmlFile(missing.c_str(), anywhere);
    Tavo::XmlParser().parseXmlFile(empty.c_str(), anywhere);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Problem openning file " + missing + "\nProblem creating mapping to file " + empty + "\n");
    // Neither failure reaches the consumer: no token is printed for the missing or the empty file.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    std::remove(empty.c_str());
}

TEST(XmlParser, FileTooLargeForTheLengthDeliversNothing)
{
    // 4 GiB and 40 bytes: the low 32 bits alone would scan the first 40 bytes as if
    // they were the whole file. The file is sparse, so it costs no disk space.
    std::string const path = scratchPath("huge.xml");
    {
        // These 30 bytes form a complete small document inside the first 40, so a scan with a
        // truncated length would deliver tokens and fail the test.
        std::ofstream(path, std::ios::binary) << "<?xml?>\n<a x=\"1\"><b/></a>\n<c/>";
    }
    std::error_code error;
    // 2 to the power of 32 plus 40 leaves exactly 40 in the low 32 bits. The overload with an
    // error code reports failure without throwing, so the test can be skipped where such a file
    // cannot be made.
    std::filesystem::resize_file(path, (std::uintmax_t(1) << 32) + 40, error);
    if (error) {
        // Removed first, because GTEST_SKIP() returns from the test at once.
        std::remove(path.c_str());
        GTEST_SKIP() << "cannot make a 4 GiB sparse file here";
    }
    TokenRecorder anywhere(nullptr, std::size_t(-1) / 2);
    ::testing::internal::CaptureStdout();
    Tavo::XmlParser().parseXmlFile(path.c_str(), anywhere);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    std::remove(path.c_str());
}
