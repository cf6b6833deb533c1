// A line edit holding more text than its field shows: it looks the same as with only
// the part that shows, and the memory it costs follows the field, not the text.
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Tavo;

namespace {

// Heap bytes in use now (glibc's count, large mapped blocks included), or 0 where
// the C library does not say.
std::size_t heapInUse()
{
#if defined(__GLIBC__)
    struct mallinfo2 const info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

bool canMeasureHeap()
{
    return heapInUse() != 0;
}

std::string words(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 16);
    static char const* const pieces[] = {"Tavo ", "edits ", "text, ", "AV ", "fi ", "To ", "Wa "};
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += pieces[i % 7];
    text.resize(bytes);
    return text;
}

// One line edit, 300 by 28, in a window of its own.
struct Field
{
    explicit Field(std::string const& initial) : text(String(initial)), window(top, 310, 38)
    {
        edit = new LineEdit(&top, text);
        top.updateLayout();
        edit->setGeometry(5, 5, 300, 28);
    }
    std::vector<std::uint32_t> pixels()
    {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 300; ++x)
                out.push_back(window.pixel(5 + x, 5 + y));
        return out;
    }

    Property<String> text;
    HBox top{nullptr};
    HeadlessWindow window;
    LineEdit* edit;
};

} // namespace

TEST(LineEditLongText, ALongTextShowsAsItsVisiblePartDoes)
{
    // The first 200 bytes already run far past the right edge of the field.
    std::string const text = words(200000);
    Field whole(text);
    Field part(text.substr(0, 200));
    whole.window.tick(whole.edit->m_timerId); // the caret, at 0, shows
    part.window.tick(part.edit->m_timerId);
    whole.window.paint();
    part.window.paint();
    ASSERT_NE(whole.pixels(), Field("").pixels()) << "no text drawn";
    EXPECT_EQ(whole.pixels(), part.pixels());

    // Selected and with the focus: the selection reaches the edge; a caret past it
    // does not show.
    for (Field* f : {&whole, &part}) {
        enableKeyboardFocus(f->top);
        setFocus(*f->edit);
        f->edit->m_anchor = 5;
        f->edit->m_caret = static_cast<unsigned>(f->text.get().size());
        f->edit->m_caretVisible = true;
        f->window.paint();
    }
    EXPECT_EQ(whole.pixels(), part.pixels());
}

TEST(LineEditLongText, PaintingALongTextCostsNoMoreMemoryThanTheField)
{
    if (!canMeasureHeap())
        GTEST_SKIP() << "this C library does not report the heap in use";
    Field warm(words(100));
    warm.window.paint(); // the face and its glyphs are loaded once
    std::size_t const length = 2'000'000;
    Field f(words(length));
    std::size_t const before = heapInUse();
    f.edit->m_caret = static_cast<unsigned>(length); // measured to the caret too
    for (int i = 0; i < 4; ++i) {
        f.window.tick(f.edit->m_timerId);
        f.window.paint();
    }
    std::size_t const after = heapInUse();
    EXPECT_LT(after > before ? after - before : 0, 256u * 1024) << "bytes kept after painting " << length
                                                                 << " bytes of text";
}

TEST(LineEditLongText, TypingKeepsMemoryFlat)
{
    // A row as the example form has it, at a fixed window size: typing 2,000 more keys
    // adds the keys and nothing per key beside them.
    if (!canMeasureHeap())
        GTEST_SKIP() << "this C library does not report the heap in use";
    Property<String> text(String("Tavo"));
    Widget window(nullptr, "form", LayoutVertical, 0, 0, 10, 10);
    auto* row = new HBox(&window);
    new LineEdit(row, text);
    new Button(row, "Copy");
    new HSpace(row);
    HeadlessWindow host(window, 360, 200);
    auto typeKeys = [&](int count) {
        for (int i = 0; i < count; ++i) {
            host.key('a' + i % 26);
            host.paint();
            host.clearInvalidated(); // the window's own record of them
        }
    };
    typeKeys(2000);
    std::size_t const before = heapInUse();
    typeKeys(2000);
    std::size_t const after = heapInUse();
    ASSERT_EQ(text.get().size(), 4004u);
    EXPECT_LT(after > before ? after - before : 0, 32u * 1024) << "bytes kept by 2,000 more keys";
}
