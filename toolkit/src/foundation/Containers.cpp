#include "foundation/Containers.h"
#include "foundation/Diagnostics.h"

#include "test/UnitTest.h"

#include <cstdio>
#include <map>

namespace Tavo {

namespace {

struct TestBlah
{
    int x;
};

class DictionaryTests : public UnitTestBase
{
public:
    DictionaryTests() : UnitTestBase("DictionaryTests", 0) {}

    void runTest() override
    {
        {
            Dictionary<TestBlah*> blahs;
            TestBlah testBlah1{5};
            blahs["foo"] = &testBlah1;
            TestBlah* testBlahRet = blahs["foo"];
            CHECK(testBlahRet->x == 5);
            CHECK(testBlahRet == &testBlah1);
            CHECK(blahs["bar"] == 0);
        }
        {
            Dictionary<int*> blahs;
            int testBlah1 = 5;
            blahs["foo"] = &testBlah1;
            int* testBlahRet = blahs["foo"];
            CHECK(*testBlahRet == 5);
            CHECK(testBlahRet == &testBlah1);
            CHECK(blahs["bar"] == 0);
        }
    }
} s_dictionaryTests;

// Exercises the standard ordered map the toolkit uses elsewhere; it prints what it
// finds and checks nothing.
class HashTests : public UnitTestBase
{
public:
    HashTests() : UnitTestBase("HashTests", 0) {}

    void runTest() override
    {
        std::map<int, int> hash;
        hash[10] = 20;
        hash[20] = 30;
        hash[30] = 40;
        for (int key : {10, 20, 30})
            diagOut("%d:%d\n", key, hash[key]);
    }
} s_hashTests;

} // namespace

} // namespace Tavo
