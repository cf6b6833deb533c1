#pragma once
// A fixture for end-to-end tests that compare the screen with trees painted in
// memory: the fonts the build pins, and an Xvfb server of the test's own.

#include "support/Golden.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

class XvfbComparison : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(golden::fontsArePinned()) << "the comparison needs the fonts the build pins";
        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->isRunning()) << "Xvfb did not start";
    }

    std::unique_ptr<XvfbDisplay> display;
};

} // namespace test
