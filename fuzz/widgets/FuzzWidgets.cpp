// Windows and widgets at sizes and values taken from the input, read as little-endian
// 32-bit integers: the back-buffer layout of any client size (huge ones included), a
// headless window of that size when its buffer is modest or refused, and a scroll
// bar, slider, combo box and line edit set to any values (the line edit's text up to
// a quarter of a megabyte long), then painted, clicked and keyed, beside a chain of
// boxes of any depth and width. The corpus holds the sizes that once overflowed 32
// bits (600,000,000 x 1, INT_MAX wide), values at the ends of the int range, a line
// edit holding a quarter of a megabyte of text, a chain 100,000 deep and 40,000 boxes
// side by side.
#include "FuzzInput.h"
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using fuzz::Input;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Either the empty layout or one that holds the client area and fits an int.
void checkLayout(int clientWidth, int clientHeight)
{
    Tavo::BackBufferLayout const l = Tavo::backBufferLayout(clientWidth, clientHeight);
    if (l.bytes() == 0) {
        check(l.width == 0 && l.height == 0 && l.stride == 0 && l.rows == 0);
        return;
    }
    check(l.width == (clientWidth < 0 ? 0 : clientWidth) + 1);
    check(l.height == (clientHeight < 0 ? 0 : clientHeight) + 1);
    check(l.stride % 4 == 0 && l.stride / 4 >= l.width && l.rows >= l.height);
    check(l.bytes() == std::size_t(l.stride) * std::size_t(l.rows));
}

constexpr std::size_t c_largestFuzzedBuffer = 8u << 20;

} // namespace

// The scroll bar prints its steps; keep them off the fuzzer's log.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return std::freopen("/dev/null", "w", stdout) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Input in{data, size};
    int const clientWidth = in.next();
    int const clientHeight = in.next();
    checkLayout(clientWidth, clientHeight);

    Tavo::Property<int> position(0), sliderValue(0), comboIndex(0);
    Tavo::Property<Tavo::String> text(Tavo::String("fuzz"));
    Tavo::HBox root(nullptr);
    auto* bar = new Tavo::ScrollBar(&root, position);
    new Tavo::Slider(&root, sliderValue);
    auto* combo = new Tavo::ComboBox(&root, comboIndex);
    auto* edit = new Tavo::LineEdit(&root, text);
    combo->addItem(Tavo::String("one"));
    combo->addItem(Tavo::String("two"));

    // The asked size where its buffer is refused or small; a small one otherwise.
    std::size_t const bytes = Tavo::backBufferLayout(clientWidth, clientHeight).bytes();
    bool const asked = bytes == 0 || bytes <= c_largestFuzzedBuffer;
    Tavo::HeadlessWindow window(root, asked ? clientWidth : clientWidth & 1023, asked ? clientHeight : clientHeight & 511);
    if (bytes == 0)
        window.resize(clientWidth & 1023, clientHeight & 511);

    bar->m_minimum.set(in.next());
    bar->m_maximum.set(in.next());
    bar->m_pageStep.set(in.next());
    bar->m_lineStep.set(in.next());
    bar->m_proportional.set((in.next() & 1) != 0);
    position.set(in.next());
    sliderValue.set(in.next());
    comboIndex.set(in.next());
    edit->m_caret = unsigned(in.next());

    // A chain of boxes up to 100,000 deep under the root, the last holding up to 50,000
    // boxes side by side, with any margin and spacing: trees deeper than the call
    // stack, and sizes that add up past an int.
    // The top four bits halve a count that many times, so most runs stay quick.
    auto count = [&in](std::uint32_t most) {
        std::uint32_t const word = std::uint32_t(in.next());
        return int((word % (most + 1)) >> (word >> 28));
    };
    int const depth = count(100000);
    int const width = count(50000);
    int const margin = in.next();
    int const spacing = in.next();
    Tavo::Widget* bottom = &root;
    for (int i = 0; i < depth; ++i) {
        bottom = new Tavo::VBox(bottom);
        bottom->m_margin.set(margin);
        bottom->m_spacing.set(spacing);
    }
    for (int i = 0; i < width; ++i)
        new Tavo::VBox(bottom);
    window.paint();

    // The rest: pointer presses and drags, and keys.
    int const keys[] = {Tavo::KeyCode::Up, Tavo::KeyCode::Down, Tavo::KeyCode::Left, Tavo::KeyCode::Right,
        Tavo::KeyCode::BackSpace, Tavo::KeyCode::Delete, 'a'};
    while (in.size > 0) {
        std::int32_t const op = in.next();
        int const x = in.next() % 4096;
        int const y = in.next() % 4096;
        switch (op & 3) {
        case 0: window.click(x, y, Tavo::LeftButton); break;
        case 1:
            window.mouseMove(x, y);
            window.mousePress(Tavo::LeftButton);
            window.mouseMove(y, x);
            window.mouseRelease(Tavo::LeftButton);
            break;
        case 2: window.key(keys[unsigned(x) % std::size(keys)]); break;
        default:
            // Now and then a long text for the line edit, which paints only what shows.
            if (op & 4)
                text.setValue(Tavo::String(std::string(std::size_t(unsigned(x) % 4096) * 64, char('!' + y % 90))));
            window.paint();
            break;
        }
    }
    window.paint();
    return 0;
}
