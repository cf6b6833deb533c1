#pragma once
// XmlParser: a single-pass scanner for the toolkit's small XML dialect. It builds
// nothing itself; it hands the document, token by token, to an XmlConsumerInterface.
//
// Supported:
//  [X] elements with attributes, end tags (white space allowed after "</" and after
//      the name, which is not compared with the open element), self-closing "/>"
//  [X] attribute values in double quotes (anything but '"' inside) or unquoted
//  [X] a leading XML declaration, passed over as text
// Not supported:
//  [ ] comments, CDATA, document types, processing instructions
//  [ ] entity and character references (text passes through undecoded)
//  [ ] encodings: bytes pass through as they are
//
// A byte that does not fit prints "unexpected token" on standard output and the scan
// goes on; nothing stops it and nothing is counted.

#include <cstdint>

namespace Tavo {

// The kind of a token. The values are fixed; consumers must cope with any other
// value (see XmlConsumerInterface::acceptToken).
enum XmlTokenType : unsigned
{
    TT_TEXT = 0,            // the raw bytes between the previous tag and the next '<'
    TT_ELEMENT_NAME = 1,    // the name of a start tag
    TT_START_TAG_END = 2,   // always the fixed text "<>"
    TT_ELEMENT_END = 3,     // always the fixed text "</>"; end-tag names are not delivered
    TT_ATTRIBUTE_NAME = 4,  // an attribute name
    TT_ATTRIBUTE_VALUE = 5, // the value exactly as written, double quotes included
};

// A view of one token inside the scanned buffer. The bytes are not terminated and
// are valid only during the callback: a consumer that keeps text copies it.
struct XmlToken
{
    char const* m_data;
    std::int32_t m_length;
};

// The receiver of a scan.
class XmlConsumerInterface
{
public:
    virtual ~XmlConsumerInterface() = default;

    // Called once per token, synchronously and in document order. For one element:
    // TT_ELEMENT_NAME; TT_ATTRIBUTE_NAME and TT_ATTRIBUTE_VALUE per attribute;
    // TT_START_TAG_END; the content; TT_ELEMENT_END.
    virtual void processToken(XmlTokenType type, XmlToken const& token) = 0;

    // Called by XmlParser::parseXmlBuffer before the first token and after the last
    // one of every scan (also one that delivers none), so that a consumer can put off
    // work until the whole document is in. Nothing by default.
    virtual void beginDocument() {}
    virtual void endDocument() {}

protected:
    // The rule every consumer of the toolkit applies first: an empty token prints
    // "bad token", a type this scanner never produces prints it with its text; both
    // are then to be ignored (the result is false).
    static bool acceptToken(XmlTokenType type, XmlToken const& token);
};

class XmlParser
{
public:
    XmlParser() = default;
    ~XmlParser() = default;

    // Maps the file at `path` and scans it. A file that cannot be opened or mapped
    // (its message is printed by MemoryMappedFile) delivers no token, and so does one
    // too large for a 32-bit length. The caller is told nothing either way.
    void parseXmlFile(char const* path, XmlConsumerInterface& consumer);

    // Scans `length` bytes of `data`, which need not be terminated. The first two
    // bytes are never looked at (a document starts with "<?" of its declaration), so
    // a buffer of two bytes or fewer delivers nothing, and neither does the text after
    // the last tag or an element still open at the end. Never reads outside the
    // buffer, allocates or copies: tokens point into `data`, except the two fixed ones.
    void parseXmlBuffer(char const* data, int length, XmlConsumerInterface& consumer);

private:
    static void scanBuffer(char const* data, int length, XmlConsumerInterface& consumer);
};

} // namespace Tavo
