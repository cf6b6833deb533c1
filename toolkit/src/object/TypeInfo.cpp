#include "object/TypeInfo.h"

#include <cstring>

namespace Tavo::details {

String templateArgumentFromBrackets(char const* signature)
{
    char const* const open = std::strchr(signature, '<');
    if (!open)
        return String(signature);

    // Scan to the '>' that closes `open`, stepping over nested pairs.
    char const* const start = open + 1;
    char const* end = start;
    for (int depth = 0; *end; ++end) {
        if (*end == '<') {
            ++depth;
        } else if (*end == '>') {
            if (depth == 0)
                break;
            --depth;
        }
    }
    return String(std::string(start, end));
}

String templateArgumentFromGccSignature(char const* signature)
{
    static char const c_marker[] = "[with ";
    char const* const with = std::strstr(signature, c_marker);
    if (!with)
        return templateArgumentFromBrackets(signature);
    char const* const equals = std::strstr(with, " = ");
    if (!equals)
        return templateArgumentFromBrackets(signature);

    // The argument runs to the ']' closing the list, or to the ';' before the next
    // parameter, whichever comes first outside brackets of its own ("int [3]").
    char const* const start = equals + 3;
    char const* end = start;
    for (int angles = 0, squares = 0; *end; ++end) {
        char const c = *end;
        if (c == '<') {
            ++angles;
        } else if (c == '>') {
            --angles;
        } else if (c == '[') {
            ++squares;
        } else if (angles == 0 && squares == 0 && (c == ']' || c == ';')) {
            break;
        } else if (c == ']') {
            --squares;
        }
    }
    return String(std::string(start, end));
}

} // namespace Tavo::details
