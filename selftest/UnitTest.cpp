#include "test/UnitTest.h"
#include "foundation/Diagnostics.h"

#include <cstdio>

// Every report line starts with the place of the statement that prints it, as a
// logging macro would prefix it.
#define TAVO_REPORT(format, ...) diagErr("%s(%d): " format, __FILE__, __LINE__, __VA_ARGS__)

namespace Tavo {

UnitTestBase* g_testListHead = nullptr;

UnitTestBase::UnitTestBase(char const* name, int verbosity)
    : m_name(name), m_passCount(0), m_failCount(0), m_verbosity(verbosity), m_next(g_testListHead)
{
    g_testListHead = this;
}

void UnitTestBase::checkHelper(bool ok, char const* expression, char const* file, int line)
{
    if (ok) {
        if (m_verbosity)
            TAVO_REPORT("Pass in %s: %s\n", m_name, expression);
        ++m_passCount;
        return;
    }
    TAVO_REPORT("%s(%i): error: Failure in %s: %s\n", file, line, m_name, expression);
    ++m_failCount;
}

void runUnitTests(int verbosity)
{
    int passes = 0;
    int failures = 0;
    for (UnitTestBase* suite = g_testListHead; suite; suite = suite->m_next) {
        if (suite->m_verbosity < verbosity)
            suite->m_verbosity = verbosity;
        suite->runTest();
        if (suite->m_failCount)
            TAVO_REPORT("%s Pass/Fail: %i/%i\n", suite->m_name, suite->m_passCount, suite->m_failCount);
        passes += suite->m_passCount;
        failures += suite->m_failCount;
    }
    TAVO_REPORT("Total test results, Pass/Fail: %i/%i\n", passes, failures);
}

} // namespace Tavo
