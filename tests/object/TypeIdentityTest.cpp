// Type ids, the identity checks, ObjectPtrCast and TypeInfo.
//
// Ids depend on which class asked first in the whole process, so the cases that
// expect particular numbers run in a fresh copy of this program (a death test in the
// "threadsafe" style re-executes the binary) and report what they saw on standard
// error.
#include <Tavo.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace Tavo {

// Test classes in the toolkit's namespace, so their names read "Tavo::...".
class TestPanel : public Inherit<Object, TestPanel>
{
public:
    using Inherit::Inherit;
};

class TestColumn : public Inherit<TestPanel, TestColumn>
{
public:
    using Inherit::Inherit;
};

class TestRow : public Inherit<TestPanel, TestRow>
{
public:
    using Inherit::Inherit;
};

// Derives from its base directly: no identity of its own.
class TestCaption : public TestPanel
{
public:
    using TestPanel::TestPanel;
};

// Object is not the first base, so a cast has to move the pointer.
class TestInterface
{
public:
    virtual ~TestInterface() = default;
    virtual int answer() const { return 42; }
    long m_padding = 0;
};

class TestMixed : public TestInterface, public Inherit<Object, TestMixed>
{
public:
    using Inherit::Inherit;
};

template <int N>
class TestFresh : public Inherit<Object, TestFresh<N>>
{
};

} // namespace Tavo

namespace {

using namespace Tavo;

// Runs `body` in a fresh process and expects it to exit with status 0 after
// printing `expected` (a regular expression) on standard error.
#define EXPECT_IN_FRESH_PROCESS(body, expected)                                                                        \
    do {                                                                                                               \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                \
        EXPECT_EXIT(                                                                                                   \
            {                                                                                                          \
                body;                                                                                                  \
                std::fflush(stderr);                                                                                   \
                std::_Exit(0);                                                                                         \
            },                                                                                                         \
            ::testing::ExitedWithCode(0), expected);                                                                   \
    } while (false)

TEST(TypeIds, FirstRequestsGetZeroThenOneAndKeepThem)
{
    // Global constructors (the demonstration tree, the self-test suites, the
    // reflection entries) must not have asked for any id.
    EXPECT_IN_FRESH_PROCESS(
        {
            int const first = TestColumn::staticTypeId();
            int const second = TestRow::staticTypeId();
            std::fprintf(stderr, "ids %d %d %d %d\n", first, second, TestColumn::staticTypeId(),
                         TestRow::staticTypeId());
        },
        "ids 0 1 0 1\n");
}

TEST(TypeIds, CheckingAssignsIdsInTheOrderOfTheComparisons)
{
    // isCheck on a TestColumn compares TestColumn's id first, then TestPanel's, then
    // Object's; each comparison asks for the id.
    EXPECT_IN_FRESH_PROCESS(
        {
            TestColumn column;
            bool const answer = column.isCheck(1000);
            std::fprintf(stderr, "%d column %d panel %d object %d\n", answer, TestColumn::staticTypeId(),
                         TestPanel::staticTypeId(), Object::staticTypeId());
        },
        "0 column 0 panel 1 object 2\n");
}

TEST(TypeIds, NewTypeIdCountsUpByOne)
{
    int const a = Object::getNewTypeId();
    int const b = Object::getNewTypeId();
    EXPECT_EQ(b, a + 1);
}

TEST(TypeIds, DistinctClassesHaveDistinctStableIds)
{
    std::vector<int> const ids = {Object::staticTypeId(), TestPanel::staticTypeId(), TestColumn::staticTypeId(),
                                  TestRow::staticTypeId(), TestMixed::staticTypeId()};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_NE(ids[i], ids[j]) << i << " and " << j;
    }
    EXPECT_EQ(TestRow::staticTypeId(), ids[3]);
}

TEST(TypeIds, ConcurrentFirstRequestsAgreeOnOneId)
{
    // Eight threads ask for the ids of four new classes at once; every thread must
    // see the same id per class, and the four ids must differ.
    constexpr int c_threads = 8;
    std::vector<std::vector<int>> seen(c_threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t) {
        threads.emplace_back([&seen, t] {
            seen[t] = {TestFresh<1>::staticTypeId(), TestFresh<2>::staticTypeId(), TestFresh<3>::staticTypeId(),
                       TestFresh<4>::staticTypeId()};
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < c_threads; ++t)
        EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
    for (std::size_t i = 0; i < seen[0].size(); ++i) {
        for (std::size_t j = i + 1; j < seen[0].size(); ++j)
            EXPECT_NE(seen[0][i], seen[0][j]);
    }
}

TEST(IdentityChecks, PlainObjectIsOnlyAnObjectAndInheritsNothing)
{
    Object object;
    EXPECT_EQ(object.virtualTypeId(), Object::staticTypeId());
    std::vector<int> ids = {Object::staticTypeId(), TestPanel::staticTypeId(), TestColumn::staticTypeId(),
                            TestRow::staticTypeId(), NullObject::c_noTypeId};
    for (int id = 0; id < 64; ++id)
        ids.push_back(id);
    for (int id : ids) {
        EXPECT_EQ(object.isCheck(id), id == Object::staticTypeId()) << id;
        EXPECT_FALSE(object.inheritsCheck(id)) << id;
    }
}

TEST(IdentityChecks, ChainTable)
{
    Object object;
    TestPanel panel;
    TestColumn column;
    TestCaption caption;
    int const objectId = Object::staticTypeId();
    int const panelId = TestPanel::staticTypeId();
    int const columnId = TestColumn::staticTypeId();
    int const rowId = TestRow::staticTypeId();

    struct Case
    {
        char const* what;
        Object const& subject;
        int virtualId;
        // Answers for the ids of Object, TestPanel, TestColumn, TestRow.
        bool is[4];
        bool inherits[4];
    };
    Case const cases[] = {
        {"Object", object, objectId, {true, false, false, false}, {false, false, false, false}},
        {"TestPanel", panel, panelId, {true, true, false, false}, {true, false, false, false}},
        {"TestColumn", column, columnId, {true, true, true, false}, {true, true, false, false}},
        // No identity of its own: answers exactly as its base does.
        {"TestCaption", caption, panelId, {true, true, false, false}, {true, false, false, false}},
    };
    int const ids[4] = {objectId, panelId, columnId, rowId};
    for (Case const& c : cases) {
        EXPECT_EQ(c.subject.virtualTypeId(), c.virtualId) << c.what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.subject.isCheck(ids[i]), c.is[i]) << c.what << " isCheck column " << i;
            EXPECT_EQ(c.subject.inheritsCheck(ids[i]), c.inherits[i]) << c.what << " inheritsCheck column " << i;
        }
    }
}

TEST(IdentityChecks, NullObjectAnswersNo)
{
    NullObject root;
    EXPECT_EQ(root.virtualTypeId(), NullObject::c_noTypeId);
    for (int id : {NullObject::c_noTypeId, 0, 1, Object::staticTypeId()}) {
        EXPECT_FALSE(root.isCheck(id));
        EXPECT_FALSE(root.inheritsCheck(id));
    }
}

TEST(ObjectPtrCast, NullObjectPrintsAndGivesNull)
{
    ::testing::internal::CaptureStdout();
    TestPanel* const result = ObjectPtrCast<TestPanel>(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "null object in ObjectPtrCast\n");
    EXPECT_EQ(result, nullptr);
}

TEST(ObjectPtrCast, FailedCastNamesTheObjectBothIdsAndTheTargetType)
{
    // TestPanel asks first (id 0), so the plain object's class gets id 1.
    EXPECT_IN_FRESH_PROCESS(
        {
            int const panelId = TestPanel::staticTypeId();
            Object x(nullptr, "x");
            ::testing::internal::CaptureStdout();
            TestPanel* const result = ObjectPtrCast<TestPanel>(&x);
            std::string const printed = ::testing::internal::GetCapturedStdout();
            std::fprintf(stderr, "panel %d object %d null %d [%s]", panelId, Object::staticTypeId(),
                         result == nullptr, printed.c_str());
        },
        "panel 0 object 1 null 1 \\[Failed cast. Source object \\(x\\) id: 1, Dest type and id: "
        "Tavo::TestPanel  0\n\\]");
}

TEST(ObjectPtrCast, FailedCastOfAnObjectWithIdZeroIsSilent)
{
    EXPECT_IN_FRESH_PROCESS(
        {
            Object x(nullptr, "x");
            int const objectId = Object::staticTypeId();
            ::testing::internal::CaptureStdout();
            TestPanel* const result = ObjectPtrCast<TestPanel>(&x);
            std::string const printed = ::testing::internal::GetCapturedStdout();
            std::fprintf(stderr, "object %d null %d [%s]", objectId, result == nullptr, printed.c_str());
        },
        "object 0 null 1 \\[\\]");
}

TEST(ObjectPtrCast, UnnamedObjectPrintsAnEmptyName)
{
    EXPECT_IN_FRESH_PROCESS(
        {
            Object::staticTypeId();
            TestRow::staticTypeId();
            TestPanel unnamed;
            ::testing::internal::CaptureStdout();
            ObjectPtrCast<TestRow>(&unnamed);
            std::fprintf(stderr, "[%s]", ::testing::internal::GetCapturedStdout().c_str());
        },
        "\\[Failed cast. Source object \\(\\) id: 2, Dest type and id: Tavo::TestRow  1\n\\]");
}

TEST(ObjectPtrCast, SucceedsForTheClassAndItsBasesSilently)
{
    TestColumn column;
    Object* const asObject = &column;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ObjectPtrCast<TestColumn>(asObject), &column);
    EXPECT_EQ(ObjectPtrCast<TestPanel>(asObject), static_cast<TestPanel*>(&column));
    EXPECT_EQ(ObjectPtrCast<Object>(asObject), asObject);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(ObjectPtrCast, AdjustsThePointerWhenObjectIsNotTheFirstBase)
{
    TestMixed mixed;
    Object* const asObject = &mixed;
    ASSERT_NE(static_cast<void*>(asObject), static_cast<void*>(&mixed)) << "the layout this test needs";
    TestMixed* const back = ObjectPtrCast<TestMixed>(asObject);
    ASSERT_EQ(back, &mixed);
    EXPECT_EQ(back->answer(), 42);
}

TEST(TypeInfo, NamesToolkitTypesQualified)
{
    EXPECT_EQ(TypeInfo<Object>::prettyName(), "Tavo::Object");
    EXPECT_EQ(TypeInfo<TestPanel>::prettyName(), "Tavo::TestPanel");
    EXPECT_EQ(TypeInfo<int>::prettyName(), "int");
    // A template argument keeps its own brackets (compilers differ in the blank
    // between closing brackets).
    String const nested = TypeInfo<Property<SharedPtr<Delegate<int>>>>::prettyName();
    EXPECT_EQ(nested.rfind("Tavo::Property<Tavo::SharedPtr<Tavo::Delegate<int>", 0), 0u) << nested;
    EXPECT_EQ(nested.back(), '>') << nested;
}

TEST(TypeInfo, SignatureTexts)
{
    struct Case
    {
        char const* signature;
        char const* expected;
    };
    Case const bracketed[] = {
        {"static Tavo::String Tavo::TypeInfo<Tavo::Widget>::prettyName() [T = Tavo::Widget]", "Tavo::Widget"},
        {"static Tavo::String Tavo::TypeInfo<Tavo::Inherit<Tavo::Widget, int>>::prettyName() [T = ...]",
         "Tavo::Inherit<Tavo::Widget, int>"},
        {"class Tavo::String __cdecl Tavo::TypeInfo<class Tavo::Widget>::prettyName(void)", "class Tavo::Widget"},
        {"no brackets at all", "no brackets at all"},
        {"unclosed<Tavo::Widget<int>", "Tavo::Widget<int>"},
        {"empty<>", ""},
    };
    for (Case const& c : bracketed)
        EXPECT_EQ(details::templateArgumentFromBrackets(c.signature), c.expected) << c.signature;

    Case const gcc[] = {
        {"static Tavo::String Tavo::TypeInfo<T>::prettyName() [with T = Tavo::Widget]", "Tavo::Widget"},
        {"static Tavo::String Tavo::TypeInfo<T>::prettyName() [with T = Tavo::Inherit<Tavo::Widget, int>]",
         "Tavo::Inherit<Tavo::Widget, int>"},
        {"static Tavo::String Tavo::TypeInfo<T>::prettyName() [with T = int [3]]", "int [3]"},
        {"static X Tavo::TypeInfo<T>::prettyName() [with T = Tavo::Widget; X = int]", "Tavo::Widget"},
        // Not GCC's form: the bracket scan.
        {"static Tavo::String Tavo::TypeInfo<Tavo::Widget>::prettyName()", "Tavo::Widget"},
    };
    for (Case const& c : gcc)
        EXPECT_EQ(details::templateArgumentFromGccSignature(c.signature), c.expected) << c.signature;
}

} // namespace
