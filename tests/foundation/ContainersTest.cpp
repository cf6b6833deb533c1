#include <Tavo.h>

#include <gtest/gtest.h>

TEST(Dictionary, LookupAddsMissingKeysWithNull)
{
    Tavo::Dictionary<int*> values;
    int five = 5;
    values["foo"] = &five;
    EXPECT_EQ(values["foo"], &five);
    EXPECT_EQ(values["bar"], nullptr);
    EXPECT_EQ(values.size(), 2u); // the look-up of "bar" added it
    EXPECT_EQ(values["fo"], nullptr); // a prefix is another key
    EXPECT_EQ(values["foo"], &five);
    EXPECT_EQ(values.size(), 3u);
}

TEST(Dictionary, KeysAreBytes)
{
    Tavo::Dictionary<int> counts;
    counts[Tavo::String(std::string("a\0b", 3))] = 1;  // not a C string: the key keeps its zero
    counts[Tavo::String("a")] = 2;
    EXPECT_EQ(counts[Tavo::String(std::string("a\0b", 3))], 1);
    EXPECT_EQ(counts["a"], 2);
}
