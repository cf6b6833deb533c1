/*
 * Checks two helpers of the test application: which part of a signature getMethodName keeps, and
 * the exact lines lambdaTests prints.
 */
#include "SelfTestStage.h"

#include <gtest/gtest.h>

TEST(SelfTestStage, GetMethodName)
{
    struct Case { char const* signature; char const* name; };
    // The name starts after the last space before '(', so the space inside "f(int x)" does not
    // count.
    Case const cases[] = {
        {"void TestWindow::buttonPressed(int)", "TestWindow::buttonPressed"},
        {"static void Tavo::Object::dump()", "Tavo::Object::dump"},
        {"int main", "main"},              // no '(': to the end of the text
        {"plain", "plain"},
        {"f(int x)", "f"},
        {"(", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(getMethodName(Tavo::String(c.signature)), c.name) << c.signature;
}

TEST(SelfTestStage, LambdaLines)
{
    ::testing::internal::CaptureStdout();
    lambdaTests();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "f1 args: 1 2\nf2 args: 3 4\nf3 args: 5 6\nf4 args: 7 8\n");
}
