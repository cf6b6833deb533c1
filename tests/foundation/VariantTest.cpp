/*
 * Checks Tavo::Variant, a value that carries its type with it: the type's name, the conversion to
 * text, typed reading, copying and the cached text. Conversion happens on the way to text, while
 * value<T>() gives back what was stored or a default T. The name table is tested in both
 * directions, including names and type numbers it does not hold.
 */
#include <Tavo.h>

#include <gtest/gtest.h>

using Tavo::String;
using Tavo::Variant;
using Tavo::VariantType;

TEST(Variant, NamesAndTexts)
{
    struct Case
    {
        Variant value;
        char const* typeName;
        char const* text;
    };
    // Gives the pointer check below a real, non-null address. It differs from run to run, so the
    // expected text is formatted there and cannot stand in the table.
    static int anchor;
    // The 8-bit integers convert as characters, so int8_t 65 gives "A" and not "65".
    // Floating-point values keep six significant digits, as with %g: 1234567.0 becomes
    // 1.23457e+06. 9223372036854775808 is 2^63, one more than int64_t can hold, so it would come
    // out negative if formatted as signed. Text with percent signs must pass through without being
    // taken for a format.
    Case const cases[] = {
        {Variant(true), "boolean_t", "true"},
        {Variant(false), "boolean_t", "false"},
        {Variant('a'), "char", "a"},
        {Variant(L'a'), "wchar_t", "a"},
        {Variant(wchar_t(0xE9)), "wchar_t", "\xC3\xA9"},
        {Variant(std::int8_t(65)), "int8_t", "A"},
        {Variant(std::uint8_t('z')), "uint8_t", "z"},
        {Variant(std::int16_t(-32768)), "int16_t", "-32768"},
        {Variant(-12345), "int32_t", "-12345"},
        {Variant(std::int64_t(-9223372036854775807ll - 1)), "int64_t", "-9223372036854775808"},
        {Variant(std::uint16_t(65535)), "uint16_t", "65535"},
        {Variant(std::uint32_t(4294967295u)), "uint32_t", "4294967295"},
        {Variant(std::uint64_t(9223372036854775808ull)), "uint64_t", "9223372036854775808"},
        {Variant(0.0001f), "float32_t", "0.0001"},
        {Variant(-3.01f), "float32_t", "-3.01"},
        {Variant(0.0001), "float64_t", "0.0001"},
        {Variant(1234567.0), "float64_t", "1.23457e+06"},
        {Variant(0.00001), "float64_t", "1e-05"},
        {Variant(static_cast<void*>(nullptr)), "pointer_t", "0"},
        {Variant(static_cast<char const*>(nullptr)), "cstring_t", ""},
        {Variant("50% off"), "cstring_t", "50% off"},
        {Variant(String("%s%d")), "String", "%s%d"},
        {Variant(Tavo::FillBackground), "WidgetFlags", "1"},
        {Variant(), "Unknown", ""},
    };
    for (Case const& c : cases) {
        EXPECT_STREQ(c.value.typeName(), c.typeName) << c.typeName;
        EXPECT_EQ(c.value.toString(), c.text) << c.typeName;
    }
    EXPECT_EQ(Variant(static_cast<void*>(&anchor)).toString(),
              String("0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&anchor))));
}

// A character converts as a one-character text, which a zero ends: the text of
// character 0 is empty, wide or narrow, not one zero byte.
TEST(Variant, ZeroCharacterIsEmptyText)
{
    EXPECT_EQ(Variant(wchar_t(0)).toString().size(), 0u);
    EXPECT_EQ(Variant(char(0)).toString().size(), 0u);
    EXPECT_STREQ(Variant(wchar_t(0)).cachedText(), "");
}

TEST(Variant, TypedAccessHasNoConversions)
{
    // A type mismatch gives a default value instead of a conversion: 2.5f read as int is 0, not 2.
    // Even int read as unsigned counts as a mismatch.
    EXPECT_EQ(Variant(2.5f).value<int>(), 0);
    EXPECT_EQ(Variant(7).value<String>(), "");
    EXPECT_EQ(Variant(7).value<int>(), 7);
    EXPECT_EQ(Variant(7).value<unsigned>(), 0u);
    EXPECT_EQ(Variant(String("x")).value<String>(), "x");
    EXPECT_EQ(Variant().value<int>(), 0);
    // Where int64_t is long, long long is a different type of the same width; reading through it
    // must still work.
    EXPECT_EQ(Variant(std::int64_t(5)).value<long long>(), 5);
    EXPECT_TRUE(Variant().isUnset());
    EXPECT_FALSE(Variant(0).isUnset());
}

TEST(Variant, CopiesOwnTheirText)
{
    Variant original(String("owned text that is longer than any small-string buffer"));
    Variant copy(original);
    // Overwriting the original shows that the copy does not share its text.
    original = Variant(3);
    EXPECT_EQ(copy.value<String>(), "owned text that is longer than any small-string buffer");
    EXPECT_EQ(original.toString(), "3");
    Variant& alias = copy;
    copy = alias; // self-assignment keeps the value
    EXPECT_EQ(copy.toString(), "owned text that is longer than any small-string buffer");
}

TEST(Variant, CachedTextStaysUntilTheNextCall)
{
    Variant v(42);
    char const* text = v.cachedText();
    EXPECT_STREQ(text, "42");
    Variant const copy(v);
    // The temporary Variant lives until the end of the full expression, so the comparison is done
    // before it is destroyed.
    EXPECT_STREQ(Variant(copy).cachedText(), "42");
}

TEST(Variant, TypeNameTables)
{
    EXPECT_STREQ(Variant::typeName(VariantType::uint16_t), "uint16_t");
    // 99 lies outside the known types and must give the fallback name.
    EXPECT_STREQ(Variant::typeName(VariantType(99)), "Unknown");
    EXPECT_EQ(Variant::typeFromName("int32_t"), VariantType::int32_t);
    EXPECT_EQ(Variant::typeFromName("String"), VariantType::String);
    EXPECT_EQ(Variant::typeFromName("no such type"), VariantType::Unknown);
}
