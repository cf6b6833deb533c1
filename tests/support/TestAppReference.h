#pragma once
// For the end-to-end tests of testapp on every build: its window as the same tree
// is built and painted in memory at 800 x 600 (compare the screen with it through
// support/ScreenMatch.h).

#include "TestWindow.h"
#include "support/ScreenMatch.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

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

} // namespace test
