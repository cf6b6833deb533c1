#pragma once
// For the end-to-end tests of testapp on an X display: a fixture that starts an Xvfb
// server of the test's own and testapp on it, beside the same window built and
// painted in memory. `App` is the build's ProgramWindow for testapp: made from the
// display, with open() finding its window after the start-up output.

#include "support/Golden.h"
#include "support/ProgramWindow.h"
#include "support/TestAppReference.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

template <typename App>
class TestAppOnXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(golden::fontsArePinned()) << "the comparison needs the fonts the build pins";
        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->isRunning()) << "Xvfb did not start";
        app = std::make_unique<App>(*display);
        ASSERT_TRUE(app->open());
    }
    void TearDown() override
    {
        app.reset();
        display.reset();
    }

    TestAppReference reference;
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<App> app;
};

} // namespace test
