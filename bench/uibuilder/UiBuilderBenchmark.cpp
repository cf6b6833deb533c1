// Builds n buttons from a UI description (one VBox holding n Button elements) into a
// root shown in a headless window, beside expat reading the same description with
// handlers that only count. Building must stay linear: the counter "per_widget" (time
// per button) should be flat between 10,000 and 100,000 buttons, and so should the
// ratio to expat's time per element. The widgets are destroyed outside the timing
// (BM_DestroyButtons measures that on its own). BM_BuildButtons/n/1 gives every
// button a name, beside expat on the same named description (BM_ExpatButtons/n/1).
// BM_LayoutButtons times the layout pass alone over the built tree, BM_LayoutCode the
// same pass over buttons made in code; both should be flat from 10,000 to 100,000.
#include "widgets/HeadlessWindow.h"

#include <Tavo.h>

#include <benchmark/benchmark.h>
#include <expat.h>

#include <memory>
#include <string>

namespace {

// One VBox of n buttons; with `named`, each button has a name of its own
// (name="b0", "b1", ...), so that the builder's name map grows with the description.
std::string buttons(int n, bool named = false)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<VBox name=\"all\">\n";
    for (int i = 0; i < n; ++i) {
        if (named)
            xml += "  <Button name=\"b" + std::to_string(i) + "\" text=\"OK\"/>\n";
        else
            xml += "  <Button text=\"OK\"/>\n";
    }
    xml += "</VBox>\n";
    return xml;
}

void setPerWidget(benchmark::State& state)
{
    state.counters["per_widget"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Scene
{
    Scene() : window(root, 400, 300) {}
    Tavo::VBox root{nullptr};
    Tavo::HeadlessWindow window;
};

std::unique_ptr<Scene> build(std::string const& xml)
{
    auto scene = std::make_unique<Scene>();
    Tavo::UiBuilder builder(&scene->root);
    Tavo::XmlParser().parseXmlBuffer(xml.data(), int(xml.size()), builder);
    return scene;
}

// The second argument 1 gives every button a name: findWidget's table then holds n
// entries.
void BM_BuildButtons(benchmark::State& state)
{
    std::string const xml = buttons(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        std::unique_ptr<Scene> scene = build(xml);
        benchmark::DoNotOptimize(scene->root.children().size());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    setPerWidget(state);
}
BENCHMARK(BM_BuildButtons)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_DestroyButtons(benchmark::State& state)
{
    std::string const xml = buttons(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Scene> scene = build(xml);
        state.ResumeTiming();
        scene.reset();
    }
    setPerWidget(state);
}
BENCHMARK(BM_DestroyButtons)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One layout pass of the built tree alone (what the build ends with): the part of the
// build whose time per button follows the size of the tree in memory.
// The second argument 1 lays out the named description's tree.
void BM_LayoutButtons(benchmark::State& state)
{
    std::string const xml = buttons(int(state.range(0)), state.range(1) != 0);
    std::unique_ptr<Scene> scene = build(xml);
    for (auto _ : state)
        scene->root.updateLayout();
    setPerWidget(state);
}
BENCHMARK(BM_LayoutButtons)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// The same layout pass over buttons made in code: in a VBox under the root as the
// description has them, or (second argument 1) straight under the root.
void BM_LayoutCode(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>();
    {
        Tavo::DeferredLayout building;
        auto* all = new Tavo::VBox(&scene->root);
        for (int i = 0; i < state.range(0); ++i)
            new Tavo::Button(state.range(1) ? &scene->root : all, "OK");
    }
    for (auto _ : state)
        scene->root.updateLayout();
    setPerWidget(state);
}
BENCHMARK(BM_LayoutCode)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// The peer: expat on the same bytes, counting elements and attributes; the second
// argument 1 reads the named description.
void BM_ExpatButtons(benchmark::State& state)
{
    std::string const xml = buttons(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        long counts[2] = {0, 0};
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, counts);
        XML_SetElementHandler(
            parser,
            [](void* data, XML_Char const*, XML_Char const** attributes) {
                long* c = static_cast<long*>(data);
                ++c[0];
                for (; *attributes; attributes += 2)
                    ++c[1];
            },
            nullptr);
        if (XML_Parse(parser, xml.data(), int(xml.size()), 1) != XML_STATUS_OK)
            state.SkipWithError(XML_ErrorString(XML_GetErrorCode(parser)));
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts[0] + counts[1]);
    }
    setPerWidget(state);
}
BENCHMARK(BM_ExpatButtons)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
