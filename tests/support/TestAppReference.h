#pragma once
// For the end-to-end tests of testapp on every build: its window as the same tree
// is built and painted in memory at 800 x 600 (compare the screen with it through
// support/ScreenMatch.h).

#include "TestWindow.h"
#include "support/ScreenMatch.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <vector>

namespace test {

// The widgets of a tree of type T, found in document order.
template <typename T>
std::vector<T*> widgetsOf(Tavo::Widget* root)
{
    std::vector<T*> found;
    std::function<void(Tavo::Widget*)> walk = [&](Tavo::Widget* w) {
        if (auto* t = dynamic_cast<T*>(w))
            found.push_back(t);
        for (Tavo::Object* child : w->children())
            walk(static_cast<Tavo::Widget*>(child));
    };
    walk(root);
    return found;
}

struct TestAppReference
{
    TestAppReference()
    {
        ::testing::internal::CaptureStdout();
        window = new TestWindow(&box, "Test Window", TAVO_TESTUI_PATH);
        scrollBar = new Tavo::ScrollBar(&box, scroll);
        ::testing::internal::GetCapturedStdout();
        host = std::make_unique<Tavo::HeadlessWindow>(box, 800, 600);
        box.updateLayout();
        host->paint();
    }
    ~TestAppReference() { host.reset(); }

    Tavo::HBox box{nullptr};
    TestWindow* window;
    Tavo::Property<int> scroll;
    Tavo::ScrollBar* scrollBar;
    std::unique_ptr<Tavo::HeadlessWindow> host;
};

// What testapp prints, taken in order: each call finds the next line that matches
// `pattern` (a regular expression, the whole line) after the last line found, and
// returns it; a test failure and "" when none follows.
class LinesInOrder
{
public:
    explicit LinesInOrder(std::vector<std::string> const& lines) : m_lines(lines) {}

    std::string operator()(std::string const& pattern)
    {
        std::regex const re(pattern);
        while (m_at < m_lines.size() && !std::regex_match(m_lines[m_at], re))
            ++m_at;
        EXPECT_LT(m_at, m_lines.size()) << "no line matching " << pattern << " in order";
        return m_at < m_lines.size() ? m_lines[m_at++] : std::string();
    }

private:
    std::vector<std::string> const& m_lines;
    std::size_t m_at = 0;
};

// The relation table testapp prints three times, the same each time, then the sizes.
inline void expectRelationTablesAndSizes(LinesInOrder& expectNext)
{
    std::string tables[3];
    for (std::string& table : tables) {
        EXPECT_EQ(expectNext("-{26}"), std::string(26, '-'));
        // One statement each: the lines must be taken in this order.
        table = expectNext("Object inherits Object: 0, Widget: 0, HBox: 0 VBox: 0");
        table += "|" + expectNext("VBox inherits Object: 1, Widget: 1, HBox: 0 VBox: 0");
        table += "|" + expectNext("Object is Object: 1, Widget: 0, HBox: 0 VBox: 0");
        table += "|" + expectNext("VBox is Object: 1, Widget: 1, HBox: 0 VBox: 1");
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_EQ(tables[1], tables[2]);
    expectNext("-{26}");
    expectNext("sizeof\\(Object\\): \\d+  sizeof\\(VBox\\): \\d+");
}

// The values testapp's slider reported on standard error ("slider val: N"), in order.
inline std::vector<int> sliderValues(std::string const& standardError)
{
    std::vector<int> values;
    std::istringstream err(standardError);
    std::string line;
    while (std::getline(err, line)) {
        if (line.rfind("slider val: ", 0) == 0)
            values.push_back(std::stoi(line.substr(12)));
    }
    return values;
}

// Whether testapp's slider reported at least three values on `standardError`, each
// above the one before: what a drag of its handle to the right shows.
inline ::testing::AssertionResult reportsRisingSliderValues(std::string const& standardError)
{
    std::vector<int> const values = sliderValues(standardError);
    if (values.size() < 3)
        return ::testing::AssertionFailure() << values.size() << " slider values in: " << standardError;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] <= values[i - 1])
            return ::testing::AssertionFailure()
                << "slider value " << values[i] << " after " << values[i - 1] << " in: " << standardError;
    }
    return ::testing::AssertionSuccess();
}

} // namespace test
