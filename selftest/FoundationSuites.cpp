// The self-test suites of the foundation: variants, dates, containers and URLs, as
// testapp's self-test stage runs them.
#include "foundation/Containers.h"
#include "foundation/Diagnostics.h"
#include "foundation/DateTime.h"
#include "foundation/Url.h"
#include "foundation/Variant.h"
#include "foundation/String.h"
#include "test/UnitTest.h"

#include <cstdint>
#include <cstdio>
#include <map>

namespace Tavo {

namespace {

class VariantTests : public UnitTestBase
{
public:
    VariantTests() : UnitTestBase("VariantTests", 0) {}

    void runTest() override
    {
        Variant v0(true);
        Variant v1('a');
        Variant v2(L'a');
        Variant v3(-12345);
        Variant v4(std::uint32_t(4294967295u));
        Variant v5(std::uint64_t(9223372036854775808ull));
        Variant v6(0.0001f);
        Variant v7(0.0001);

        CHECK(String(v0.typeName()) == "boolean_t");
        CHECK(String(v1.typeName()) == "char");
        CHECK(String(v2.typeName()) == "wchar_t");
        CHECK(String(v3.typeName()) == "int32_t");
        CHECK(String(v4.typeName()) == "uint32_t");
        CHECK(String(v5.typeName()) == "uint64_t");
        CHECK(String(v6.typeName()) == "float32_t");
        CHECK(String(v7.typeName()) == "float64_t");

        CHECK(v0.toString() == "true");
        CHECK(v1.toString() == "a");
        CHECK(v2.toString() == "a");
        CHECK(v3.toString() == "-12345");
        CHECK(v4.toString() == "4294967295");
        CHECK(v5.toString() == "9223372036854775808");
        CHECK(v6.toString() == "0.0001");
        CHECK(v7.toString() == "0.0001");
    }
} s_variantTests;

} // namespace

namespace {

class TestLeapYear : public UnitTestBase
{
public:
    TestLeapYear() : UnitTestBase("TestLeapYear", 0) {}

    void runTest() override
    {
        CHECK(isLeapYear(1997) == false);
        CHECK(isLeapYear(1900) == false);
        CHECK(isLeapYear(2000) == true);
        CHECK(isLeapYear(2012) == true);
    }
} s_testLeapYear;

class TestDateTime : public UnitTestBase
{
public:
    TestDateTime() : UnitTestBase("TestDateTime", 0) {}

    void runTest() override
    {
        {
            DateTime t("2012-01-01 01:01:01");
            CHECK(t.ToString() == "2012-01-01 01:01:01.000");
        }
        {
            DateTime t("2012-11-05 01:01:01");
            CHECK(t.ToString() == "2012-11-05 01:01:01.000");
        }
        {
            DateTime t("2001-01-01 01:01:01");
            CHECK(t.ToString() == "2001-01-01 01:01:01.000");
        }
        {
            DateTime t("2001-11-05 01:01:01");
            CHECK(t.ToString() == "2001-11-05 01:01:01.000");
        }
    }
} s_testDateTime;

} // namespace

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

namespace {

class UrlTests : public UnitTestBase
{
public:
    UrlTests() : UnitTestBase("UrlTests", 0) {}

    void runTest() override
    {
        {
            Url url;
            CHECK(url.protocol() == P_HTTP);
            CHECK(url.userName() == "");
            CHECK(url.password() == "");
            CHECK(url.hostName() == "localhost");
            CHECK(url.port() == 80);
            CHECK(url.path() == "/");
        }
        {
            Url url(String("http://user:secret@www.example.com:8080/docs/2012/index.html"));
            CHECK(url.protocol() == P_HTTP);
            CHECK(url.userName() == "user");
            CHECK(url.password() == "secret");
            CHECK(url.hostName() == "www.example.com");
            CHECK(url.port() == 8080);
            CHECK(url.path() == "/docs/2012/index.html");
        }
        {
            Url url(String("http://user@www.example.com/docs/2012/index.html"));
            CHECK(url.protocol() == P_HTTP);
            CHECK(url.userName() == "user");
            CHECK(url.password() == "");
            CHECK(url.hostName() == "www.example.com");
            CHECK(url.port() == 80);
            CHECK(url.path() == "/docs/2012/index.html");
        }
        {
            Url url(String("http://www.example.com:8080/docs/2012/index.html"));
            CHECK(url.protocol() == P_HTTP);
            CHECK(url.userName() == "");
            CHECK(url.password() == "");
            CHECK(url.hostName() == "www.example.com");
            CHECK(url.port() == 8080);
            CHECK(url.path() == "/docs/2012/index.html");
        }
        {
            Url url(String("www.example.com/docs/2012/index.html"));
            CHECK(url.protocol() == P_HTTP);
            CHECK(url.userName() == "");
            CHECK(url.password() == "");
            CHECK(url.hostName() == "www.example.com");
            CHECK(url.port() == 80);
            CHECK(url.path() == "/docs/2012/index.html");
        }
        {
            Url url(String("http://www.example.com/index.html"));
            CHECK(url.protocol() == P_HTTP);
            CHECK(url.userName() == "");
            CHECK(url.password() == "");
            CHECK(url.hostName() == "www.example.com");
            CHECK(url.port() == 80);
            CHECK(url.path() == "/index.html");
        }
    }
} s_urlTests;

} // namespace

} // namespace Tavo
