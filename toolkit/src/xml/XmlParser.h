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
// goes on; nothing stops it. Each such byte is also kept in the parser's error list
// with its line and column (errors()), for a program that wants to show them.

#include "foundation/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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

// A place in a scanned document: line and column, both from 1; a column counts
// characters of UTF-8 text, not bytes. 0 and 0 when the place is not known.
struct XmlPosition
{
    int m_line = 0;
    int m_column = 0;
};

// One problem found while reading a description. `m_what` is the line the toolkit
// prints for it (without the line end); `m_detail` says what to change, where there
// is more to say than that line.
struct XmlError
{
    String m_what;
    String m_detail;
    int m_line = 0;
    int m_column = 0;

    // "4:7: Label with missing property: \"m_text\" is not a registered property";
    // without the position when it is not known, without ": detail" when empty.
    String toString() const;
};

// The problems of one scan, in document order. It keeps the first c_maxEntries
// (a scan of arbitrary bytes may find one per byte) and counts all of them.
class XmlErrorList
{
public:
    static constexpr std::size_t c_maxEntries = 100;

    void add(char const* what, String detail, XmlPosition position);
    void clear();

    bool empty() const { return m_total == 0; }
    // Every problem found, also those beyond the kept entries.
    std::size_t total() const { return m_total; }
    std::vector<XmlError> const& entries() const { return m_entries; }
    std::vector<XmlError>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<XmlError>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<XmlError> m_entries;
    std::size_t m_total = 0;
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

    // Called by XmlParser::parseXmlBuffer (and so by parseXmlFile) before the first
    // token and after the last one of every scan (also one that delivers none), so
    // that a consumer can put off work until the whole document is in. Nothing by
    // default.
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

    // Maps the file at `path` and scans it; true when it was scanned. A file that
    // cannot be opened or mapped (its message is printed by MemoryMappedFile; an
    // empty file is one) delivers no token and gives false, and so does one too
    // large for a 32-bit length; errors() then holds the reason.
    bool parseXmlFile(char const* path, XmlConsumerInterface& consumer);

    // Scans `length` bytes of `data`, which need not be terminated. The first two
    // bytes are never looked at (a document starts with "<?" of its declaration), so
    // a buffer of two bytes or fewer delivers nothing, and neither does the text after
    // the last tag or an element still open at the end. Never reads outside the
    // buffer, allocates or copies: tokens point into `data`, except the two fixed ones.
    void parseXmlBuffer(char const* data, int length, XmlConsumerInterface& consumer);

    // The problems of the last parseXmlFile or parseXmlBuffer call: the bytes that
    // printed "unexpected token", or the file that could not be read. The consumer
    // keeps its own (UiBuilder::errors()).
    XmlErrorList const& errors() const { return m_errors; }

    // While a scan runs on the calling thread (inside processToken): the line and
    // column of a byte of the scanned buffer, such as a token's m_data. (0, 0) for a
    // pointer outside it, such as the fixed tokens, and outside a scan. Asking in
    // document order costs in all one pass over the document.
    static XmlPosition positionOf(char const* byte);

private:
    void scan(char const* data, int length, XmlConsumerInterface& consumer);

    XmlErrorList m_errors;
};

} // namespace Tavo
