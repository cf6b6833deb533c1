#pragma once
// The log viewer's parts, shared by the program (main.cpp) and its tests: the lines of
// a file, the rows that pass the filter, and the widgets that show them.
#include <Tavo.h>

#include <string>
#include <vector>

// The rows of a ListBox: the lines whose text holds the filter (case ignored).
class FilteredLines final : public Tavo::ListModel
{
public:
    int rowCount() override { return int(m_matches.size()); }
    Tavo::String rowText(int row) override { return m_lines[std::size_t(m_matches[std::size_t(row)])]; }

    // Replaces the lines; the filter stays.
    void setLines(std::vector<Tavo::String> lines);
    // Narrows or widens the rows to the lines holding `filter`. A filter that extends
    // the previous one only searches the rows that passed it.
    void setFilter(std::string const& filter);

    std::size_t lineCount() const { return m_lines.size(); }
    std::size_t matchCount() const { return m_matches.size(); }

private:
    void match(bool narrowing);

    std::vector<Tavo::String> m_lines;
    std::vector<std::string> m_folded; // the lines in lower case, for matching
    std::vector<int> m_matches;
    std::string m_filter; // in lower case
};

// The viewer in a window: a filter line edit over the list, a count below it. The
// window reloads the file every second.
class LogWindow final : public Tavo::Widget
{
public:
    explicit LogWindow(std::string path);
    // The widgets go first: they are bound to the properties below.
    ~LogWindow() override;

    // Reads the file again; false when it cannot be read. Unchanged text changes nothing.
    bool reload();
    void timerEvent(Tavo::TimerEvent& e) override;
    // Starts the reload timer (once the window is shown).
    void startReloading();

    // Declared before the widgets that show them, so that they outlive them.
    Tavo::Property<Tavo::String> m_filterCaption{Tavo::String("Filter:")};
    Tavo::Property<Tavo::String> m_filter;
    Tavo::Property<Tavo::String> m_count;
    FilteredLines m_lines;

    Tavo::LineEdit* m_filterEdit = nullptr;
    Tavo::ListBox* m_list = nullptr;

private:
    void filterChanged();
    void showCount();

    std::string m_path;
    std::string m_text; // the file as last read
    unsigned long m_timer = 0;
};
