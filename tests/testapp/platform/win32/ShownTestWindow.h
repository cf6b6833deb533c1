#pragma once
// The test window as the Windows test application holds it.

#include "TestWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

// The test window as the Windows test application holds it: the top-level native
// window itself, given an 800 x 600 client area.
struct Shown
{
    explicit Shown(char const* path = TAVO_TESTUI_PATH)
    {
        ::testing::internal::CaptureStdout();
        window = std::make_unique<TestWindow>(nullptr, "Test Window", path);
        window->setNewSize(800, 600);
        echo = ::testing::internal::GetCapturedStdout();
    }
    int clientWidth() const { return window->clientWidth() - 1; }
    int clientHeight() const { return window->clientHeight() - 1; }
    // A resize by the program, with the messages it queues delivered (the frames it
    // asks for are not drawn: each costs about half a second on the software
    // renderer).
    void resize(int width, int height)
    {
        window->setNewSize(width, height);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, WM_PAINT - 1, PM_REMOVE)
            || PeekMessageW(&msg, nullptr, WM_PAINT + 1, 0xFFFFFFFF, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        ValidateRect(static_cast<HWND>(window->nativeHandle()), nullptr);
    }

    Tavo::Application application;
    std::unique_ptr<TestWindow> window;
    std::string echo;
};
