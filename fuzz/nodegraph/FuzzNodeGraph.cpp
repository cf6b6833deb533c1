// The node-graph scene driven by the input, read as little-endian 32-bit integers:
// mouse messages at any position a window reports (16-bit, negative while a button
// is held outside), every button, action and flag word, wheel steps of any delta,
// and frames of any window size, each frame with the menu bar's step as the scene
// runs it. The scale stays in its range, every link joins ports that exist, and
// nothing overflows. The corpus holds deep zooms (14 and 300 notches out) followed
// by clicks along the window's edges.
#include "FuzzInput.h"
#include "MenuBar.h"
#include "Scene.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Words read as unsigned: positions, sizes and counts are taken modulo their ranges.
struct Input
{
    fuzz::Input words;
    std::size_t size() const { return words.size; }
    std::uint32_t next() { return std::uint32_t(words.next()); }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

float halfEmPerCharacter(char const* text)
{
    return 0.5f * float(std::strlen(text));
}

// A client coordinate: -32768 to 65535.
int coordinate(std::uint32_t v)
{
    return int(v % 98304u) - 32768;
}

// A window extent: 1 to 32767.
int extent(std::uint32_t v)
{
    return int(v % 32767u) + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Input in{{data, size}};
    Tavo::Scene scene;
    scene.build();
    int width = 801;
    int height = 601;
    scene.updateOffset(width, height);
    while (in.size() > 0) {
        std::uint32_t const op = in.next();
        switch (op % 4) {
        case 0: {
            static int const buttons[] = {0, 1, 2, 4};
            int const x = coordinate(in.next());
            int const y = coordinate(in.next());
            scene.mouse(x, y, int(op >> 8 & 0x13), buttons[op >> 2 & 3], int(op >> 4 & 3) % 3);
            break;
        }
        case 1:
            scene.zoom(int(in.next()));
            break;
        case 2: {
            // Notches in a row, out or in.
            int const count = int(op >> 2 & 0x1FF);
            for (int i = 0; i < count; ++i)
                scene.zoom(op & 0x800 ? 120 : -120);
            break;
        }
        default: {
            // A frame: the offset for the buffer and the menu bar's step.
            if (op & 4) {
                width = extent(in.next());
                height = extent(in.next());
                scene.placePanels(width, height);
            }
            scene.updateOffset(width, height);
            Tavo::MenuBar& bar = scene.m_menuBar;
            bar.m_dropX = 0;
            bar.m_dropY = 20;
            bar.m_barWidth = width;
            bar.step(scene.m_mouseX, scene.m_mouseY, scene.m_lastMouseFlags, &halfEmPerCharacter);
            break;
        }
        }
        check(scene.m_scale >= Tavo::Scene::c_minimumScale && scene.m_scale <= Tavo::Scene::c_maximumScale);
        for (Tavo::GraphLink const& link : scene.m_links) {
            check(link.from != link.to);
            check(link.fromPort >= 0 && link.fromPort < int(link.from->m_outputs.size()));
            check(link.toPort >= 0 && link.toPort < int(link.to->m_inputs.size()));
        }
    }
    return 0;
}
