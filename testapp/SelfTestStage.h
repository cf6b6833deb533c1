#pragma once
// The test application's self-test stage: the toolkit's suites and two small
// demonstrations of callables.

#include <Tavo.h>
#include "test/UnitTest.h"

void formFactorTest();
void lambdaTests();
void nullableTests();

// The qualified method name in a signature as the compiler spells it: "void
// TestWindow::buttonPressed(int)" gives "TestWindow::buttonPressed".
Tavo::String getMethodName(Tavo::String const& signature);

// formFactorTest(), lambdaTests(), then every registered self-test suite.
void runSelfTestStage();
