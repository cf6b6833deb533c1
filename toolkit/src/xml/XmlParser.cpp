#include "xml/XmlParser.h"
#include "foundation/Diagnostics.h"

#include "foundation/MemoryMappedFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace Tavo {

namespace {

// The scanner's states. Each names what the bytes since the token start are.
enum class ScanState : std::uint8_t
{
    Text,            // character data, up to the next '<'
    TagOpen,         // after '<' (and any '?' or white space)
    ElementName,     // in the name of a start tag
    InTag,           // between the attributes of a start tag
    AttributeName,   // in an attribute name, up to its '='
    AttributeValue,  // in an attribute value (after any closing quote)
    SlashAfterValue, // '/' seen in or right after a value
    SlashInTag,      // '/' seen between attributes
    SlashAfterName,  // '/' seen right after the element name
    QuotedValue,     // inside the double quotes of a value
    EndTagOpen,      // after "</"
    EndTagName,      // in the name of an end tag
};

// Character classes as the C locale's isspace, isalnum and ispunct decide them, on
// the byte as an unsigned value. Control characters other than white space, and
// every byte from 0x80, belong to none of them.
enum CharClass : std::uint8_t
{
    CC_OTHER,
    CC_SPACE,
    CC_ALPHANUMERIC,
    CC_PUNCTUATION,
};

constexpr std::array<std::uint8_t, 256> makeCharClasses()
{
    std::array<std::uint8_t, 256> classes{};
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
            classes[byte] = CC_SPACE;
        else if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
            classes[byte] = CC_ALPHANUMERIC;
        else if (byte > ' ' && byte < 0x7F)
            classes[byte] = CC_PUNCTUATION;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> s_charClasses = makeCharClasses();

// The texts of the two tokens that never point into the document.
constexpr char s_startTagEndText[] = "<>";
constexpr char s_elementEndText[] = "</>";
constexpr XmlToken s_startTagEnd{s_startTagEndText, 2};
constexpr XmlToken s_elementEnd{s_elementEndText, 3};

// What a byte that does not fit was expected to be, by state.
char const* expectation(ScanState state)
{
    switch (state) {
    case ScanState::TagOpen: return "after '<' comes an element name (letters and digits) or '/'";
    case ScanState::ElementName: return "an element name holds letters and digits only";
    case ScanState::InTag: return "between attributes: an attribute name, '/>' or '>'";
    case ScanState::AttributeName: return "an attribute name holds letters and digits only and is followed by '='";
    case ScanState::AttributeValue: return "an attribute value starts right after '='; write values in double quotes";
    case ScanState::SlashAfterValue:
    case ScanState::SlashInTag:
    case ScanState::SlashAfterName: return "'/' in a tag must be followed by '>'";
    case ScanState::EndTagOpen: return "after '</' comes the element name";
    case ScanState::EndTagName: return "an end tag holds its name and then '>'";
    case ScanState::Text:
    case ScanState::QuotedValue: break;
    }
    return "";
}

String describeByte(unsigned char byte)
{
    if (byte > ' ' && byte < 0x7F)
        return String("'%c'", char(byte));
    return String("byte 0x%02x", unsigned(byte));
}

// The document being scanned on this thread, for positionOf. The cursor moves forward
// as positions are asked for, so that asking in document order stays linear.
struct ScanContext
{
    char const* data;
    int length;
    ScanContext* outer; // a scan started from inside another one's consumer
    int offset = 0;
    int line = 1;
    int column = 1;
};

thread_local ScanContext* t_scan = nullptr;

// An unexpected byte: its line and its entry. Out of the scanning loop and called
// rarely, so that the loop's code stays small.
[[gnu::cold, gnu::noinline]] void reportUnexpectedByte(XmlErrorList& errors, char const* data, int at, ScanState state)
{
    diagOut("unexpected token" "\n");
    String detail;
    XmlPosition position;
    if (errors.total() < XmlErrorList::c_maxEntries) { // past the kept entries only the count grows
        detail = describeByte(static_cast<unsigned char>(data[at])) + ": " + expectation(state);
        position = XmlParser::positionOf(data + at);
    }
    errors.add("unexpected token", std::move(detail), position);
}

} // namespace

String XmlError::toString() const
{
    String text;
    if (m_line > 0)
        text = String("%d:%d: ", m_line, m_column);
    text += m_what;
    if (!m_detail.empty()) {
        text += ": ";
        text += m_detail;
    }
    return text;
}

void XmlErrorList::add(char const* what, String detail, XmlPosition position)
{
    ++m_total;
    if (m_entries.size() < c_maxEntries)
        m_entries.push_back(XmlError{String(what), std::move(detail), position.m_line, position.m_column});
}

void XmlErrorList::clear()
{
    m_entries.clear();
    m_total = 0;
}

XmlPosition XmlParser::positionOf(char const* byte)
{
    ScanContext* const scan = t_scan;
    std::less_equal<char const*> const notAfter;
    if (!scan || !byte || !notAfter(scan->data, byte) || !notAfter(byte, scan->data + scan->length))
        return {};
    int const target = int(byte - scan->data);
    if (target < scan->offset) {
        scan->offset = 0;
        scan->line = 1;
        scan->column = 1;
    }
    for (; scan->offset < target; ++scan->offset) {
        auto const c = static_cast<unsigned char>(scan->data[scan->offset]);
        if (c == '\n') {
            ++scan->line;
            scan->column = 1;
        } else if ((c & 0xC0) != 0x80) { // not a UTF-8 continuation byte
            ++scan->column;
        }
    }
    return {scan->line, scan->column};
}

bool XmlConsumerInterface::acceptToken(XmlTokenType type, XmlToken const& token)
{
    // A negative length is as empty as 0 and must never be read.
    if (token.m_length <= 0) {
        diagOut("bad token" "\n");
        return false;
    }
    if (type > TT_ATTRIBUTE_VALUE) {
        diagOut("Got token type=%i  data=---%.*s---\n", int(type), int(token.m_length), token.m_data);
        return false;
    }
    return true;
}

bool XmlParser::parseXmlFile(char const* path, XmlConsumerInterface& consumer)
{
    m_errors.clear();
    MemoryMappedFile const file(path);
    if (!file.data()) {
        // The mapping has printed its line and knows which of its two it was, and why:
        // nothing here opens the file again (a FIFO would block that open).
        bool const opened = file.failure() == MemoryMappedFile::Failure::NotMapped;
        String const name(path);
        String const what(opened ? "Problem creating mapping to file %s" : "Problem openning file %s", name.c_str());
        m_errors.add(what.c_str(), String(file.failureReason()), {});
        return false;
    }
    // A length that does not fit the scanner's would wrap to a wrong, shorter one.
    if (file.size() > std::uint64_t(std::numeric_limits<int>::max())) {
        m_errors.add(String("file too large: %s", path).c_str(), String("a description must be under 2 GiB"), {});
        return false;
    }
    // Through parseXmlBuffer, so that the consumer hears of the document's start and end.
    parseXmlBuffer(static_cast<char const*>(file.data()), int(file.size()), consumer);
    return true;
}

void XmlParser::parseXmlBuffer(char const* data, int length, XmlConsumerInterface& consumer)
{
    m_errors.clear();
    consumer.beginDocument();
    scan(data, length, consumer);
    consumer.endDocument();
}

void XmlParser::scan(char const* data, int length, XmlConsumerInterface& consumer)
{
    // The first two bytes are never examined; a shorter buffer has nothing else.
    if (length <= 2)
        return;
    struct Scope
    {
        ScanContext context;
        explicit Scope(ScanContext c) : context(c) { t_scan = &context; }
        ~Scope() { t_scan = context.outer; }
        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;
    } const scope(ScanContext{data, length, t_scan});

    // The pending token is always the bytes from `start` up to, not including, `i`.
    // The loop's state lives in locals that nothing takes the address of, so that
    // they stay in registers: the helpers get what they need by value.
    auto const bytes = reinterpret_cast<unsigned char const*>(data);
    auto emit = [&consumer, data](XmlTokenType type, int tokenStart, int end) {
        consumer.processToken(type, XmlToken{data + tokenStart, std::int32_t(end - tokenStart)});
    };
    ScanState state = ScanState::Text;
    int start = 2;
    auto reportUnexpected = [this, data](int at, ScanState in) { reportUnexpectedByte(m_errors, data, at, in); };

    // One step per byte. An unexpected byte changes nothing: the state and the
    // token start stay, and the byte remains part of the pending token. An empty
    // branch is a byte that keeps the state as it is.
    for (int i = 2; i < length; ++i) {
        unsigned char const byte = bytes[i];
        std::uint8_t const charClass = s_charClasses[byte];
        switch (state) {
        case ScanState::Text: {
            // Only '<' ends text: jump straight to it.
            void const* open = std::memchr(data + i, '<', std::size_t(length - i));
            if (!open)
                return;
            i = int(static_cast<char const*>(open) - data);
            emit(TT_TEXT, start, i);
            state = ScanState::TagOpen;
            break;
        }
        case ScanState::TagOpen:
            if (byte == '?' || charClass == CC_SPACE) {
            } else if (byte == '/') {
                state = ScanState::EndTagOpen;
            } else if (charClass == CC_ALPHANUMERIC) {
                start = i;
                state = ScanState::ElementName;
            } else {
                reportUnexpected(i, state);
            }
            break;
        case ScanState::ElementName:
            if (charClass == CC_ALPHANUMERIC) {
            } else if (charClass == CC_SPACE) {
                emit(TT_ELEMENT_NAME, start, i);
                state = ScanState::InTag;
            } else if (byte == '/') {
                state = ScanState::SlashAfterName;
            } else if (byte == '>') {
                emit(TT_ELEMENT_NAME, start, i);
                consumer.processToken(TT_START_TAG_END, s_startTagEnd);
                start = i + 1;
                state = ScanState::Text;
            } else {
                reportUnexpected(i, state);
            }
            break;
        case ScanState::InTag:
            if (charClass == CC_SPACE) {
            } else if (charClass == CC_ALPHANUMERIC) {
                start = i;
                state = ScanState::AttributeName;
            } else if (byte == '/') {
                state = ScanState::SlashInTag;
            } else if (byte == '>') {
                consumer.processToken(TT_START_TAG_END, s_startTagEnd);
                start = i + 1;
                state = ScanState::Text;
            } else {
                reportUnexpected(i, state);
            }
            break;
        case ScanState::AttributeName:
            if (charClass == CC_ALPHANUMERIC) {
            } else if (byte == '=') {
                emit(TT_ATTRIBUTE_NAME, start, i);
                start = i + 1;
                state = ScanState::AttributeValue;
            } else {
                reportUnexpected(i, state);
            }
            break;
        case ScanState::AttributeValue:
            if (byte == '"') {
                state = ScanState::QuotedValue;
            } else if (charClass == CC_ALPHANUMERIC) {
            } else if (charClass == CC_SPACE) {
                emit(TT_ATTRIBUTE_VALUE, start, i);
                state = ScanState::InTag;
            } else if (byte == '/') {
                state = ScanState::SlashAfterValue;
            } else if (byte == '>') {
                emit(TT_ATTRIBUTE_VALUE, start, i);
                consumer.processToken(TT_START_TAG_END, s_startTagEnd);
                start = i + 1;
                state = ScanState::Text;
            } else if (charClass != CC_PUNCTUATION) {
                reportUnexpected(i, state);
            }
            break;
        case ScanState::SlashAfterValue:
        case ScanState::SlashInTag:
        case ScanState::SlashAfterName:
            // An empty element: a value or a name before the '/' is delivered first,
            // without the '/' (or the last byte).
            if (byte == '>') {
                if (state == ScanState::SlashAfterValue)
                    emit(TT_ATTRIBUTE_VALUE, start, i - 1);
                else if (state == ScanState::SlashAfterName)
                    emit(TT_ELEMENT_NAME, start, i - 1);
                consumer.processToken(TT_START_TAG_END, s_startTagEnd);
                consumer.processToken(TT_ELEMENT_END, s_elementEnd);
                start = i + 1;
                state = ScanState::Text;
            } else {
                reportUnexpected(i, state);
            }
            break;
        case ScanState::QuotedValue: {
            // Only the closing quote matters inside quotes.
            void const* quote = std::memchr(data + i, '"', std::size_t(length - i));
            if (!quote)
                return;
            i = int(static_cast<char const*>(quote) - data);
            state = ScanState::AttributeValue;
            break;
        }
        case ScanState::EndTagOpen:
            if (charClass == CC_SPACE) {
            } else if (charClass == CC_ALPHANUMERIC) {
                state = ScanState::EndTagName; // the name is never delivered: start stays
            } else {
                reportUnexpected(i, state);
            }
            break;
        case ScanState::EndTagName:
            if (charClass == CC_ALPHANUMERIC || charClass == CC_SPACE) {
            } else if (byte == '>') {
                consumer.processToken(TT_ELEMENT_END, s_elementEnd);
                start = i + 1;
                state = ScanState::Text;
            } else {
                reportUnexpected(i, state);
            }
            break;
        }
    }
    // Whatever is pending at the end (text after the last tag, an unfinished tag)
    // is not delivered.
}

} // namespace Tavo
