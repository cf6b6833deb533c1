#include "xml/XmlParser.h"
#include "foundation/Diagnostics.h"

#include "foundation/MemoryMappedFile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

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

void reportUnexpected()
{
    diagOut("unexpected token" "\n");
}

} // namespace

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

void XmlParser::parseXmlFile(char const* path, XmlConsumerInterface& consumer)
{
    MemoryMappedFile const file(path);
    if (!file.data())
        return;
    // A length that does not fit the scanner's would wrap to a wrong, shorter one.
    if (file.size() > std::uint64_t(std::numeric_limits<int>::max()))
        return;
    parseXmlBuffer(static_cast<char const*>(file.data()), int(file.size()), consumer);
}

void XmlParser::parseXmlBuffer(char const* data, int length, XmlConsumerInterface& consumer)
{
    consumer.beginDocument();
    scanBuffer(data, length, consumer);
    consumer.endDocument();
}

void XmlParser::scanBuffer(char const* data, int length, XmlConsumerInterface& consumer)
{
    // 1. The first two bytes are never examined; a shorter buffer has nothing else.
    if (length <= 2)
        return;

    // 2. The pending token is always the bytes from `start` up to, not including, `i`.
    auto const bytes = reinterpret_cast<unsigned char const*>(data);
    auto emit = [&](XmlTokenType type, int tokenStart, int end) {
        consumer.processToken(type, XmlToken{data + tokenStart, std::int32_t(end - tokenStart)});
    };
    ScanState state = ScanState::Text;
    int start = 2;

    // 3. One step per byte. An unexpected byte changes nothing: the state and the
    //    token start stay, and the byte remains part of the pending token. An empty
    //    branch is a byte that keeps the state as it is.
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
                reportUnexpected();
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
                reportUnexpected();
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
                reportUnexpected();
            }
            break;
        case ScanState::AttributeName:
            if (charClass == CC_ALPHANUMERIC) {
            } else if (byte == '=') {
                emit(TT_ATTRIBUTE_NAME, start, i);
                start = i + 1;
                state = ScanState::AttributeValue;
            } else {
                reportUnexpected();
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
                reportUnexpected();
            }
            break;
        case ScanState::SlashAfterValue:
            if (byte == '>') {
                emit(TT_ATTRIBUTE_VALUE, start, i - 1); // without the '/' (or the last byte)
                consumer.processToken(TT_START_TAG_END, s_startTagEnd);
                consumer.processToken(TT_ELEMENT_END, s_elementEnd);
                start = i + 1;
                state = ScanState::Text;
            } else {
                reportUnexpected();
            }
            break;
        case ScanState::SlashInTag:
            if (byte == '>') {
                consumer.processToken(TT_START_TAG_END, s_startTagEnd);
                consumer.processToken(TT_ELEMENT_END, s_elementEnd);
                start = i + 1;
                state = ScanState::Text;
            } else {
                reportUnexpected();
            }
            break;
        case ScanState::SlashAfterName:
            if (byte == '>') {
                emit(TT_ELEMENT_NAME, start, i - 1); // without the '/' (or the last byte)
                consumer.processToken(TT_START_TAG_END, s_startTagEnd);
                consumer.processToken(TT_ELEMENT_END, s_elementEnd);
                start = i + 1;
                state = ScanState::Text;
            } else {
                reportUnexpected();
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
                reportUnexpected();
            }
            break;
        case ScanState::EndTagName:
            if (charClass == CC_ALPHANUMERIC || charClass == CC_SPACE) {
            } else if (byte == '>') {
                consumer.processToken(TT_ELEMENT_END, s_elementEnd);
                start = i + 1;
                state = ScanState::Text;
            } else {
                reportUnexpected();
            }
            break;
        }
    }
    // 4. Whatever is pending at the end (text after the last tag, an unfinished tag)
    //    is not delivered.
}

} // namespace Tavo
