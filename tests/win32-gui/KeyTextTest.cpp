// Key records of a portable window on the Wine desktop carry the text the system
// composed for them and the modifiers held: characters queued by TranslateMessage
// (here posted the way it queues them) travel in the key-down's record, a surrogate
// pair as one character; characters without a key-down come as records of their own;
// real input (SendInput) types through the whole path.
#include "platform/win32/CoreWindow.h"
#include "platform/win32/Windows.h"

#include "foundation/Diagnostics.h"
#include "widgets/Application.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace Tavo;

namespace {

// Keeps every key record the window hands to the widget, in order of arrival. The tests index into
// that list, so they clear it before sending anything.
class KeyProbe : public Widget
{
public:
    KeyProbe() : Widget(nullptr, "key probe", LayoutHorizontal, 0, 0, 10, 10) {}
    struct Key
    {
        int key;
        int released;
        std::string text;
        int modifiers;
    };
    // A null text is stored as an empty string, because std::string must not be built from a null
    // pointer. The text is copied, so the checks don't depend on the event outliving this call.
    void keyEvent(KeyEvent& e) override { keys.push_back({e.key, e.released, e.text ? e.text : "", e.modifiers}); }
    std::vector<Key> keys;
};

class KeyTextTest : public ::testing::Test
{
protected:
    // The handle is read only after the first size, which is what makes the window. A failed
    // ASSERT here skips the test body but not TearDown, so the previous sink is saved first.
    void SetUp() override
    {
        m_previous = setDiagnosticSink([](DiagnosticStream, std::string_view) {});
        probe.setNewSize(200, 100);
        auto* const core = static_cast<WindowCore*>(probe.host());
        ASSERT_NE(core, nullptr);
        window = static_cast<win32::CoreWindow*>(core->surface())->handle();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        setDiagnosticSink(m_previous);
    }
    void deliver() { WindowSystem::current()->backend().pollEvents(); }

    // Declared before the probe, so it is built first and destroyed after the widget.
    Application application;
    KeyProbe probe;
    HWND window = nullptr;
    DiagnosticSink m_previous;
};

TEST_F(KeyTextTest, TheCharactersOfAKeyDownTravelInItsRecordASurrogatePairAsOne)
{
    deliver();
    probe.keys.clear();
    // Posted before the key-down is sent: SendMessageW calls the window procedure directly, so
    // both halves already wait in the queue when it runs. 0xD83D and 0xDE00 combine to U+1F600, F0
    // 9F 98 80 in UTF-8.
    PostMessageW(window, WM_CHAR, 0xD83D, 1);
    PostMessageW(window, WM_CHAR, 0xDE00, 1);
    SendMessageW(window, WM_KEYDOWN, 'E', 1);
    SendMessageW(window, WM_KEYUP, 'E', 1);
    deliver();
    // Two records, not more: the key-down took both characters, leaving none for the last
    // deliver() to report separately.
    ASSERT_EQ(probe.keys.size(), 2u);
    EXPECT_EQ(probe.keys[0].key, 'E');
    EXPECT_EQ(probe.keys[0].released, 0);
    EXPECT_EQ(probe.keys[0].text, "\xF0\x9F\x98\x80");
    EXPECT_EQ(probe.keys[1].key, 'E');
    EXPECT_EQ(probe.keys[1].released, 1);
    EXPECT_EQ(probe.keys[1].text, "");
}

TEST_F(KeyTextTest, ADeadKeyTypesNothingAndCharactersAloneComeAsRecordsOfTheirOwn)
{
    deliver();
    probe.keys.clear();
    PostMessageW(window, WM_DEADCHAR, 0xB4, 1);
    SendMessageW(window, WM_KEYDOWN, VK_OEM_6, 1);
    // Posted after the key-down has returned, so it can't join that record and arrives with key 0.
    PostMessageW(window, WM_CHAR, 0xE9, 1); // é, composed by the system
    deliver();
    PostMessageW(window, WM_CHAR, 0xD83D, 1);
    PostMessageW(window, WM_CHAR, 0xDE00, 1);
    deliver();
    // Carries the whole code point in one message, so no pair has to be joined.
    SendMessageW(window, WM_UNICHAR, 0x1F600, 1);
    // UNICODE_NOCHAR only asks whether the window takes WM_UNICHAR; it must add no record, which
    // the count of four confirms.
    EXPECT_EQ(SendMessageW(window, WM_UNICHAR, UNICODE_NOCHAR, 0), TRUE);
    ASSERT_EQ(probe.keys.size(), 4u);
    EXPECT_EQ(probe.keys[0].key, VK_OEM_6);
    EXPECT_EQ(probe.keys[0].text, "");
    EXPECT_EQ(probe.keys[1].key, 0);
    EXPECT_EQ(probe.keys[1].text, "\xC3\xA9");
    EXPECT_EQ(probe.keys[2].text, "\xF0\x9F\x98\x80");
    EXPECT_EQ(probe.keys[3].text, "\xF0\x9F\x98\x80");
}

TEST_F(KeyTextTest, RealInputTypesTextWithShiftAndCtrlAsModifiers)
{
    // SendInput feeds whichever window has the keyboard focus, not a given handle.
    SetForegroundWindow(window);
    SetFocus(window);
    deliver();
    probe.keys.clear();
    // With KEYEVENTF_UNICODE the virtual key is 0 and the scan field holds the UTF-16 unit: 0xFC
    // becomes C3 BC in the record.
    auto key = [](WORD vk, WORD scan, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = scan;
        input.ki.dwFlags = flags;
        return input;
    };
    // Shift+Tab, a character typed as Unicode, then Ctrl+C.
    INPUT inputs[] = {
        key(VK_SHIFT, 0, 0),
        key(VK_TAB, 0, 0),
        key(VK_TAB, 0, KEYEVENTF_KEYUP),
        key(VK_SHIFT, 0, KEYEVENTF_KEYUP),
        key(0, 0xFC, KEYEVENTF_UNICODE),
        key(0, 0xFC, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP),
        key(VK_CONTROL, 0, 0),
        key('C', 0, 0),
        key('C', 0, KEYEVENTF_KEYUP),
        key(VK_CONTROL, 0, KEYEVENTF_KEYUP),
    };
    ASSERT_EQ(SendInput(UINT(std::size(inputs)), inputs, sizeof(INPUT)), UINT(std::size(inputs)));
    // The loop's own way: translate, dispatch.
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto typed = [&](std::string const& text) {
        for (auto const& k : probe.keys)
            if (k.released == 0 && k.text == text)
                return true;
        return false;
    };
    // Input arrives asynchronously. Ctrl+C is the last key pressed, so once its text 0x03 is
    // there, Tab has been recorded too. A timeout falls through to the assertions below.
    while (!(typed("\xC3\xBC") && typed("\x03")) && std::chrono::steady_clock::now() < end) {
        deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // These point into probe.keys, so nothing may be delivered while they are in use.
    KeyProbe::Key const* tab = nullptr;
    KeyProbe::Key const* u = nullptr;
    KeyProbe::Key const* c = nullptr;
    for (auto const& k : probe.keys) {
        if (k.released)
            continue;
        if (k.key == VK_TAB)
            tab = &k;
        if (k.text == "\xC3\xBC")
            u = &k;
        if (k.key == 'C')
            c = &k;
    }
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->modifiers, ShiftModifier);
    EXPECT_EQ(tab->text, "\t");
    ASSERT_NE(u, nullptr);
    // Zero shows that the Shift released earlier no longer counts as held.
    EXPECT_EQ(u->modifiers, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->modifiers, ControlModifier);
    EXPECT_EQ(c->text, "\x03");
}

} // namespace
