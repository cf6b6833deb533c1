#pragma once
// The demonstration tree: "Root Object" with "TestObject1" to "TestObject4" and a few
// grandchildren, built before main() and never destroyed. The object explorer of the
// node-graph scene shows it.

#include "object/Object.h"

namespace Tavo {

extern Object* g_objectTreeRoot;

} // namespace Tavo
