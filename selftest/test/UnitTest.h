#pragma once
// The toolkit's built-in self-tests. A suite is a global object of a class derived
// from UnitTestBase; constructing it links it into the registry, and runUnitTests()
// runs every registered suite and reports on standard error.
//
//     class TestLeapYear : public UnitTestBase {
//     public:
//         TestLeapYear() : UnitTestBase("TestLeapYear", 0) {}
//         void runTest() override { CHECK(isLeapYear(2000) == true); }
//     } g_testLeapYear;

namespace Tavo {

class UnitTestBase
{
public:
    // Stores the name (not owned: a string literal) and links the suite in at the
    // head of the registry, so suites run in reverse order of registration.
    UnitTestBase(char const* name, int verbosity);

    virtual void runTest() = 0;

    // Records one check; CHECK() calls it with the condition's source text.
    void checkHelper(bool ok, char const* expression, char const* file, int line);

    // Suites are global objects and are never destroyed through a base pointer.
    UnitTestBase(UnitTestBase const&) = delete;
    UnitTestBase& operator=(UnitTestBase const&) = delete;

    char const* m_name;
    int m_passCount;
    int m_failCount;
    int m_verbosity;
    UnitTestBase* m_next;

protected:
    ~UnitTestBase() = default;
};

// Head of the registry list, threaded through m_next. Zero-initialised, so
// registration works in whatever order the global constructors run.
extern UnitTestBase* g_testListHead;

// Runs every registered suite (raising each suite's verbosity to at least
// `verbosity`), prints a summary for each suite with failures and the total line.
void runUnitTests(int verbosity);

} // namespace Tavo

#define CHECK(condition) checkHelper(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
