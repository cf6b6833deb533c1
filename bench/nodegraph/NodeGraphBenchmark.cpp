// The node-graph scene's frame cost on Mesa's software renderer, 800 x 600:
//
//   frame/scene           drawScene and glFinish: the whole frame as the example draws
//                         it, each text from its cached list of 50 copies
//   frame/scene_uncached  the same, each copy of each text from the glyph lists
//   frame/no_glyphs       the uncached frame with empty glyph lists: every text pass is
//                         still made, its glyphs draw nothing; the difference to
//                         frame/scene_uncached is the cost of the text's glyphs
//   frame/clear           the peer: clearing the frame and glFinish, the renderer's floor
//
// LP_NUM_THREADS is left as the caller sets it (set it to 2 to see a small machine).
#include "GlApi.h"
#include "GlDraw.h"
#include "Scene.h"
#include "app/SceneContext.h"

#include "support/XvfbDisplay.h"
#include "widgets/Application.h"
#include "widgets/OpenGlWindow.h"
#include "widgets/Widget.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <memory>

namespace {

using namespace Tavo;

class SceneWindow final : public Widget
{
public:
    SceneWindow() : Widget(nullptr, "bench", LayoutHorizontal, 0, 0, 0, 0) {}
    void sizeEvent(SizeEvent&) override
    {
        if (ready)
            tearDownOpenGl();
        ready = setUpOpenGl(*targetBuffer());
    }
    void paintEvent(PaintEvent&) override {}
    bool ready = false;
};

struct Bench
{
    Bench()
    {
        setenv("DISPLAY", display.name().c_str(), 1);
        application = std::make_unique<Application>();
        buildScene();
        window = std::make_unique<SceneWindow>();
        shown = showInOpenGlWindow(*window, 800, 600);
        // Empty lists beside the real ones, for the frame without glyphs.
        emptyLists = glGenLists(256);
        for (unsigned i = 0; i < 256; ++i) {
            glNewList(emptyLists + i, GL_COMPILE);
            glEndList();
        }
    }
    ~Bench()
    {
        window.reset();
        application.reset();
    }

    test::XvfbDisplay display{{}, "1024x768x24"};
    std::unique_ptr<Application> application;
    std::unique_ptr<SceneWindow> window;
    bool shown = false;
    unsigned emptyLists = 0;
};

Bench* bench()
{
    static Bench* s_bench = new Bench;
    return s_bench;
}

bool ready(benchmark::State& state)
{
    if (!bench()->shown || !bench()->window->ready) {
        state.SkipWithError("no OpenGL window");
        return false;
    }
    return true;
}

int const c_width = 801; // the back buffer: client area plus one
int const c_height = 601;

std::vector<unsigned char> readFrame(bool cached)
{
    g_glState.cacheText = cached;
    drawScene(c_width, c_height);
    std::vector<unsigned char> pixels(std::size_t(800) * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    g_glState.cacheText = true;
    return pixels;
}

void frameScene(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        drawScene(c_width, c_height);
        glFinish();
    }
    // What the cache changes in the picture: pixels differing from the uncached
    // frame, and the largest difference of a colour channel.
    std::vector<unsigned char> const cached = readFrame(true);
    std::vector<unsigned char> const direct = readFrame(false);
    int differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < cached.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(cached[i + c]) - int(direct[i + c])));
        differing += d > 0 ? 1 : 0;
        largest = std::max(largest, d);
    }
    state.counters["pixels_changed_by_cache"] = differing;
    state.counters["largest_change"] = largest;
}

void frameUncached(benchmark::State& state)
{
    if (!ready(state))
        return;
    g_glState.cacheText = false;
    for (auto _ : state) {
        drawScene(c_width, c_height);
        glFinish();
    }
    g_glState.cacheText = true;
}

void frameNoGlyphs(benchmark::State& state)
{
    if (!ready(state))
        return;
    unsigned const filled = g_glState.font.filledBase;
    g_glState.font.filledBase = bench()->emptyLists;
    g_glState.cacheText = false;
    for (auto _ : state) {
        drawScene(c_width, c_height);
        glFinish();
    }
    g_glState.cacheText = true;
    g_glState.font.filledBase = filled;
}

void frameClear(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}

} // namespace

BENCHMARK(frameScene)->Name("frame/scene")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(frameUncached)->Name("frame/scene_uncached")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(frameNoGlyphs)->Name("frame/no_glyphs")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(frameClear)->Name("frame/clear")->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
