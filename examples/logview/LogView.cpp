/*
 * Shows a text file as list rows that follow both the file and a typed filter. reload() splits the
 * text into lines; FilteredLines keeps a lower-case copy of each and the indexes of those that
 * match, and a row is a position in that index list. A new filter arrives through filterChanged(),
 * new text through the timer and reload(), and after either the list box is told that its rows
 * have changed.
 */
#include "LogView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace Tavo;

namespace {

std::string folded(std::string const& text)
{
    std::string result(text);
    // The cast matters: tolower is undefined for negative values, and bytes above 127 are negative
    // where char is signed.
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

void FilteredLines::setLines(std::vector<String> lines)
{
    m_lines = std::move(lines);
    m_folded.clear();
    m_folded.reserve(m_lines.size());
    for (String const& line : m_lines)
        m_folded.push_back(folded(line));
    // The old indexes belong to the replaced lines, so all lines are searched again.
    match(false);
}

void FilteredLines::setFilter(std::string const& filter)
{
    std::string const next = folded(filter);
    // A line holding "err" also holds "er", so going from "er" to "err" searches only the current
    // matches; going back to "e" searches every line.
    bool const narrowing = next.size() >= m_filter.size() && next.compare(0, m_filter.size(), m_filter) == 0;
    m_filter = next;
    match(narrowing);
}

void FilteredLines::match(bool narrowing)
{
    if (narrowing) {
        auto const gone = std::remove_if(m_matches.begin(), m_matches.end(),
            [this](int line) { return m_folded[std::size_t(line)].find(m_filter) == std::string::npos; });
        m_matches.erase(gone, m_matches.end());
        return;
    }
    m_matches.clear();
    for (std::size_t i = 0; i < m_folded.size(); ++i) {
        if (m_folded[i].find(m_filter) != std::string::npos)
            m_matches.push_back(int(i));
    }
}

LogWindow::LogWindow(std::string path)
    : Widget(nullptr, "Tavo log viewer", LayoutVertical, 0, 0, 10, 10), m_path(std::move(path))
{
    auto* row = new HBox(this);
    row->m_margin.setValue(0);
    new Label(row, m_filterCaption);
    m_filterEdit = new LineEdit(row, m_filter);
    m_list = new ListBox(this);
    m_list->setSelectionMode(ListBox::SelectionMode::Extended);
    m_list->setModel(&m_lines);
    new Label(this, m_count);

    m_filter.connect(this, &LogWindow::filterChanged);
    m_list->m_activated.connect([this](int row) { std::printf("activated: %s\n", m_lines.rowText(row).c_str()); });
    // Comes after the widgets because it refreshes m_list. The result is dropped here; a caller
    // learns of an unreadable file by calling reload() again.
    reload();

    // The modern options: keys go to the focused widget, Tab moves on, the wheel goes
    // where the pointer is, and a long filter keeps the line edit's field.
    enableModernOptions(*this);
    setFocus(*m_filterEdit);
}

LogWindow::~LogWindow()
{
    // Members are destroyed before the Widget base, so children left to the base would outlive the
    // properties they show.
    while (!children().empty())
        delete children().front();
}

bool LogWindow::reload()
{
    std::ifstream file(m_path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    if (text == m_text)
        return true;
    m_text = std::move(text);

    std::vector<String> lines;
    std::size_t start = 0;
    // The text "a\r\n\nb\n" gives "a", "" and "b": a newline at the very end starts no further
    // line.
    while (start < m_text.size()) {
        std::size_t end = m_text.find('\n', start);
        if (end == std::string::npos)
            end = m_text.size();
        std::size_t stop = end;
        if (stop > start && m_text[stop - 1] == '\r')
            --stop;
        lines.emplace_back(m_text.substr(start, stop - start));
        start = end + 1;
    }
    m_lines.setLines(std::move(lines));
    m_list->modelChanged();
    showCount();
    std::printf("loaded %zu lines\n", m_lines.lineCount());
    return true;
}

void LogWindow::filterChanged()
{
    // Other lines now stand at the rows: the selection and the scrolling start afresh.
    m_lines.setFilter(m_filter.get());
    m_list->setModel(&m_lines);
    showCount();
    std::printf("filter \"%s\": %zu lines\n", m_filter.get().c_str(), m_lines.matchCount());
}

void LogWindow::showCount()
{
    m_count.setValue(String("%zu of %zu lines", m_lines.matchCount(), m_lines.lineCount()));
}

void LogWindow::startReloading()
{
    if (!m_timer)
        m_timer = startTimer(1000);
}

void LogWindow::timerEvent(TimerEvent& e)
{
    if (e.id == m_timer)
        reload();
}
