// Every file of the generated corpus decodes to the same pixels as libpng gives, as
// RGBA and as raw samples.
#include "PngTestSupport.h"

#include <paint/PngDecoder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using PngTest::Bytes;

namespace {

// Sorting fixes the order, since directory_iterator gives entries in an unspecified one.
// Subdirectories are not searched, and a missing directory throws.
std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    for (auto const& entry : std::filesystem::directory_iterator(TAVO_PNG_CORPUS))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The first differing byte, for a readable failure.
testing::AssertionResult sameBytes(Bytes const& expected, std::vector<unsigned char> const& actual)
{
    // The size check has to come first: the three-iterator std::mismatch below assumes that actual
    // is at least as long as expected.
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
    auto const [at, ignored] = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (at != expected.end())
        return testing::AssertionFailure() << "byte " << (at - expected.begin()) << " is " << int(actual[at - expected.begin()])
                                           << ", expected " << int(*at);
    return testing::AssertionSuccess();
}

class PngCorpus : public testing::TestWithParam<std::string>
{
};

TEST_P(PngCorpus, DecodesLikeLibpng)
{
    Bytes const file = PngTest::readFile(GetParam());
    ASSERT_FALSE(file.empty());

    // libpng decodes first, so a file that it rejects stops the test here instead of counting
    // against decodePng.
    PngTest::Decoded const rgba = PngTest::libpngRgba(file);
    ASSERT_TRUE(rgba.ok) << rgba.error;
    std::vector<unsigned char> out;
    std::uint32_t width = 0, height = 0;
    ASSERT_EQ(Tavo::decodePng(out, width, height, file.data(), file.size(), true), 0);
    EXPECT_EQ(width, rgba.width);
    EXPECT_EQ(height, rgba.height);
    EXPECT_TRUE(sameBytes(rgba.pixels, out));

    PngTest::Decoded const raw = PngTest::libpngRaw(file);
    ASSERT_TRUE(raw.ok) << raw.error;
    // out still holds the RGBA pixels at this point, so the comparison also checks that a second
    // decode replaces old contents.
    ASSERT_EQ(Tavo::decodePng(out, width, height, file.data(), file.size(), false), 0);
    EXPECT_TRUE(sameBytes(raw.pixels, out));
}

INSTANTIATE_TEST_SUITE_P(Generated, PngCorpus, testing::ValuesIn(corpusFiles()),
                         [](testing::TestParamInfo<std::string> const& info) {
                             // GoogleTest wants names that are unique and made of letters, digits
                             // or underscores, so the stems of the corpus files have to be that
                             // too.
                             return std::filesystem::path(info.param).stem().string();
                         });

// Only the number of files is checked: 15 x 2 x 5 = 150, so at least 151 must exist.
TEST(PngCorpusScript, CoversEveryCombination)
{
    // 15 colour type and depth pairs x 2 interlace methods x 5 sizes, plus the special files.
    EXPECT_GT(corpusFiles().size(), 15u * 2 * 5);
}

} // namespace
