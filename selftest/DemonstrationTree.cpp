// The small tree of plain named objects that the object explorer shows.
#include "DemonstrationTree.h"

namespace Tavo {

namespace {

Object* buildDemonstrationTree()
{
    auto* root = new Object(nullptr, "Root Object");
    new Object(root, "TestObject1");
    auto* second = new Object(root, "TestObject2");
    new Object(root, "TestObject3");
    auto* fourth = new Object(root, "TestObject4");

    new Object(second, "TestObject21");
    auto* twentySecond = new Object(second, "TestObject22");
    new Object(twentySecond, "TestObject23");

    new Object(fourth, "TestObject41");
    return root;
}

} // namespace

// Built by a global constructor and kept for the life of the process.
Object* g_objectTreeRoot = buildDemonstrationTree();

} // namespace Tavo
