#include "SelfTestStage.h"

#include <cstdio>
#include <functional>

void formFactorTest()
{
    // Nothing in the program depends on this; it stays as the hook where a form
    // factor check would go.
}

void lambdaTests()
{
    auto f1 = [](int a, int b) { std::printf("f1 args: %i %i\n", a, b); };
    f1(1, 2);

    std::function<void(int, int)> f2 = [](int a, int b) { std::printf("f2 args: %i %i\n", a, b); };
    f2(3, 4);

    struct Printer
    {
        char const* name;
        void operator()(int a, int b) const { std::printf("%s args: %i %i\n", name, a, b); }
    };
    Printer const f3{"f3"};
    f3(5, 6);

    auto f4 = std::bind(Printer{"f4"}, std::placeholders::_1, std::placeholders::_2);
    f4(7, 8);
}

void nullableTests() {}

Tavo::String getMethodName(Tavo::String const& signature)
{
    std::size_t const paren = signature.find('(');
    if (paren == 0)
        return Tavo::String();
    std::size_t const last = paren == std::string::npos ? signature.size() : paren - 1;
    // The last blank before `last`; the name starts one past it.
    std::size_t start = 0;
    if (last > 0) {
        std::size_t const blank = signature.rfind(' ', last - 1);
        if (blank != std::string::npos)
            start = blank + 1;
    }
    if (paren == std::string::npos)
        return Tavo::String(signature.substr(start));
    return Tavo::String(signature.substr(start, last + 1 - start));
}

void runSelfTestStage()
{
    formFactorTest();
    lambdaTests();
    std::fflush(stdout);
    Tavo::runUnitTests(0);
}
