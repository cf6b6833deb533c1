#pragma once
// TextDocument: the text of a TextView or TextEditor, UTF-8 bytes in one contiguous
// buffer, and the index of its lines.
//
// Lines end at LF; a CR before the LF belongs to the line's text but is not shown. The
// index holds the byte offset where each line starts, one word per line and nothing
// else, built in one pass that looks for LF with memchr. A text of n bytes and m lines
// costs n + 8m bytes; reading a line is two index reads. There is always at least one
// line: the empty text has one empty line, and a text that ends with LF has an empty
// last line after it.
//
// An edit (replace) moves the bytes after it and renumbers the line starts after it:
// both are single tight loops, so editing near the start of a 100 MB text costs a few
// milliseconds, and editing near the end next to nothing.

#include "foundation/String.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {

class TextDocument
{
public:
    TextDocument();

    // Replaces the whole text.
    void setText(std::string text);
    // Reads the file into the text (one read of its whole size). False, leaving the
    // text as it was, when the file cannot be opened or read.
    [[nodiscard]] bool loadFile(char const* path);

    std::string const& text() const { return m_text; }
    std::size_t size() const { return m_text.size(); }

    std::size_t lineCount() const { return m_lineStarts.size(); }
    // Where line `line` starts, and where its shown text ends (before its LF, and
    // before a CR that precedes the LF). Lines past the last read as the text's end.
    std::size_t lineStart(std::size_t line) const;
    std::size_t lineEnd(std::size_t line) const;
    // The line that holds byte offset `pos` (an offset past the end: the last line).
    std::size_t lineOf(std::size_t pos) const;
    std::string_view lineText(std::size_t line) const;
    // The line's bytes in the longest line seen by the index (for estimates).
    std::size_t longestLine() const { return m_longestLine; }

    // Replaces the bytes [start, end) by `with` (start and end are clamped to the
    // text, and swapped when in the wrong order) and brings the index up to date.
    void replace(std::size_t start, std::size_t end, std::string_view with);

private:
    void buildIndex();

    std::string m_text;
    std::vector<std::size_t> m_lineStarts;
    std::size_t m_longestLine = 0;
};

} // namespace Tavo
