// The class and selector caches: one run-time look-up per distinct name, counted by
// wrapping the run time's functions at link time (-Wl,--wrap).
#include "platform/cocoa/LookupCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
// Counts accumulate for the whole process and are not reset between tests, so an expected 1 means
// one look-up since the program started, not since the test began.
std::map<std::string, int> s_classLookups;
std::map<std::string, int> s_selectorLookups;
} // namespace

extern "C" {
// The linker resolves the __real_ names to the run time's own functions. The tests call them
// directly when they need an answer that must not be counted.
Class __real_objc_getClass(char const* name);
SEL __real_sel_getUid(char const* name);

Class __wrap_objc_getClass(char const* name)
{
    ++s_classLookups[name];
    return __real_objc_getClass(name);
}

SEL __wrap_sel_getUid(char const* name)
{
    ++s_selectorLookups[name];
    return __real_sel_getUid(name);
}
}

TEST(ClassCache, AsksTheRunTimeOncePerName)
{
    id const first = ObjectiveC::classCache("NSMenu");
    id const second = ObjectiveC::classCache("NSMenu");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, reinterpret_cast<id>(__real_objc_getClass("NSMenu")));
    EXPECT_EQ(s_classLookups["NSMenu"], 1);
}

TEST(ClassCache, AnUnknownNameIsNullEveryTimeAndAskedOnce)
{
    // The null answer has to be stored as an entry of its own. A cache that took null to mean "not
    // asked yet" would count 3 here.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ObjectiveC::classCache("TavoNoSuchClass"), nullptr);
    EXPECT_EQ(s_classLookups["TavoNoSuchClass"], 1);
}

TEST(ClassCache, TheStoredNullHidesAClassRegisteredLater)
{
    EXPECT_EQ(ObjectiveC::classCache("TavoLateClass"), nullptr);
    // The uncounted look-up matters: a counted one would add to the NSObject entry, for which
    // NamesAreComparedAsText expects exactly 1.
    Class const late = objc_allocateClassPair(__real_objc_getClass("NSObject"), "TavoLateClass", 0);
    objc_registerClassPair(late);
    EXPECT_NE(__real_objc_getClass("TavoLateClass"), nullptr);
    // The run time knows the class by now, but the entry made by the first call still answers.
    // Code must therefore register a class before asking the cache for it.
    EXPECT_EQ(ObjectiveC::classCache("TavoLateClass"), nullptr);
    EXPECT_EQ(s_classLookups["TavoLateClass"], 1);
}

TEST(ClassCache, NamesAreComparedAsText)
{
    // Another buffer with the same text finds the same entry.
    std::string const name = std::string("NS") + "Object";
    id const a = ObjectiveC::classCache("NSObject");
    // A cache keyed by the pointer would miss here and count 2.
    id const b = ObjectiveC::classCache(name.c_str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(s_classLookups["NSObject"], 1);
}

TEST(MethodCache, AllocIsTheRunTimesSelectorLookedUpOnce)
{
    SEL const first = ObjectiveC::methodCache("alloc");
    SEL const second = ObjectiveC::methodCache("alloc");
    EXPECT_EQ(first, second);
    EXPECT_TRUE(sel_isEqual(first, __real_sel_getUid("alloc")));
    EXPECT_STREQ(sel_getName(first), "alloc");
    EXPECT_EQ(s_selectorLookups["alloc"], 1);
}

TEST(MethodCache, DistinctNamesAreDistinctEntries)
{
    SEL const init = ObjectiveC::methodCache("init");
    SEL const release = ObjectiveC::methodCache("release");
    EXPECT_FALSE(sel_isEqual(init, release));
    ObjectiveC::methodCache("init");
    EXPECT_EQ(s_selectorLookups["init"], 1);
    EXPECT_EQ(s_selectorLookups["release"], 1);
}
