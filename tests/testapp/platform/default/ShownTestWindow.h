#pragma once
// The test window as the test application holds it where the window system shows
// portable top-level widgets.

#include "TestWindow.h"
#include "widgets/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The test window inside a top-level box with a headless window, as the test
// application holds it (without the scroll bar).
struct Shown
{
    explicit Shown(char const* path = TAVO_TESTUI_PATH)
    {
        ::testing::internal::CaptureStdout();
        window = new TestWindow(&box, "Test Window", path);
        echo = ::testing::internal::GetCapturedStdout();
        host = std::make_unique<Tavo::HeadlessWindow>(box, 800, 600);
    }
    int clientWidth() const { return host->clientWidth(); }
    int clientHeight() const { return host->clientHeight(); }
    void resize(int width, int height) { box.setNewSize(width, height); }

    Tavo::HBox box{nullptr};
    TestWindow* window;
    std::string echo;
    std::unique_ptr<Tavo::HeadlessWindow> host;
};
