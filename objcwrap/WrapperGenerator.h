#pragma once
// The wrapper generator: for an Objective-C class, a C++ class declaration deriving
// by name from its superclass, with one inline member per own method that forwards
// the call by selector name to a member `obj` of type ObjectiveC::Object.

#include <objc/runtime.h>

#include <cstdio>

namespace objcwrap {

// The C++ type name for an Objective-C type encoding, by its first character alone
// ("unknown" for characters the table does not know, qualifiers such as 'r' among
// them).
char const* decodeType(char* encoding);

// The name of argument position `position` (0 and 1, receiver and selector, have
// none: empty). Positions 2 to 9 are "a" to "h"; later positions, which the table does
// not cover, are named "arg" and their position ("arg10").
char const* argumentName(unsigned position);

// The wrapper of one class; nothing for a class whose name begins with "_".
void printClass(Class cls, std::FILE* out);

// The wrappers of every class registered in the process, in the run time's order.
void printAllClasses(std::FILE* out);

} // namespace objcwrap
