#pragma once
// For the end-to-end tests of testapp on an X display: a fixture that starts testapp
// on an Xvfb server of the test's own, beside the same window built and painted in
// memory. `App` is the build's ProgramWindow for testapp: made from the
// display, with open() finding its window after the start-up output.

#include "support/ProgramWindow.h"
#include "support/TestAppReference.h"
#include "support/XvfbComparison.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

template <typename App>
class TestAppOnXvfb : public XvfbComparison
{
protected:
    void SetUp() override
    {
        XvfbComparison::SetUp();
        if (HasFatalFailure())
            return;
        app = std::make_unique<App>(*display);
        ASSERT_TRUE(app->open());
    }
    void TearDown() override
    {
        app.reset();
        display.reset();
    }

    TestAppReference reference;
    std::unique_ptr<App> app;
};

} // namespace test
