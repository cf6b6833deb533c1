#include "common/TextDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tavo {

namespace {

// Closes the file on every way out.
struct InputFile
{
    explicit InputFile(char const* path) : handle(path ? std::fopen(path, "rb") : nullptr) {}
    ~InputFile()
    {
        if (handle)
            std::fclose(handle);
    }
    InputFile(InputFile const&) = delete;
    InputFile& operator=(InputFile const&) = delete;
    std::FILE* handle;
};

} // namespace

TextDocument::TextDocument()
{
    buildIndex();
}

void TextDocument::setText(std::string text)
{
    m_text = std::move(text);
    buildIndex();
}

bool TextDocument::loadFile(char const* path)
{
    InputFile file(path);
    if (!file.handle)
        return false;
    // The size first, so the text is allocated once; a file that grows meanwhile is
    // read up to the size it had, one that shrinks up to where it ends.
    if (std::fseek(file.handle, 0, SEEK_END) != 0)
        return false;
    long const size = std::ftell(file.handle);
    if (size < 0 || std::fseek(file.handle, 0, SEEK_SET) != 0)
        return false;
    std::string text;
    text.resize(static_cast<std::size_t>(size));
    std::size_t const read = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), file.handle);
    if (read != text.size() && std::ferror(file.handle))
        return false;
    text.resize(read);
    setText(std::move(text));
    return true;
}

void TextDocument::buildIndex()
{
    m_lineStarts.clear();
    // About one line per 40 bytes, so a typical log needs no regrowth of the index.
    m_lineStarts.reserve(m_text.size() / 40 + 1);
    m_lineStarts.push_back(0);
    char const* const begin = m_text.data();
    char const* const end = begin + m_text.size();
    std::size_t longest = 0;
    std::size_t previous = 0;
    for (char const* p = begin; p < end;) {
        auto const* found = static_cast<char const*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!found)
            break;
        std::size_t const next = std::size_t(found - begin) + 1;
        longest = std::max(longest, next - previous);
        m_lineStarts.push_back(next);
        previous = next;
        p = found + 1;
    }
    m_longestLine = std::max(longest, m_text.size() - previous);
    // Short lines outgrow the guess and leave up to half the index unused: hand the
    // rest back, so the index stays at one word per line.
    if (m_lineStarts.capacity() - m_lineStarts.size() > m_lineStarts.size() / 8 + 64)
        m_lineStarts.shrink_to_fit();
}

std::size_t TextDocument::lineStart(std::size_t line) const
{
    return line < m_lineStarts.size() ? m_lineStarts[line] : m_text.size();
}

std::size_t TextDocument::lineEnd(std::size_t line) const
{
    if (line + 1 >= m_lineStarts.size())
        return m_text.size(); // the last line has no LF
    std::size_t end = m_lineStarts[line + 1] - 1; // the LF
    if (end > m_lineStarts[line] && m_text[end - 1] == '\r')
        --end;
    return end;
}

std::size_t TextDocument::lineOf(std::size_t pos) const
{
    auto const after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), pos);
    return std::size_t(after - m_lineStarts.begin()) - 1;
}

std::string_view TextDocument::lineText(std::size_t line) const
{
    std::size_t const start = lineStart(line);
    return std::string_view(m_text).substr(start, lineEnd(line) - start);
}

void TextDocument::replace(std::size_t start, std::size_t end, std::string_view with)
{
    start = std::min(start, m_text.size());
    end = std::min(end, m_text.size());
    if (end < start)
        std::swap(start, end);
    std::size_t const first = lineOf(start);
    // The starts of lines that began inside the replaced bytes go; those after move.
    auto const removedBegin = m_lineStarts.begin() + std::ptrdiff_t(first) + 1;
    auto const removedEnd = std::upper_bound(removedBegin, m_lineStarts.end(), end);
    std::ptrdiff_t const delta = std::ptrdiff_t(with.size()) - std::ptrdiff_t(end - start);
    for (auto it = removedEnd; it != m_lineStarts.end(); ++it)
        *it = std::size_t(std::ptrdiff_t(*it) + delta);
    // The inserted text's own line starts take the removed ones' place.
    std::vector<std::size_t> inserted;
    for (std::size_t i = with.find('\n'); i != std::string_view::npos; i = with.find('\n', i + 1))
        inserted.push_back(start + i + 1);
    auto const at = m_lineStarts.erase(removedBegin, removedEnd);
    m_lineStarts.insert(at, inserted.begin(), inserted.end());
    m_text.replace(start, end - start, with.data(), with.size());
    for (std::size_t i = 0; i < inserted.size(); ++i) {
        std::size_t const line = first + 1 + i;
        m_longestLine = std::max(m_longestLine, lineStart(line + 1) - lineStart(line));
    }
}

} // namespace Tavo
