#pragma once
// PixelCanvas: a paint target for tests. It owns its pixels, surrounds the visible
// view with guard words (padding at the end of every row, whole rows above and
// below) so that a write outside the view is caught, and reports differences between
// canvases as readable text.
//
//     PixelCanvas canvas(8, 8, 0xFF000000);
//     Tavo::Painter(&canvas).drawLine(0, 0, 4, 0);
//     EXPECT_EQ(canvas.changedPixels(0xFF000000), (Points{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
//     EXPECT_TRUE(canvas.guardsIntact());

#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tavo_test {

using Point = std::pair<int, int>; // (x, y)
using Points = std::vector<Point>;

class PixelCanvas : public Tavo::PaintTargetInterface
{
public:
    static constexpr std::uint32_t guardWord = 0xDEADBEEF;
    static constexpr int guardColumns = 5;
    static constexpr int guardRows = 2;

    PixelCanvas(int width, int height, std::uint32_t background = 0, float scale = 1.0f)
        : m_width(width), m_height(height), m_scale(scale), m_rowWords(width + guardColumns),
          m_storage(static_cast<std::size_t>(m_rowWords) * static_cast<std::size_t>(height + 2 * guardRows), guardWord)
    {
        m_buffer.pixels = m_storage.data() + guardRows * m_rowWords;
        m_buffer.stride = m_rowWords * 4;
        m_buffer.width = width;
        m_buffer.height = height;
        m_buffer.bitsPerPixel = 32;
        fill(background);
    }

    Tavo::TargetBuffer* targetBuffer() override { return &m_buffer; }
    float targetScale() override { return m_scale; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint32_t at(int x, int y) const { return m_buffer.at(x, y); }
    void set(int x, int y, std::uint32_t colour) { m_buffer.at(x, y) = colour; }
    Tavo::TargetBuffer const& buffer() const { return m_buffer; }

    void fill(std::uint32_t colour)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                set(x, y, colour);
    }

    // True when no word outside the view was written.
    bool guardsIntact() const
    {
        for (int row = 0; row < m_height + 2 * guardRows; ++row) {
            bool const inView = row >= guardRows && row < guardRows + m_height;
            for (int column = inView ? m_width : 0; column < m_rowWords; ++column) {
                if (m_storage[static_cast<std::size_t>(row * m_rowWords + column)] != guardWord)
                    return false;
            }
        }
        return true;
    }

    // Every pixel that differs from `background`, row by row.
    Points changedPixels(std::uint32_t background) const
    {
        Points changed;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (at(x, y) != background)
                    changed.emplace_back(x, y);
        return changed;
    }

    // The bounding box of changed pixels as {left, top, right, bottom} (inclusive), or
    // {-1, -1, -1, -1} if nothing changed.
    std::vector<int> changedBox(std::uint32_t background) const
    {
        std::vector<int> box{-1, -1, -1, -1};
        for (Point const& p : changedPixels(background)) {
            if (box[0] < 0) {
                box = {p.first, p.second, p.first, p.second};
                continue;
            }
            box[0] = std::min(box[0], p.first);
            box[1] = std::min(box[1], p.second);
            box[2] = std::max(box[2], p.first);
            box[3] = std::max(box[3], p.second);
        }
        return box;
    }

private:
    int m_width;
    int m_height;
    float m_scale;
    int m_rowWords;
    std::vector<std::uint32_t> m_storage;
    Tavo::TargetBuffer m_buffer{};
};

inline std::string hexColour(std::uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", colour);
    return text;
}

// Succeeds when both canvases hold the same view pixels; otherwise names the first
// few differing pixels and how many there are.
inline ::testing::AssertionResult samePixels(PixelCanvas const& actual, PixelCanvas const& expected)
{
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return ::testing::AssertionFailure() << "canvas sizes differ";
    int differing = 0;
    std::string report;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.at(x, y) == expected.at(x, y))
                continue;
            if (++differing <= 5)
                report += " (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + hexColour(actual.at(x, y))
                    + " instead of " + hexColour(expected.at(x, y)) + ";";
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ:" << report;
}

} // namespace tavo_test
