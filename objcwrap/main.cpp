// objcwrap: prints a C++ wrapper class for every Objective-C class loaded in this
// process (the GUI library is linked, so its classes are among them). Takes no
// arguments and reads no input. Exits with status 0 once everything is printed.
#include "WrapperGenerator.h"

#include <cstdio>

int main()
{
    objcwrap::printAllClasses(stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
