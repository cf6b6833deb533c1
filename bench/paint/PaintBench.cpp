// Each painter operation beside a peer doing the same work on the same buffer:
// memset for opaque fills, pixman's OVER and linear gradient for blends and gradients,
// the plain per-pixel rule for ellipses, and an uncached caption for text.

#include "support/ReferencePainter.h"
#include "support/WorldText.h"

#include "foundation/Unicode.h"

#include <Tavo.h>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Times painter calls on an in-memory 32-bit canvas and, next to them, other ways to do the same
// job on a canvas of equal size. Canvas serves both sides: the painter reaches the pixels through
// targetBuffer, pixman through an image wrapped around the same memory. Canvases, pixel blocks and
// pixman images are made before the timing loop, while the Painter is built anew in each iteration
// and so counts as part of the painter's cost. The fill, block, gradient and ellipse pairs report
// pixels per second through setPixelsProcessed; the caption benchmarks report time alone, most of
// them through measureAndDraw.
struct Canvas : Tavo::PaintTargetInterface
{
    std::vector<std::uint32_t> pixels;
    Tavo::TargetBuffer buffer;

    // buffer takes its pointer from pixels, so pixels must stay declared before it and must not be
    // resized later. The stride is in bytes: a canvas 800 wide has 3200 per row.
    Canvas(int w, int h) : pixels(std::size_t(w) * std::size_t(h), 0xFF336699), buffer{pixels.data(), w * 4, w, h, 32}
    {
    }
    Tavo::TargetBuffer* targetBuffer() override { return &buffer; }
    float targetScale() override { return 1.0f; }

    // Wraps the canvas memory without copying it. The caller unrefs the image, which leaves the
    // pixels alone, and the canvas must outlive it. The const_cast is needed because pixman takes
    // a writable pointer even from this const method.
    pixman_image_t* pixman() const
    {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, buffer.width, buffer.height,
            const_cast<std::uint32_t*>(pixels.data()), buffer.stride);
    }
};

constexpr int fillWidth = 800;
constexpr int fillHeight = 600;

void setPixelsProcessed(benchmark::State& state, int w, int h)
{
    // iterations() is a 64-bit count and comes first, so the whole product is computed in 64 bits.
    // One 800 x 600 pass adds 480,000 items.
    state.SetItemsProcessed(state.iterations() * w * h);
}

// --- opaque fill -----------------------------------------------------------------------

void OpaqueFill_Painter(benchmark::State& state)
{
    Canvas canvas(fillWidth, fillHeight);
    for (auto _ : state) {
        Tavo::Painter painter(&canvas);
        painter.setBrush(0xFF202020);
        painter.drawRectangle(0, 0, fillWidth, fillHeight, false);
        // Makes the compiler treat the pixels as read here, so that it cannot drop or merge the
        // writes of successive iterations.
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state, fillWidth, fillHeight);
}
BENCHMARK(OpaqueFill_Painter);

void OpaqueFill_Memset(benchmark::State& state)
{
    Canvas canvas(fillWidth, fillHeight);
    for (auto _ : state) {
        // memset repeats one byte, so the peer's colour must have equal channels: 0x20 matches the
        // red, green and blue of the painter's 0xFF202020. A pass writes 1,920,000 bytes.
        std::memset(canvas.pixels.data(), 0x20, canvas.pixels.size() * 4);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state, fillWidth, fillHeight);
}
BENCHMARK(OpaqueFill_Memset);

// --- blended fill ----------------------------------------------------------------------

void BlendedFill_Painter(benchmark::State& state)
{
    Canvas canvas(fillWidth, fillHeight);
    for (auto _ : state) {
        Tavo::Painter painter(&canvas);
        // The painter's colour has straight alpha: full white at alpha 0x80. The pixman peer needs
        // the same colour premultiplied, where 0xFF * 0x80 / 0xFF gives 0x80 in every channel,
        // widened to 16 bits as 0x8080.
        painter.setBrush(0x80FFFFFF);
        painter.drawRectangle(0, 0, fillWidth, fillHeight, true);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state, fillWidth, fillHeight);
}
BENCHMARK(BlendedFill_Painter);

void BlendedFill_PixmanOver(benchmark::State& state)
{
    Canvas canvas(fillWidth, fillHeight);
    pixman_image_t* target = canvas.pixman();
    pixman_color_t const colour{0x8080, 0x8080, 0x8080, 0x8080}; // half white, premultiplied
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, target, 0, 0, 0, 0, 0, 0, fillWidth, fillHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(target);
    setPixelsProcessed(state, fillWidth, fillHeight);
}
BENCHMARK(BlendedFill_PixmanOver);

// --- pixel blocks ----------------------------------------------------------------------

constexpr int blockSize = 256;

std::vector<std::uint32_t> makeBlock()
{
    // Every alpha from 0 to 255, in no order, so neither side can skip whole runs.
    std::vector<std::uint32_t> block(blockSize * blockSize);
    // The fixed seed gives both block benchmarks the same pixels, in every run.
    std::mt19937 random(7);
    for (std::uint32_t& pixel : block) {
        std::uint32_t const alpha = random() & 0xFF;
        // Scaling by alpha keeps grey at or below alpha, as premultiplied pixels require. With
        // alpha 128 and a random 200, 200 * 128 / 255 is 100, and the pixel becomes 0x80646464.
        std::uint32_t const grey = (random() & 0xFF) * alpha / 255; // premultiplied for pixman
        pixel = alpha << 24 | grey << 16 | grey << 8 | grey;
    }
    return block;
}

void PixelBuffer_Painter(benchmark::State& state)
{
    Canvas canvas(blockSize, blockSize);
    std::vector<std::uint32_t> const block = makeBlock();
    for (auto _ : state) {
        // The temporary Painter is destroyed at the end of this statement, so both its set-up and
        // its end fall before the memory barrier.
        Tavo::Painter(&canvas).drawPixelBuffer(
            0, 0, reinterpret_cast<unsigned char const*>(block.data()), blockSize, blockSize, 4);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state, blockSize, blockSize);
}
BENCHMARK(PixelBuffer_Painter);

void PixelBuffer_PixmanOver(benchmark::State& state)
{
    Canvas canvas(blockSize, blockSize);
    // Not const, unlike in the painter's benchmark, because pixman takes a writable pointer. The
    // source image refers to this memory, so the block has to live until the unref.
    std::vector<std::uint32_t> block = makeBlock();
    pixman_image_t* target = canvas.pixman();
    pixman_image_t* source
        = pixman_image_create_bits(PIXMAN_a8r8g8b8, blockSize, blockSize, block.data(), blockSize * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0, blockSize, blockSize);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
    setPixelsProcessed(state, blockSize, blockSize);
}
BENCHMARK(PixelBuffer_PixmanOver);

// --- vertical gradient -----------------------------------------------------------------

void VerticalGradient_Painter(benchmark::State& state)
{
    Canvas canvas(fillWidth, fillHeight);
    Tavo::Gradient const gradient{
        Tavo::GT_VERTICAL, {{0xFFFFFFFF, 0.0f}, {0xFF8090A0, 1.0f}}, 0, 1, 0, 1, fillHeight - 1};
    for (auto _ : state) {
        Tavo::Painter(&canvas).drawGradient(0, 0, gradient, fillWidth, fillHeight);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state, fillWidth, fillHeight);
}
BENCHMARK(VerticalGradient_Painter);

void VerticalGradient_PixmanLinear(benchmark::State& state)
{
    Canvas canvas(fillWidth, fillHeight);
    pixman_image_t* target = canvas.pixman();
    pixman_point_fixed_t const top{pixman_int_to_fixed(0), pixman_int_to_fixed(0)};
    // Both points have x = 0, so the colour changes only from row to row. The end lies on the last
    // row, 599, as in the painter's gradient.
    pixman_point_fixed_t const bottom{pixman_int_to_fixed(0), pixman_int_to_fixed(fillHeight - 1)};
    // The painter's two colours in pixman's form: 16 bits a channel, alpha last. Each byte is
    // doubled, so 0x80, 0x90, 0xA0 become 0x8080, 0x9090, 0xA0A0.
    pixman_gradient_stop_t const stops[] = {
        {pixman_double_to_fixed(0.0), {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {pixman_double_to_fixed(1.0), {0x8080, 0x9090, 0xA0A0, 0xFFFF}},
    };
    pixman_image_t* gradient = pixman_image_create_linear_gradient(&top, &bottom, stops, 2);
    for (auto _ : state) {
        // SRC replaces the target without blending, which is enough because both stops are opaque.
        pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, target, 0, 0, 0, 0, 0, 0, fillWidth, fillHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(gradient);
    pixman_image_unref(target);
    setPixelsProcessed(state, fillWidth, fillHeight);
}
BENCHMARK(VerticalGradient_PixmanLinear);

// --- opaque ellipse --------------------------------------------------------------------

void OpaqueEllipse_Painter(benchmark::State& state)
{
    Canvas canvas(200, 200);
    for (auto _ : state) {
        Tavo::Painter painter(&canvas);
        painter.setBrush(0xFF3070D0);
        painter.drawEllipse(0, 0, 200, 200);
        benchmark::ClobberMemory();
    }
    // Counts the bounding box of 40,000 pixels, not just those inside the ellipse. The peer counts
    // the same way, so the two rates compare directly.
    setPixelsProcessed(state, 200, 200);
}
BENCHMARK(OpaqueEllipse_Painter);

void OpaqueEllipse_PlainRule(benchmark::State& state)
{
    Canvas canvas(200, 200);
    for (auto _ : state) {
        tavo_test::reference::ellipse(canvas.buffer, 0xFF3070D0, 0, 0, 200, 200);
        benchmark::ClobberMemory();
    }
    setPixelsProcessed(state, 200, 200);
}
BENCHMARK(OpaqueEllipse_PlainRule);

// --- a caption -------------------------------------------------------------------------

void Caption_MeasureAndDraw(benchmark::State& state)
{
    Canvas canvas(200, 30);
    Tavo::String const caption("Apply these settings"); // 20 characters
    for (auto _ : state) {
        Tavo::Painter painter(&canvas);
        painter.setFontFamily(Tavo::s_defaultFontFamily);
        painter.setFontSize(7);
        painter.setPen(0xFF000000);
        Tavo::TextExtents const extents = painter.textExtents(caption.c_str());
        // Half of the space left over goes before the text: a caption 120 wide on this canvas of
        // 200 starts at x = 40.
        painter.drawText((200 - extents.width) / 2, (30 - extents.height) / 2, caption);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Caption_MeasureAndDraw);

// Measures and draws the captions in turn, centred on a canvas `width` wide.
void measureAndDraw(benchmark::State& state, std::vector<Tavo::String> const& captions, int width)
{
    Canvas canvas(width, 30);
    std::size_t next = 0;
    for (auto _ : state) {
        // Goes round the captions, one per iteration. The list must not be empty, as the index is
        // taken modulo its size; with a single caption every iteration draws the same text.
        Tavo::String const& caption = captions[next++ % captions.size()];
        Tavo::Painter painter(&canvas);
        painter.setFontFamily(Tavo::s_defaultFontFamily);
        painter.setFontSize(7);
        painter.setPen(0xFF000000);
        Tavo::TextExtents const extents = painter.textExtents(caption.c_str());
        painter.drawText((width - extents.width) / 2, (30 - extents.height) / 2, caption);
        benchmark::ClobberMemory();
    }
}

// The peer: the same work when every caption is new to the shaping cache, so each
// one is shaped (once, for measuring and drawing together).
void Caption_MeasureAndDrawNewText(benchmark::State& state)
{
    std::vector<Tavo::String> captions;
    // The number makes the texts distinct. They come round again after 64 iterations, so this
    // measures new text only if the shaping cache has let go of a caption by then.
    for (int i = 0; i < 64; ++i)
        captions.emplace_back("Apply these sett%03d", i);
    measureAndDraw(state, captions, 200);
}
BENCHMARK(Caption_MeasureAndDrawNewText);

// --- a caption in many scripts ---------------------------------------------------------
// The mixed-script samples (fallback faces, right-to-left runs, colour emoji) beside a
// Latin caption of as many user-perceived characters, both measured and drawn.

Tavo::String latinCaptionLike(Tavo::String const& mixed)
{
    std::size_t characters = 0;
    // Counts grapheme clusters rather than bytes or code points, so an emoji built from several
    // code points adds one character. The loop ends because each boundary lies beyond the last.
    for (std::size_t pos = 0; pos < mixed.size(); ++characters)
        pos = Tavo::unicode::nextGraphemeBoundary(mixed.data(), mixed.size(), pos);
    Tavo::String latin;
    char const* const words = "Apply these settings to every window of the application ";
    // The sentence has 56 characters and starts over when used up: character 56 is the 'A' again.
    // Its trailing space keeps the words apart at the join.
    for (std::size_t i = 0; i < characters; ++i)
        latin += words[i % std::strlen(words)];
    return latin;
}

// Each pair: the same caption again (shaped once, then cached) ...
void WorldCaption_Latin(benchmark::State& state)
{
    measureAndDraw(state, {latinCaptionLike(test::worldSampleLine())}, 600);
}
BENCHMARK(WorldCaption_Latin);

void WorldCaption_Mixed(benchmark::State& state)
{
    measureAndDraw(state, {test::worldSampleLine()}, 600);
}
BENCHMARK(WorldCaption_Mixed);

// ... and a caption new to the shaping cache each time.
std::vector<Tavo::String> numbered(Tavo::String const& caption)
{
    std::vector<Tavo::String> captions;
    // The suffixes run from 100 to 163, three digits each, so every caption is distinct and grows
    // by the same number of characters, in the Latin and the mixed set alike.
    for (int i = 0; i < 64; ++i)
        captions.push_back(caption + Tavo::String(std::to_string(100 + i)));
    return captions;
}

void WorldCaption_LatinNewText(benchmark::State& state)
{
    measureAndDraw(state, numbered(latinCaptionLike(test::worldSampleLine())), 600);
}
BENCHMARK(WorldCaption_LatinNewText);

void WorldCaption_MixedNewText(benchmark::State& state)
{
    measureAndDraw(state, numbered(test::worldSampleLine()), 600);
}
BENCHMARK(WorldCaption_MixedNewText);

} // namespace

BENCHMARK_MAIN();
