// SharedPtr: counting, conversion to a base, and copies made on several threads.
#include <Tavo.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Tavo::SharedPtr;

struct Counted
{
    // The counter belongs to the test and outlives the objects, so it can be read after they are
    // gone. It is atomic because some tests destroy objects on other threads.
    explicit Counted(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
    // Virtual, so that deleting a MoreCounted through a Counted pointer is well defined.
    virtual ~Counted() { ++m_destroyed; }
    std::atomic<int>& m_destroyed;
};

struct MoreCounted : Counted
{
    using Counted::Counted;
};

TEST(SharedPtr, CopiesShareOneCountAndTheLastDeletes)
{
    std::atomic<int> destroyed{0};
    {
        SharedPtr<Counted> a(new Counted(destroyed));
        EXPECT_EQ(a.useCount(), 1);
        {
            SharedPtr<Counted> b = a;
            SharedPtr<Counted> c;
            c = b;
            // The three are a, b made by copy construction, and c, which was empty and got its
            // share by assignment.
            EXPECT_EQ(a.useCount(), 3);
            EXPECT_EQ(c.get(), a.get());
        }
        EXPECT_EQ(a.useCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(SharedPtr, NullMoveAndSelfAssignment)
{
    std::atomic<int> destroyed{0};
    SharedPtr<Counted> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.useCount(), 0);
    SharedPtr<Counted> copyOfEmpty = empty;
    EXPECT_EQ(copyOfEmpty.get(), nullptr);

    SharedPtr<Counted> a(new Counted(destroyed));
    SharedPtr<Counted> moved = std::move(a);
    EXPECT_EQ(a.get(), nullptr); // NOLINT: the moved-from state is part of the contract
    EXPECT_EQ(moved.useCount(), 1);
    SharedPtr<Counted>& alias = moved;
    // Self-assignment with a count of 1: releasing the old object before taking the new reference
    // would delete the object being assigned.
    moved = alias;
    EXPECT_EQ(moved.useCount(), 1);
    moved = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(SharedPtr, ConvertsToABaseAndDeletesThroughIt)
{
    std::atomic<int> destroyed{0};
    SharedPtr<Counted> base;
    {
        SharedPtr<MoreCounted> derived(new MoreCounted(destroyed));
        base = derived;
        EXPECT_EQ(derived.useCount(), 2);
        // The temporary's reference is moved across the conversion, so the count is 1 and not 2.
        SharedPtr<Counted> movedIn = SharedPtr<MoreCounted>(new MoreCounted(destroyed));
        EXPECT_EQ(movedIn.useCount(), 1);
    }
    // The one destroyed is movedIn's object. The first object outlives derived because base still
    // shares it.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(base.useCount(), 1);
    base = SharedPtr<Counted>();
    EXPECT_EQ(destroyed, 2);
}

TEST(SharedPtr, CountsStayExactUnderCopiesFromSeveralThreads)
{
    // Each thread makes and drops copies of one shared object many times, keeping a
    // few alive at once; a lost update would leave the count off (or delete early,
    // which the sanitizer build catches).
    constexpr int c_threads = 8;
    constexpr int c_rounds = 20000;
    std::atomic<int> destroyed{0};
    SharedPtr<Counted> shared(new Counted(destroyed));
    // Start gate: the threads wait for it, so that their copying overlaps instead of one thread
    // finishing before the next is created.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t) {
        threads.emplace_back([&shared, &go] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < c_rounds; ++i) {
                // A round adds two references, moves one without changing the count, and drops
                // both at its end. With 8 threads the count peaks at 17 at most and must return to
                // 1.
                SharedPtr<Counted> first = shared;
                SharedPtr<Counted> second = first;
                SharedPtr<Counted> third(std::move(second));
                if (first.get() != third.get())
                    std::abort();
            }
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.useCount(), 1);
    EXPECT_EQ(destroyed, 0);
    shared = SharedPtr<Counted>();
    EXPECT_EQ(destroyed, 1);
}

TEST(SharedPtr, LastCopyOnAnotherThreadDeletesOnce)
{
    std::atomic<int> destroyed{0};
    for (int round = 0; round < 200; ++round) {
        std::vector<SharedPtr<Counted>> copies;
        SharedPtr<Counted> original(new Counted(destroyed));
        for (int i = 0; i < 4; ++i)
            copies.push_back(original);
        // Leaves the four copies as the only owners.
        original = SharedPtr<Counted>();
        std::vector<std::thread> threads;
        // Each copy is moved into its thread's lambda, which leaves the vector with empty
        // pointers. Whichever thread lets go last deletes the object.
        for (SharedPtr<Counted>& copy : copies)
            threads.emplace_back([held = std::move(copy)]() mutable { held = SharedPtr<Counted>(); });
        for (std::thread& thread : threads)
            thread.join();
        // The counter runs on across rounds: 1 after round 0, 200 after round 199. A missing or
        // double deletion stops the test in the round where it happens.
        ASSERT_EQ(destroyed, round + 1);
    }
}

} // namespace
