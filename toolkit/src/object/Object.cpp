#include "object/Object.h"
#include "foundation/Diagnostics.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace Tavo {

Object::Object(Object* parent, char const* name) : m_name(name), m_parent(parent)
{
    if (m_parent)
        m_parent->m_children.push_back(this);
}

Object::~Object()
{
    // Each child, as it is destroyed, takes itself out of m_children.
    while (!m_children.empty())
        delete m_children.front();
    if (m_parent)
        m_parent->removeChild(this);
}

void Object::childAdded(Object*) {}

void Object::removeChild(Object* child)
{
    auto const found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end())
        m_children.erase(found);
}

int Object::getNewTypeId()
{
    // Atomic so that first requests of two different classes on two threads cannot
    // both get the same id; in the usual single-threaded start-up it costs nothing.
    static std::atomic<int> s_nextTypeId{0};
    return s_nextTypeId.fetch_add(1, std::memory_order_relaxed);
}

namespace details {

void reportNullObjectCast()
{
    diagOut("null object in ObjectPtrCast\n");
}

void reportFailedCast(Object const& object, String const& targetName, int targetId)
{
    int const sourceId = object.virtualTypeId();
    if (sourceId == 0)
        return;
    diagOut("Failed cast. Source object (%s) id: %i, Dest type and id: %s  %i\n", object.name().c_str(),
                sourceId, targetName.c_str(), targetId);
}

} // namespace details

} // namespace Tavo
