/*
 * Drives the toolkit's own check framework from googletest. Each Registry test starts with an
 * empty suite list, creates Recorder suites as locals, and compares the standard error text of a
 * run with the expected report. The last test uses the program's real suite list instead, calling
 * each suite directly and comparing its passes with a table.
 */
#include <Tavo.h>
#include "test/UnitTest.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

using Tavo::UnitTestBase;

namespace {

// Swaps in an empty registry for one test and puts the program's suites back after.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = Tavo::g_testListHead;
        Tavo::g_testListHead = nullptr;
    }
    // The test's Recorders are locals and already destroyed here, so the head is overwritten
    // without walking the list.
    void TearDown() override { Tavo::g_testListHead = m_saved; }

    static std::string run(int verbosity)
    {
        ::testing::internal::CaptureStderr();
        Tavo::runUnitTests(verbosity);
        return ::testing::internal::GetCapturedStderr();
    }

private:
    UnitTestBase* m_saved = nullptr;
};

struct Recorder : UnitTestBase
{
    Recorder(char const* name, int verbosity, std::string& order, bool fail = false)
        : UnitTestBase(name, verbosity), order(order), fail(fail)
    {
    }
    void runTest() override
    {
        order += m_name;
        // The report quotes this expression's text, so rewording it breaks the patterns in the
        // tests below.
        CHECK(1 + 1 == 2);
        if (fail)
            CHECK(1 + 1 == 3);
    }
    // Shared by a test's Recorders, so the appended names show the order in which they ran.
    std::string& order;
    bool fail;
};

// The report's location prefix: this framework's source file and a line number.
std::string const c_prefix = R"([^\n]*UnitTest\.cpp\(\d+\): )";

} // namespace

TEST_F(Registry, EmptyRegistryPrintsOnlyTheTotal)
{
    std::string const report = run(0);
    EXPECT_TRUE(std::regex_match(report, std::regex(c_prefix + R"(Total test results, Pass/Fail: 0/0\n)"))) << report;
}

TEST_F(Registry, LaterRegistrationRunsFirst)
{
    std::string order;
    Recorder a("A", 0, order);
    Recorder b("B", 0, order);
    EXPECT_TRUE(std::regex_match(run(0), std::regex(c_prefix + R"(Total test results, Pass/Fail: 2/0\n)")));
    EXPECT_EQ(order, "BA");
}

TEST_F(Registry, VerbosityPrintsPassLines)
{
    std::string order;
    Recorder quiet("Quiet", 0, order);
    Recorder loud("Loud", 1, order);
    std::string const atZero = run(0);
    // A full match, so an extra line, such as a pass line for Quiet, fails the test.
    EXPECT_TRUE(std::regex_match(atZero, std::regex(c_prefix + R"(Pass in Loud: 1 \+ 1 == 2\n)" + c_prefix
                                                    + R"(Total test results, Pass/Fail: 2/0\n)")))
        << atZero;

    // Counters are never reset: a second run counts both.
    std::string const atOne = run(1);
    EXPECT_NE(atOne.find("Pass in Quiet: 1 + 1 == 2\n"), std::string::npos);
    // Two suites with one check each, run twice: 2 + 2 = 4.
    EXPECT_NE(atOne.find("Total test results, Pass/Fail: 4/0\n"), std::string::npos);
    // Each suite now has two passes, so a summary line for either would read 2/0.
    EXPECT_EQ(atOne.find("Pass/Fail: 2/0"), std::string::npos) << "a suite without failures prints no summary";
}

TEST_F(Registry, FailureLinesCarryBothLocations)
{
    std::string order;
    Recorder failing("Failing", 0, order, true);
    std::string const report = run(0);
    EXPECT_TRUE(std::regex_match(report, std::regex(c_prefix + R"([^\n]*SelfTestFrameworkTest\.cpp\(\d+\): error: )"
                                                    + R"(Failure in Failing: 1 \+ 1 == 3\n)" + c_prefix
                                                    + R"(Failing Pass/Fail: 1/1\n)" + c_prefix
                                                    + R"(Total test results, Pass/Fail: 1/1\n)")))
        << report;
}

// Every suite of the toolkit is linked in and passes, with the number of checks each
// is meant to make.
TEST(ToolkitSuites, AllRegisteredAndPassing)
{
    std::map<std::string, int> const expected = {
        {"TestLeapYear", 4}, {"TestDateTime", 4}, {"VariantTests", 16},
        {"UrlTests", 36},    {"DictionaryTests", 6}, {"HashTests", 0},
        {"SignalSlotTests", 24},
    };
    std::map<std::string, int> found;
    for (UnitTestBase* suite = Tavo::g_testListHead; suite; suite = suite->m_next) {
        // Counts accumulate over runs, so the difference gives just this run's checks.
        int const before = suite->m_passCount;
        ::testing::internal::CaptureStdout();
        suite->runTest();
        ::testing::internal::GetCapturedStdout();
        // Holds for suites missing from the table too; only their number of checks goes
        // uncompared.
        EXPECT_EQ(suite->m_failCount, 0) << suite->m_name;
        found[suite->m_name] = suite->m_passCount - before;
    }
    for (auto const& [name, checks] : expected) {
        // Must come before the lookup below, which inserts 0 for an absent name and would equal
        // the 0 expected of HashTests.
        ASSERT_TRUE(found.count(name)) << name << " is not registered";
        EXPECT_EQ(found[name], checks) << name;
    }
}
