// The object tree: construction, ownership and destruction order; the demonstration
// tree; the reflection registry.
#include <Tavo.h>
#include "DemonstrationTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Tavo {
// Checks that an Object keeps its children in construction order, deletes heap children when it is
// destroyed, and loses a child that is destroyed earlier. Logged turns each destruction into a
// line of text that includes the parent's list at that moment, so order can be compared as
// strings. The demonstration tree is only read, level by level. The reflection tests walk the
// linked registry entries, checking their order by rank and the type ids handed out at
// registration; TestGadget is the extra type they enter there.
class TestGadget : public Inherit<Object, TestGadget>
{
public:
    using Inherit::Inherit;
};
} // namespace Tavo

namespace {

using namespace Tavo;

// Logs its name when destroyed, with what its parent still held at that moment.
class Logged : public Object
{
public:
    Logged(Object* parent, char const* name, std::vector<std::string>& log) : Object(parent, name), m_log(log) {}
    // This body runs before the Object destructor, so the name, the parent link and the place in
    // the parent's list are all still intact. That is why an entry lists the dying object itself
    // among what the parent holds. An object without a parent logs its bare name.
    ~Logged() override
    {
        std::string entry = name();
        if (parent()) {
            entry += " (parent holds";
            for (Object* sibling : parent()->children())
                entry += " " + sibling->name();
            entry += ")";
        }
        m_log.push_back(entry);
    }

private:
    // Held by reference, so the log must outlive every Logged; the tests declare it before the
    // objects.
    std::vector<std::string>& m_log;
};

std::vector<std::string> namesOf(ObjectList const& objects)
{
    std::vector<std::string> names;
    for (Object* object : objects)
        names.push_back(object->name());
    return names;
}

TEST(ObjectTree, ConstructionLinksChildrenInOrder)
{
    // Declared first so that it is destroyed last. If it went before the others, it would delete
    // children that live on the stack.
    Object root(nullptr, "root");
    Object a(&root, "a");
    // A null name is accepted and reads back as an empty string.
    Object b(&root, nullptr);
    Object c(&root, "c");
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(a.parent(), &root);
    EXPECT_EQ(b.name(), "");
    EXPECT_EQ(namesOf(root.children()), (std::vector<std::string>{"a", "", "c"}));
    // Leaving scope destroys c, b, a before root: each leaves the list itself.
}

TEST(ObjectTree, ObjectConstructorDoesNotSendChildAdded)
{
    // The parent is complete before the child is constructed, so a childAdded call from the
    // child's constructor would reach this override and be recorded.
    struct Watcher : Object
    {
        void childAdded(Object* child) override { added.push_back(child); }
        std::vector<Object*> added;
    } parent;
    Object child(&parent, "child");
    EXPECT_TRUE(parent.added.empty());
    // The child is linked all the same, so the empty record above does not come from a missing
    // link.
    ASSERT_EQ(parent.children().size(), 1u);
}

TEST(ObjectTree, DestroyingAParentDestroysHeapChildrenFirstChildFirst)
{
    std::vector<std::string> log;
    auto* root = new Logged(nullptr, "root", log);
    // No pointer is kept because the parent owns the object. Only second is held, to serve as the
    // grandchild's parent.
    new Logged(root, "first", log);
    auto* second = new Logged(root, "second", log);
    new Logged(second, "grandchild", log);
    new Logged(root, "third", log);

    delete root;
    // A destructor body runs before the Object part destroys the children: each child
    // is destroyed while it is still the first entry of its parent's list, and its own
    // children go right after it, before its next sibling.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "root",
                       "first (parent holds first second third)",
                       "second (parent holds second third)",
                       "grandchild (parent holds grandchild)",
                       "third (parent holds third)",
                   }));
}

TEST(ObjectTree, AutomaticChildDestroyedFirstLeavesTheParentWithOneChild)
{
    std::vector<std::string> log;
    auto* parent = new Object(nullptr, "parent");
    {
        // Destroyed at the end of the inner block while its heap sibling and the parent live on.
        Logged automatic(parent, "automatic", log);
        new Logged(parent, "heap", log);
        EXPECT_EQ(parent->children().size(), 2u);
    }
    ASSERT_EQ(namesOf(parent->children()), (std::vector<std::string>{"heap"}));
    // Were the automatic child still in the list, this would delete a stack object. Only "heap" is
    // left to destroy, which adds the second log entry.
    delete parent;
    EXPECT_EQ(log, (std::vector<std::string>{"automatic (parent holds automatic heap)", "heap (parent holds heap)"}));
}

TEST(ObjectTree, DemonstrationTreeShape)
{
    ASSERT_NE(g_objectTreeRoot, nullptr);
    EXPECT_EQ(g_objectTreeRoot->name(), "Root Object");
    EXPECT_EQ(g_objectTreeRoot->parent(), nullptr);
    auto const& top = g_objectTreeRoot->children();
    // An assertion rather than an expectation, because the lines below index top up to 3 and would
    // read past the end of a shorter list.
    ASSERT_EQ(namesOf(top), (std::vector<std::string>{"TestObject1", "TestObject2", "TestObject3", "TestObject4"}));
    EXPECT_TRUE(top[0]->children().empty());
    EXPECT_TRUE(top[2]->children().empty());
    ASSERT_EQ(namesOf(top[1]->children()), (std::vector<std::string>{"TestObject21", "TestObject22"}));
    EXPECT_TRUE(top[1]->children()[0]->children().empty());
    ASSERT_EQ(namesOf(top[1]->children()[1]->children()), (std::vector<std::string>{"TestObject23"}));
    EXPECT_TRUE(top[1]->children()[1]->children()[0]->children().empty());
    ASSERT_EQ(namesOf(top[3]->children()), (std::vector<std::string>{"TestObject41"}));
    EXPECT_TRUE(top[3]->children()[0]->children().empty());
}

TEST(Reflection, RegistryHoldsObjectFirstAndEntriesInRankOrder)
{
    ASSERT_NE(Reflection::firstEntry(), nullptr);
    EXPECT_EQ(Reflection::firstEntry()->rank(), ReflectionRank::Object);
    EXPECT_EQ(Reflection::firstEntry()->prettyName(), "Tavo::Object");

    // An entry of a later rank defined before one of an earlier rank still comes
    // after it; both leave the registry again when destroyed.
    std::size_t const before = [] {
        std::size_t n = 0;
        for (ReflectionEntry* e = Reflection::firstEntry(); e; e = e->next())
            ++n;
        return n;
    }();
    {
        // Both entries describe the same type and differ only in rank, so they are told apart by
        // address. Each joins the registry when constructed and leaves it at the end of this
        // block.
        ReflectedType<TestGadget> const late(ReflectionRank::Application);
        ReflectedType<TestGadget> const early(ReflectionRank::Widget);
        std::vector<ReflectionEntry const*> order;
        for (ReflectionEntry* e = Reflection::firstEntry(); e; e = e->next())
            order.push_back(e);
        // Exactly two more than before, so inserting in the middle of the list has cut off no
        // existing entry.
        ASSERT_EQ(order.size(), before + 2);
        // Neighbours may share a rank, so equality is allowed; comparing each pair is enough to
        // show the whole list is sorted.
        for (std::size_t i = 1; i < order.size(); ++i)
            EXPECT_LE(int(order[i - 1]->rank()), int(order[i]->rank()));
        auto const position = [&order](ReflectionEntry const* entry) {
            return std::find(order.begin(), order.end(), entry) - order.begin();
        };
        EXPECT_LT(position(&early), position(&late));
    }
    // Counted again once both entries are gone. The walk reaching the same total shows that they
    // were unlinked without losing their neighbours.
    std::size_t after = 0;
    for (ReflectionEntry* e = Reflection::firstEntry(); e; e = e->next())
        ++after;
    EXPECT_EQ(after, before);
}

TEST(Reflection, RegisteringFixesIdsAndDumpPrintsOneLinePerClass)
{
    // The threadsafe style starts the test program afresh for the child process, instead of
    // continuing from a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Registration fixes ids and the static gadget entry lasts until exit, so both are confined to
    // a child process and leave this registry as it was. The pattern is matched against stderr,
    // which is why the captured dump is sent there. Object gets id 0 and the gadget 1, although
    // the gadget's entry is defined in the test itself: rank decides.
    EXPECT_EXIT(
        {
            // Defined first but ranked after Object: registration still asks Object
            // first.
            static ReflectedType<TestGadget> const gadget(ReflectionRank::Application);
            Reflection::registerObjectTypes();
            int const objectId = Object::staticTypeId();
            int const gadgetId = TestGadget::staticTypeId();
            ::testing::internal::CaptureStdout();
            Object::dumpReflectionInformation();
            std::string const dump = ::testing::internal::GetCapturedStdout();
            std::fprintf(stderr, "object %d gadget %d [%s]", objectId, gadgetId, dump.c_str());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "object 0 gadget 1 \\[Tavo::Object type id: 0\nTavo::TestGadget type id: 1\n\\]");
}

} // namespace
