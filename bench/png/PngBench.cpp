// Decoding 1920 x 1080 images to 8-bit RGBA: a photograph-like RGB image and a
// screenshot-like RGBA image, each encoded once by libpng with its default filter
// choice and compression level, then decoded by decodePng, libpng and libspng.
// Besides the time, each decoder's peak heap memory during one decode is reported
// against the size of its output (counter peak_per_output): operator new is counted,
// and libpng's own allocations go through the same count (libspng's are not, so it has
// no such figure).
#include <paint/PngDecoder.h>

#include <support/PeakMemory.h>

#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Both generators, encode and the throughput figure share this size. Decoded to RGBA, an image
// takes 1920 * 1080 * 4 = 8,294,400 bytes.
constexpr int c_width = 1920;
constexpr int c_height = 1080;

// Smooth light and colour with a little sensor noise.
Bytes photoPixels()
{
    Bytes rgb(std::size_t(c_width) * c_height * 3);
    // A fixed seed keeps the noise, and with it the encoded file, the same from run to run.
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0.0f, 2.5f);
    for (int y = 0; y < c_height; ++y) {
        for (int x = 0; x < c_width; ++x) {
            float const u = x / float(c_width), v = y / float(c_height);
            // Stays between 0.20 and 0.90, as the product of sine and cosine lies between -1 and
            // 1.
            float const light = 0.55f + 0.35f * std::sin(u * 5.1f + v * 2.3f) * std::cos(v * 4.7f - u * 1.3f);
            float const base[3] = {190 * light + 40 * std::sin(u * 17 + v * 3), 150 * light + 30 * std::cos(v * 11),
                                   110 * light + 50 * std::sin((u + v) * 7)};
            for (int c = 0; c < 3; ++c) {
                // Each channel draws its own noise, so neighbouring bytes seldom repeat and the
                // compressor finds few long runs.
                float const value = base[c] + noise(random);
                // The clamp is needed before the cast, because converting a float outside the
                // byte's range is undefined. Blue can fall to about 110 * 0.20 - 50 = -28 even
                // before the noise.
                rgb[(std::size_t(y) * c_width + x) * 3 + c] = (unsigned char)std::fmin(255.0f, std::fmax(0.0f, value));
            }
        }
    }
    return rgb;
}

// Flat panels, borders, rows of glyph-like marks, a gradient title bar, translucent
// shadows and a transparent margin.
Bytes screenshotPixels()
{
    Bytes rgba(std::size_t(c_width) * c_height * 4);
    std::mt19937 random(2);
    // Takes 0xAARRGGBB and stores the bytes in PNG order, red, green, blue, alpha: 0x40000000
    // becomes 0, 0, 0, 64. It does not check x and y, so callers must stay inside the image.
    auto put = [&](int x, int y, unsigned colour) {
        unsigned char* p = &rgba[(std::size_t(y) * c_width + x) * 4];
        p[0] = (unsigned char)(colour >> 16);
        p[1] = (unsigned char)(colour >> 8);
        p[2] = (unsigned char)colour;
        p[3] = (unsigned char)(colour >> 24);
    };
    for (int y = 0; y < c_height; ++y) {
        for (int x = 0; x < c_width; ++x) {
            unsigned colour = 0xFFF0F0F0;
            // The first case that matches wins, so the order matters: (10, 30) is in the
            // transparent margin although y < 60 would make it title bar. In the bar, red and
            // green grow with x; at x = 960 the colour is 0xFF5A6EA0.
            if (x < 16 || y < 16 || x >= c_width - 16 || y >= c_height - 16)
                colour = 0x00000000;
            else if (y < 60)
                colour = 0xFF000000 | unsigned(40 + x * 100 / c_width) << 16 | unsigned(70 + x * 80 / c_width) << 8 | 160;
            else if (x < 300)
                colour = 0xFFE4E4E8;
            else if (x % 400 < 3 || y % 240 < 2)
                colour = 0xFFA0A0A8;
            else if ((x % 400) > 380 && (y % 240) > 20)
                colour = 0x40000000; // shadow
            put(x, y, colour);
        }
    }
    // Text: lines of small glyphs made of random strokes, the same glyph shapes repeating.
    unsigned char glyphs[64][9][7];
    // About a third of the dots are full, a sixth half-tone (a quarter of the remaining two
    // thirds) and half empty. The second number is drawn only when the first test fails.
    for (auto& glyph : glyphs)
        for (auto& row : glyph)
            for (auto& dot : row)
                dot = (unsigned char)(random() % 3 == 0 ? 255 : random() % 4 == 0 ? 128 : 0);
    // Lines start every 16 rows from 80 to 1040, so the 9 glyph rows stay above the bottom margin.
    // Every third line begins in the left panel, at x = 24.
    for (int line = 80; line + 9 < c_height - 16; line += 16) {
        int const start = line % 3 == 0 ? 24 : 320;
        int const end = start + 200 + int(random() % 1300);
        // Seven columns of glyph and one of gap make the step of 8. The limit keeps the last glyph
        // out of the right margin, even if the line lengths above are raised.
        for (int x = start; x + 7 < std::min(end, c_width - 16); x += 8) {
            if (random() % 7 == 0)
                continue; // a space
            auto const& glyph = glyphs[random() % 64];
            for (int gy = 0; gy < 9; ++gy)
                for (int gx = 0; gx < 7; ++gx)
                    if (glyph[gy][gx])
                        put(x + gx, line + gy, glyph[gy][gx] == 255 ? 0xFF202020 : 0xFF909090);
        }
    }
    return rgba;
}

// libpng hands over the file in pieces; the io pointer is the vector that encode registered, and
// each piece is appended to it.
void writeData(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but the function must exist: given a null one, libpng uses its
// default, which treats the io pointer as a FILE*.
void flushData(png_structp) {}

Bytes encode(Bytes const& pixels, int colourType)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, writeData, flushData);
    png_set_IHDR(png, info, c_width, c_height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Derived from the buffer, 5760 bytes per row for RGB and 7680 for RGBA, so colourType has to
    // match the layout of pixels.
    std::size_t const stride = pixels.size() / c_height;
    for (int y = 0; y < c_height; ++y)
        png_write_row(png, pixels.data() + y * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

Bytes const& photoFile()
{
    // Encoded on the first call and then kept. decodeBenchmark asks for the file before its loop,
    // which leaves the encoding out of the timing.
    static Bytes const file = encode(photoPixels(), PNG_COLOR_TYPE_RGB);
    return file;
}

Bytes const& screenshotFile()
{
    static Bytes const file = encode(screenshotPixels(), PNG_COLOR_TYPE_RGB_ALPHA);
    return file;
}

// --- The decoders -----------------------------------------------------------------------

bool decodeTavo(Bytes const& file, Bytes& rgba)
{
    std::uint32_t width, height;
    return Tavo::decodePng(rgba, width, height, file.data(), file.size(), true) == 0;
}

// Read cursor over a file in memory. position is the next unread byte and never passes the file's
// size.
struct MemoryReader
{
    Bytes const* file;
    std::size_t position;
};

void readData(png_structp png, png_bytep target, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing with the bytes left cannot wrap, as position is at most the size. png_error does
    // not return: it jumps back to the setjmp in decodeLibpng, so the copy is skipped.
    if (reader->file->size() - reader->position < length)
        png_error(png, "read past the end");
    std::memcpy(target, reader->file->data() + reader->position, length);
    reader->position += length;
}

// Goes together with countedFree: memory from one must be released by the other, so both are given
// to libpng at once.
png_voidp countedMalloc(png_structp, png_alloc_size_t size)
{
    return tavo_test::PeakMemory::allocate(size);
}

void countedFree(png_structp, png_voidp memory)
{
    tavo_test::PeakMemory::release(memory);
}

bool decodeLibpng(Bytes const& file, Bytes& rgba)
{
    MemoryReader reader{&file, 0};
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr,
                                               countedMalloc, countedFree);
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so an error jump does not pass over its construction. It has room for
    // c_height rows, which is the height encode gives its files; the loop below goes by the height
    // in the file.
    std::vector<png_bytep> rows(c_height);
    // Returns zero at first and nonzero after a libpng error, which then frees both structs and
    // reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readData);
    png_read_info(png, info);
    // These four calls bring other PNG layouts to 8-bit RGBA. For the files here only the added
    // alpha matters: it turns the photograph's three channels into four, while the screenshot
    // already has its own.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Has to follow the transformations and precede png_get_rowbytes, which then gives the
    // converted row: 7680 bytes for the photograph instead of 5760.
    png_read_update_info(png, info);
    std::size_t const height = png_get_image_height(png, info);
    std::size_t const rowBytes = png_get_rowbytes(png, info);
    // Resized before the row pointers are taken, since resizing may move the storage.
    rgba.resize(rowBytes * height);
    for (std::size_t y = 0; y < height; ++y)
        rows[y] = rgba.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool decodeSpng(Bytes const& file, Bytes& rgba)
{
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, file.data(), file.size());
    std::size_t size = 0;
    bool ok = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        rgba.resize(size);
        // Runs only when the size query succeeded and rgba has exactly that many bytes. The flag
        // applies transparency from a tRNS chunk, as png_set_expand does on the libpng side.
        ok = spng_decode_image(context, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    }
    spng_ctx_free(context);
    return ok;
}

// Decoder and file are template arguments, so each pairing becomes a function of its own that can
// be registered under its own name.
template <bool (*Decode)(Bytes const&, Bytes&), Bytes const& (*File)()>
void decodeBenchmark(benchmark::State& state)
{
    Bytes const& file = File();
    for (auto _ : state) {
        Bytes rgba; // each decoder allocates its output, as a caller would
        if (!Decode(file, rgba))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(rgba.data());
    }
    // Counts decoded RGBA bytes, not file bytes, so the rates of both images share one scale.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * c_width * c_height * 4);
    state.counters["file_bytes"] = double(file.size());
    // One more decode, outside the timing, for the most memory held at once.
    Bytes rgba;
    // Starts while rgba is still empty, so the output itself is counted. A ratio near 1 means
    // little beyond the output; 2 means as much again in working memory.
    tavo_test::PeakMemory::start();
    bool const decoded = Decode(file, rgba);
    std::size_t const peak = tavo_test::PeakMemory::stop();
    // libspng allocates through malloc, which is not counted: no figure for it.
    if (decoded && Decode != decodeSpng)
        state.counters["peak_per_output"] = double(peak) / double(rgba.size());
}

BENCHMARK(decodeBenchmark<decodeTavo, photoFile>)->Name("Photo/Tavo")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBenchmark<decodeLibpng, photoFile>)->Name("Photo/libpng")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBenchmark<decodeSpng, photoFile>)->Name("Photo/libspng")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBenchmark<decodeTavo, screenshotFile>)->Name("Screenshot/Tavo")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBenchmark<decodeLibpng, screenshotFile>)->Name("Screenshot/libpng")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBenchmark<decodeSpng, screenshotFile>)->Name("Screenshot/libspng")->Unit(benchmark::kMillisecond);

// The three decoders must agree before their times mean anything.
void sameResult(benchmark::State& state)
{
    for (auto _ : state) {
        for (Bytes const& (*file)() : {photoFile, screenshotFile}) {
            Bytes a, b, c;
            // A failed decode ends the test before any comparison, and two comparisons are enough
            // to show that all three results are equal.
            if (!decodeTavo(file(), a) || !decodeLibpng(file(), b) || !decodeSpng(file(), c) || a != b || b != c)
                state.SkipWithError("the decoders disagree");
        }
    }
}
// One iteration is enough, as this entry checks the pixels and its time is of no interest.
BENCHMARK(sameResult)->Name("Check/SamePixels")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
