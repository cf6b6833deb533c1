/*
 * Turns an object tree into indented lines and a text into positioned pieces, leaving the drawing
 * to the caller. The outline walks the tree depth first with its own stack instead of recursion.
 * Wrapping splits the text at blanks and feeds words, tabs and line feeds in order to a Wrapper,
 * which gathers one piece at a time and gives up its list at the end.
 */
#include "Panels.h"

#include "object/Object.h"

#include <utility>

namespace Tavo {

std::vector<OutlineLine> objectOutline(Object const* root)
{
    std::vector<OutlineLine> lines;
    if (!root)
        return lines;
    // An explicit stack of (children, next index) frames.
    std::vector<std::pair<ObjectList const*, std::size_t>> stack;
    stack.emplace_back(&root->children(), 0);
    int indent = 0;
    while (!stack.empty()) {
        // Both names refer into the stack, so they must not be used after the emplace_back below,
        // which may reallocate; the index is advanced before that.
        auto& [children, next] = stack.back();
        if (next >= children->size()) {
            stack.pop_back();
            indent -= 10;
            continue;
        }
        Object const* const child = (*children)[next++];
        lines.push_back({child->name().c_str(), indent});
        if (!child->children().empty()) {
            stack.emplace_back(&child->children(), 0);
            indent += 10;
        }
    }
    return lines;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\v' || c == '\f';
}

class Wrapper
{
public:
    Wrapper(float limit, float size, TextMeasure measure) : m_limit(limit), m_size(size), m_measure(measure) {}

    void word(std::string const& w)
    {
        std::string rest = w;
        while (!rest.empty()) {
            std::string candidate = m_piece.empty() ? rest : m_piece + " " + rest;
            if (fits(candidate)) {
                m_piece = std::move(candidate);
                return;
            }
            // It does not fit after what the line holds: the line ends before it.
            if (!m_piece.empty() || m_indent > 0) {
                // Clears the piece and the indent, so the next pass tries the word on an empty
                // line and cannot come back here.
                newLine();
                continue;
            }
            // Alone on a fresh line and still too wide: cut where it overflows,
            // keeping at least one character so the text always advances.
            std::size_t n = 1;
            while (n < rest.size() && fits(rest.substr(0, n + 1)))
                ++n;
            m_piece = rest.substr(0, n);
            rest.erase(0, n);
            if (!rest.empty())
                newLine();
        }
    }

    void tab()
    {
        // Counted in em, so the indent is divided by the size first: at size 14, 3 em of text
        // gives an indent of 98, and 2 em more before a second tab gives 182.
        float const widthSoFar = m_indent / m_size + m_measure(m_piece.c_str());
        flushPiece();
        m_indent = (widthSoFar + 4) * m_size;
    }

    void newLine()
    {
        flushPiece();
        ++m_line;
        m_indent = 0;
    }

    std::vector<TextPiece> finish()
    {
        flushPiece();
        return std::move(m_pieces);
    }

private:
    bool fits(std::string const& text) const { return m_indent + m_measure(text.c_str()) * m_size <= m_limit; }

    void flushPiece()
    {
        // Empty pieces are dropped, so blank lines show up only as gaps in the line numbers.
        if (!m_piece.empty())
            m_pieces.push_back({m_line, m_indent, m_piece});
        m_piece.clear();
    }

    float m_limit;
    float m_size;
    TextMeasure m_measure;
    std::vector<TextPiece> m_pieces;
    std::string m_piece;
    int m_line = 1;
    float m_indent = 0;
};

} // namespace

std::vector<TextPiece> wrapText(char const* text, float limit, float size, TextMeasure measure)
{
    Wrapper wrapper(limit, size, measure);
    std::string word;
    auto endWord = [&] {
        if (!word.empty())
            wrapper.word(word);
        word.clear();
    };
    for (char const* p = text; *p; ++p) {
        char const c = *p;
        if (c == '\n') {
            endWord();
            wrapper.newLine();
        } else if (c == '\t') {
            endWord();
            wrapper.tab();
        } else if (isBlank(c)) {
            endWord();
        } else {
            word += c;
        }
    }
    // A word that runs to the end of the text has no delimiter to end it.
    endWord();
    return wrapper.finish();
}

} // namespace Tavo
