// The test application on Windows: the toolkit's self-tests, then the test window -
// itself the top-level native window - in the message loop until it closes.
#include "TestWindow.h"
#include "test/UnitTest.h"

#include <cstdio>

using namespace Tavo;

int main()
{
    // The C run time of Windows has no line buffering: unbuffered, each line reaches a
    // watching program as it is printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);

    // Self-test stage: the global constructors have registered the suites.
    runUnitTests(0);

    // The application, the window (its construction shows it), the loop.
    Application application;
    TestWindow window(nullptr, "Test Window", TAVO_TESTUI_PATH);
    application.exec();

    // The window, then the application, are destroyed.
    return 0;
}
