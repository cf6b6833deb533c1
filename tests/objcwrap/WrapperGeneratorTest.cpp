// The wrapper text for classes made at run time with chosen method encodings.
#include "WrapperGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Builds Objective-C classes at run time from chosen selectors and type encodings, prints them
// through objcwrap::printClass and compares the whole text, so spacing and line ends count as
// well. makeClass registers a class, wrapperOf captures its printed text in memory, and block puts
// the fixed frame around the expected member lines. A registered class stays in the process, so
// each test that makes one uses a name no other test takes. The last test needs no class and calls
// decodeType directly.
std::string wrapperOf(Class cls)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    objcwrap::printClass(cls, out);
    // Closing the stream brings text and size up to date, so it has to come before they are read.
    // The buffer belongs to the caller from then on, which is why it is copied and then freed.
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

void nothing() {}

// One empty function stands behind every selector, whatever its encoding says. That works because
// the tests only have the methods described and send none of these messages.
IMP anyImplementation()
{
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(&nothing));
}

struct MethodShape
{
    char const* selector;
    // The encoding gives the return type first, then the arguments, beginning with the receiver
    // "@" and the selector ":". "v@:@@" is thus a void method with two object parameters.
    char const* types;
};

// A class under `superclass` (NSObject when none is named, Nil for a root class) with
// the given methods, registered once per process.
Class makeClass(char const* name, std::initializer_list<MethodShape> methods, bool root = false)
{
    // A name can be registered only once, so a repeated run in the same process gets the class
    // made earlier. The methods passed in are then ignored.
    if (Class existing = objc_getClass(name))
        return existing;
    Class const superclass = root ? Nil : objc_getClass("NSObject");
    Class const cls = objc_allocateClassPair(superclass, name, 0);
    for (MethodShape const& m : methods)
        class_addMethod(cls, sel_getUid(m.selector), anyImplementation(), m.types);
    objc_registerClassPair(cls);
    return cls;
}

// The member lines of `cls` in the run time's order of its methods, each chosen by
// selector from `lines`.
std::string inRunTimeOrder(Class cls, std::map<std::string, std::string> const& lines)
{
    std::string members;
    unsigned int count = 0;
    // The run time need not list methods in the order they were added, so the expected text
    // follows its list instead. The array is the caller's to free; for a class without methods it
    // is null and the loop does not run.
    Method* const methods = class_copyMethodList(cls, &count);
    for (unsigned int i = 0; i < count; ++i) {
        // A selector missing from the map adds nothing, so a method expected to be skipped can
        // simply be left out.
        auto const found = lines.find(sel_getName(method_getName(methods[i])));
        if (found != lines.end())
            members += found->second;
    }
    std::free(methods);
    return members;
}

std::string block(std::string const& header, std::string const& members)
{
    // The closing brace is followed by a line end and no semicolon, as the generator prints it.
    return header + "\n{\npublic:\n" + members + "private:\n  ObjectiveC::Object obj;\n}\n";
}

} // namespace

TEST(WrapperGenerator, MethodWithoutArgumentsHasEmptyParentheses)
{
    Class const cls = makeClass("TavoWrapNoArguments", {{"ping", "v@:"}});
    EXPECT_EQ(wrapperOf(cls), block("class TavoWrapNoArguments : public NSObject",
                                    "  inline void ping()  {  obj[\"ping\"]();  }\n"));
}

TEST(WrapperGenerator, TwoObjectsAreNamedAAndB)
{
    // The first two encoded arguments, receiver and selector, get no name. Naming starts at the
    // third, so the two trailing "@" become a and b.
    Class const cls = makeClass("TavoWrapFoo", {{"setValue:forKey:", "v@:@@"}});
    EXPECT_EQ(wrapperOf(cls),
        block("class TavoWrapFoo : public NSObject",
            "  inline void setValue:forKey:(id a,id b)  {  obj[\"setValue:forKey:\"](a,b);  }\n"));
}

TEST(WrapperGenerator, RootClassNamesTheSuperclassTheRunTimeGivesForNone)
{
    Class const cls = makeClass("TavoWrapRoot", {{"count", "i@:"}}, true);
    ASSERT_EQ(class_getSuperclass(cls), Nil);
    // The superclass name is asked of the run time rather than spelled out, so the expectation
    // follows whatever it returns for Nil.
    EXPECT_EQ(wrapperOf(cls), block(std::string("class TavoWrapRoot : public ") + class_getName(Nil),
                                    "  inline int count()  {  obj[\"count\"]();  }\n"));
}

TEST(WrapperGenerator, ClassWithoutMethodsHasOnlyItsFrame)
{
    Class const cls = makeClass("TavoWrapEmpty", {});
    // Written out in full instead of through block, which checks the frame itself against a
    // literal.
    EXPECT_EQ(wrapperOf(cls), "class TavoWrapEmpty : public NSObject\n{\npublic:\nprivate:\n"
                              "  ObjectiveC::Object obj;\n}\n");
}

TEST(WrapperGenerator, UnderscoreNamesAreSkipped)
{
    Class const hidden = makeClass("_TavoWrapHidden", {{"visible", "v@:"}});
    // A skipped class prints nothing at all, not even an empty frame, although its one method has
    // an ordinary name.
    EXPECT_EQ(wrapperOf(hidden), "");
    // In a class that is printed, the underscore drops just the one method.
    Class const cls = makeClass("TavoWrapMixed", {{"_secret", "v@:"}, {"shown", "d@:"}});
    EXPECT_EQ(wrapperOf(cls), block("class TavoWrapMixed : public NSObject",
                                    "  inline double shown()  {  obj[\"shown\"]();  }\n"));
}

TEST(WrapperGenerator, UnknownEncodingsPrintAsUnknown)
{
    // A const char* return (qualifier first), a oneway void, and a pointer to a
    // structure, which is "pointer" whatever it points to.
    Class const cls = makeClass("TavoWrapUnknown", {{"name", "r*@:"}, {"fire", "Vv@:"}, {"take:", "v@:^{foo=i}"}});
    // With three printed methods the order matters, hence the detour through inRunTimeOrder. The
    // leading "r" and "V" decide the result by themselves: "r*" does not come out as char*.
    EXPECT_EQ(wrapperOf(cls), block("class TavoWrapUnknown : public NSObject",
                                    inRunTimeOrder(cls, {{"name", "  inline unknown name()  {  obj[\"name\"]();  }\n"},
                                        {"fire", "  inline unknown fire()  {  obj[\"fire\"]();  }\n"},
                                        {"take:", "  inline void take:(pointer a)  {  obj[\"take:\"](a);  }\n"}})));
}

TEST(WrapperGenerator, MethodsWhoseFirstArgumentsAreNotObjectAndSelectorAreSkipped)
{
    // "v:@" has the two leading arguments the wrong way round and "v" has none, so "kept" alone is
    // printed.
    Class const cls = makeClass("TavoWrapOdd", {{"swapped", "v:@"}, {"bare", "v"}, {"kept", "v@:"}});
    EXPECT_EQ(wrapperOf(cls), block("class TavoWrapOdd : public NSObject",
                                    "  inline void kept()  {  obj[\"kept\"]();  }\n"));
}

TEST(WrapperGenerator, ArgumentsPastTheEighthAreNamedByPosition)
{
    // Ten int parameters sit at positions 2 to 11, after receiver and selector. Positions 2 to 9
    // become a to h, and 10 and 11 become arg10 and arg11.
    Class const cls = makeClass("TavoWrapMany", {{"a:b:c:d:e:f:g:h:i:j:", "v@:iiiiiiiiii"}});
    EXPECT_EQ(wrapperOf(cls),
        block("class TavoWrapMany : public NSObject",
            "  inline void a:b:c:d:e:f:g:h:i:j:(int a,int b,int c,int d,int e,int f,int g,int h,int arg10,"
            "int arg11)  {  obj[\"a:b:c:d:e:f:g:h:i:j:\"](a,b,c,d,e,f,g,h,arg10,arg11);  }\n"));
    // The number does not follow the position without limit: 1000 still gives arg25.
    EXPECT_STREQ(objcwrap::argumentName(1000), "arg25");
}

TEST(WrapperGenerator, DecodeTypeReadsTheFirstCharacterOnly)
{
    struct Case
    {
        char const* encoding;
        char const* text;
    };
    // Whatever follows the first character is ignored, so "@16" reads as "@" and "[4i]" as "[". An
    // empty encoding and an unlisted letter both give "unknown".
    Case const cases[] = {{"#", "Class"}, {"(u=i)", "union"}, {"*", "char*"}, {":", "SEL"}, {"?", "misc"},
        {"@16", "id"}, {"B", "bool"}, {"C", "unsigned char"}, {"I", "unsigned int"}, {"L", "uint32_t"},
        {"Q", "uint64_t"}, {"S", "uint16_t"}, {"[4i]", "array"}, {"^v", "pointer"}, {"b3", "bitfield"},
        {"c", "char"}, {"d", "double"}, {"f", "float"}, {"i", "int"}, {"l", "int32_t"}, {"q", "int64_t"},
        {"s", "int16_t"}, {"v", "void"}, {"{_NSRect=dd}", "struct"}, {"r*16", "unknown"}, {"On@16", "unknown"},
        {"", "unknown"}, {"x", "unknown"}};
    for (Case const& c : cases) {
        // The copy provides writable characters, which a string literal cannot.
        std::string copy = c.encoding;
        EXPECT_STREQ(objcwrap::decodeType(copy.data()), c.text) << c.encoding;
    }
    EXPECT_STREQ(objcwrap::decodeType(nullptr), "unknown");
}
