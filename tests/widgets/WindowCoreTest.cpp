// The portable window core over a recording backend: what it asks of a window system
// (sizes, limits, presented rectangles) and what the widget tree receives, whatever
// the platform.
#include "platform/WindowBackend.h"
#include "support/ResidentMemory.h"
#include "widgets/HeadlessWindow.h"
#include "widgets/SizeOptions.h"
#include "widgets/Widget.h"
#include "widgets/WindowCore.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

using namespace Tavo;

namespace {

struct Record
{
    std::vector<std::pair<int, int>> clientSizes;
    std::vector<Rectangle> presented;
    WindowLimits limits;
    bool shown = false;
    bool destroyed = false;
    int allocations = 0;
};

class RecordingSurface final : public NativeSurface
{
public:
    explicit RecordingSurface(Record& record) : m_record(record) {}
    std::uint32_t* allocateBuffer(BackBufferLayout const& layout) override
    {
        ++m_record.allocations;
        return m_buffer.allocate(layout) ? m_buffer.target().pixels : nullptr;
    }
    void releaseBuffer() override { m_buffer = BackBuffer(); }
    void setTitle(char const*) override {}
    void setLimits(WindowLimits const& limits) override { m_record.limits = limits; }
    void setClientSize(int width, int height) override { m_record.clientSizes.emplace_back(width, height); }
    void show() override { m_record.shown = true; }
    void present(Rectangle const& rect) override { m_record.presented.push_back(rect); }
    void destroy() override { m_record.destroyed = true; }

private:
    Record& m_record;
    BackBuffer m_buffer;
};

class RecordingBackend final : public WindowBackend
{
public:
    explicit RecordingBackend(float scale = 1.0f) : m_scale(scale) {}
    std::unique_ptr<NativeSurface> create(WindowCore&, SurfaceRequest const& request) override
    {
        requests.push_back(request);
        return std::make_unique<RecordingSurface>(record);
    }
    float scale() const override { return m_scale; }
    void pollEvents() override
    {
        ++polls;
        if (onPoll)
            onPoll();
    }
    void waitForEvents(std::optional<std::chrono::steady_clock::time_point>) override { ++waits; }

    Record record;
    std::vector<SurfaceRequest> requests;
    std::function<void()> onPoll;
    int polls = 0;
    int waits = 0;

private:
    float m_scale;
};

class Probe : public Widget
{
public:
    Probe() : Widget(nullptr, "probe", LayoutHorizontal, 0, 0, 10, 10) {}
    void mouseEvent(MouseEvent& e) override { mice.push_back(e); }
    void paintEvent(PaintEvent& e) override { paints.push_back(e.rect); }
    void sizeEvent(SizeEvent& e) override { sizes.push_back(e); }
    void sizeOptions(SizeOptions& options) override
    {
        Widget::sizeOptions(options);
        options.minWidth = 20;
        options.minHeight = 10;
        options.maxWidth = maxWidth;
    }
    std::vector<MouseEvent> mice;
    std::vector<Rectangle> paints;
    std::vector<SizeEvent> sizes;
    int maxWidth = c_noSizeLimit;
};

} // namespace

// Every native window is 1 to 32767 device pixels each way, on every backend.
TEST(WindowCore, TheClientSizeRuleHoldsForTheFirstSizeAndForRequests)
{
    RecordingBackend backend;
    Probe probe;
    WindowCore core(probe, 1.0f);
    ASSERT_TRUE(core.open(backend, 100000, 0));
    ASSERT_EQ(backend.requests.size(), 1u);
    EXPECT_EQ(backend.requests[0].width, 32767);
    EXPECT_EQ(backend.requests[0].height, 1);
    EXPECT_TRUE(backend.record.shown);
    ASSERT_EQ(probe.sizes.size(), 1u);
    EXPECT_EQ(probe.sizes[0].newWidth, 32768);
    EXPECT_EQ(probe.sizes[0].newHeight, 2);

    probe.setNewSize(-5, INT_MAX);
    ASSERT_EQ(backend.record.clientSizes.size(), 1u);
    EXPECT_EQ(backend.record.clientSizes[0], std::make_pair(1, 32767));
    EXPECT_EQ(core.deviceWidth(), 1);
    EXPECT_EQ(core.deviceHeight(), 32767);
}

// Sizes round down at a scale that is not whole: the buffer holds the logical size
// asked for.
TEST(WindowCore, AFractionalScaleRoundsSizesDown)
{
    RecordingBackend backend(1.5f);
    Probe probe;
    WindowCore core(probe, backend.scale());
    ASSERT_TRUE(core.open(backend, 101, 67));
    EXPECT_EQ(backend.requests[0].width, 151);
    EXPECT_EQ(backend.requests[0].height, 100);
    EXPECT_EQ(probe.width(), 101);
}

// The size options become the window system's limits, in device pixels, with none
// where the options have none.
TEST(WindowCore, SizeOptionsBecomeTheLimits)
{
    RecordingBackend backend(2.0f);
    Probe probe;
    probe.maxWidth = 300;
    WindowCore core(probe, backend.scale());
    ASSERT_TRUE(core.open(backend, 100, 50));
    EXPECT_EQ(backend.record.limits.minWidth, 40);
    EXPECT_EQ(backend.record.limits.minHeight, 20);
    EXPECT_EQ(backend.record.limits.maxWidth, 600);
    EXPECT_EQ(backend.record.limits.maxHeight, 0);
}

// Repaint requests outside the client area are cut to it: the paint event covers the
// union of what was asked inside, and the whole frame is presented.
TEST(WindowCore, TheDirtyUnionIsCutToTheClientArea)
{
    RecordingBackend backend;
    Probe probe;
    WindowCore core(probe, 1.0f);
    ASSERT_TRUE(core.open(backend, 100, 50));
    core.frame(); // the first frame, after the resize
    probe.paints.clear();
    backend.record.presented.clear();

    Rectangle outside{90, 40, 500, 500};
    probe.update(outside);
    Rectangle inside{10, 10, 5, 5};
    probe.update(inside);
    core.frame();
    ASSERT_EQ(probe.paints.size(), 1u);
    EXPECT_EQ(probe.paints[0].x, 10);
    EXPECT_EQ(probe.paints[0].y, 10);
    EXPECT_EQ(probe.paints[0].width, 90);
    EXPECT_EQ(probe.paints[0].height, 40);
    ASSERT_EQ(backend.record.presented.size(), 1u);
    EXPECT_EQ(backend.record.presented[0].width, 101);
    EXPECT_EQ(backend.record.presented[0].height, 51);
    // Nothing dirty, no frame.
    core.frame();
    EXPECT_EQ(probe.paints.size(), 1u);
}

// The pointer record carries the previous position and buttons; a report that changes
// nothing sends nothing.
TEST(WindowCore, PointerRecordsCarryTheOldStateAndRepeatsAreDropped)
{
    RecordingBackend backend;
    Probe probe;
    WindowCore core(probe, 1.0f);
    ASSERT_TRUE(core.open(backend, 100, 50));
    core.pointer(10, 20, 0);
    core.pointer(10, 20, 0);
    core.pointer(10, 20, LeftButton);
    core.pointer(30, 20, LeftButton);
    core.pointer(30, 20, 0);
    ASSERT_EQ(probe.mice.size(), 4u);
    EXPECT_EQ(probe.mice[1].oldButtons, 0);
    EXPECT_EQ(probe.mice[1].buttons, LeftButton);
    EXPECT_EQ(probe.mice[2].oldX, 10);
    EXPECT_EQ(probe.mice[2].x, 30);
    EXPECT_EQ(probe.mice[3].oldButtons, LeftButton);
    EXPECT_EQ(probe.mice[3].buttons, 0);
}

// A resize within the layout's power-of-two stride and rows keeps the buffer; one past
// them makes a new one.
TEST(WindowCore, ResizesWithinTheLayoutKeepTheBuffer)
{
    RecordingBackend backend;
    Probe probe;
    WindowCore core(probe, 1.0f);
    ASSERT_TRUE(core.open(backend, 100, 50)); // 101 x 51: 128 columns, 64 rows
    std::uint32_t const* const pixels = core.buffer().pixels;
    EXPECT_EQ(backend.record.allocations, 1);
    for (int width = 101; width < 127; ++width)
        probe.setNewSize(width, 40);
    EXPECT_EQ(backend.record.allocations, 1);
    EXPECT_EQ(core.buffer().pixels, pixels);
    EXPECT_EQ(probe.width(), 127);
    EXPECT_EQ(probe.height(), 41);
    EXPECT_EQ(probe.sizes.back().newWidth, 127);

    probe.setNewSize(127, 40); // 128 columns still
    EXPECT_EQ(backend.record.allocations, 1);
    probe.setNewSize(128, 40); // 129: 256 columns
    EXPECT_EQ(backend.record.allocations, 2);
    EXPECT_EQ(core.layout().stride, 256 * 4);
}

// The window list: the first widget shown is the main window until its window
// closes; the normal loop runs until no window is open.
TEST(WindowSystem, TheMainWindowAndTheNormalLoop)
{
    RecordingBackend backend;
    WindowSystem system(backend);
    Probe first, second;
    first.setNewSize(100, 50);
    second.setNewSize(60, 40);
    ASSERT_EQ(system.openWindows().size(), 2u);
    EXPECT_EQ(system.mainWindow(), &first);
    EXPECT_EQ(first.host(), system.openWindows()[0]);

    int passes = 0;
    backend.onPoll = [&] {
        // The user closes one window per pass.
        if (++passes <= 2)
            system.openWindows().front()->close();
    };
    system.normalLoop();
    EXPECT_FALSE(system.hasOpenWindows());
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(system.mainWindow(), nullptr);
    EXPECT_EQ(first.host(), nullptr);
    EXPECT_TRUE(backend.record.destroyed);
}

// A thousand resizes, each painted, leave the process no larger.
TEST(HeadlessWindow, MemoryStaysFlatOverAThousandResizes)
{
    if (!test::residentBytesTellLeaks())
        GTEST_SKIP() << "freed memory stays in the sanitizer's quarantine";
    Probe probe;
    HeadlessWindow window(probe, 300, 200);
    long long const growth = test::growthOverAThousandSteps([&](int n) {
        auto const [width, height] = test::resizeStep(n);
        window.resize(width, height);
        window.paint();
    });
    ASSERT_GE(growth, 0) << "the process's memory cannot be read";
    EXPECT_LT(growth, test::c_flatGrowth) << "grew by " << growth / 1000 << " bytes per resize";
    EXPECT_EQ(probe.sizes.size(), 1201u);
}
