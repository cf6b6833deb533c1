#pragma once
// What the two side panels show, computed without drawing: the object explorer's
// indented outline of an object tree, and the text view's wrapped lines.

#include "MenuBar.h"

#include <string>
#include <vector>

namespace Tavo {

class Object;

struct OutlineLine
{
    std::string name;
    int indent; // 10 per level below the root's children
};

// The objects below `root` in pre-order (the root itself is not listed).
std::vector<OutlineLine> objectOutline(Object const* root);

// One run of text on a line: line n counts from 1; `indent` is the tab indentation
// in scene units.
struct TextPiece
{
    int line;
    float indent;
    std::string text;
};

// Wraps `text` into lines at most `limit` units wide at `size` units per em:
// words go on the line while they fit, a word wider than a whole line is cut where
// it overflows (at least one character per line), a line feed ends the line, and a
// tab ends the piece before it and continues on the same line (width so far plus
// 4 em) further right.
std::vector<TextPiece> wrapText(char const* text, float limit, float size, TextMeasure measure);

} // namespace Tavo
