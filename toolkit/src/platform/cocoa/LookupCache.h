#pragma once
// Classes and selectors by name, each looked up in the run time once per process and
// remembered. A class the run time does not know is remembered as null too, so a
// class registered later under that name is not found through the cache.

#include <objc/runtime.h>

namespace ObjectiveC {

// The class named `name`, or null.
id classCache(char const* name);
// The selector named `name`.
SEL methodCache(char const* name);

} // namespace ObjectiveC
