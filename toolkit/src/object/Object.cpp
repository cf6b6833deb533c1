#include "object/Object.h"
#include "foundation/Diagnostics.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace Tavo {

Object::Object(Object* parent, char const* name) : m_name(name), m_parent(parent)
{
    if (m_parent)
        m_parent->m_children.append(this);
}

namespace {

// How many object destructors are running, one inside the other. Past the limit a
// destructor hands its children, in order, to the outermost one, which destroys them
// once its own children are gone and before it leaves its parent, so that destroying
// a tree thousands of levels deep cannot exhaust the stack. Their parent becomes the
// outermost object, the nearest one still there: requests that travel up from a
// destructor still find the top of the tree.
constexpr int c_destructionLimit = 512;
thread_local int t_destructionDepth = 0;
thread_local Object* t_outermost = nullptr;
thread_local std::vector<Object*> t_handedOver;

// Asks the processor to bring the first few hundred bytes of `object` (a widget's
// state, all that its destruction reads) into the cache. A parent destroying a long
// list of children fetches the child a few places ahead: such a list is far larger
// than the cache by then, and fetching one child while another goes hides the wait.
constexpr std::size_t c_prefetchDistance = 4;
void prefetchObject(Object const* object)
{
    constexpr int c_lines = 5;
    char const* const start = reinterpret_cast<char const*>(object);
#if defined(__GNUC__) || defined(__clang__)
    for (int line = 0; line < c_lines; ++line)
        __builtin_prefetch(start + 64 * line, 1);
#else
    (void)start; // a compiler without the hint destroys without it
#endif
}

} // namespace

Object::~Object()
{
    if (++t_destructionDepth == 1)
        t_outermost = this;
    if (t_destructionDepth > c_destructionLimit) {
        for (Object* child : m_children) {
            child->m_parent = t_outermost;
            t_handedOver.push_back(child);
        }
        m_children.clear();
    }
    // Each child, as it is destroyed, takes itself out of m_children. A parent with
    // many children has most of them out of the cache by now: the one a few places
    // ahead is fetched while this one goes.
    while (!m_children.empty()) {
        if (m_children.size() > c_prefetchDistance)
            prefetchObject(m_children[c_prefetchDistance]);
        delete m_children.front();
    }
    if (t_destructionDepth == 1) {
        std::vector<Object*> batch;
        while (!t_handedOver.empty()) {
            batch.clear();
            batch.swap(t_handedOver);
            for (Object* child : batch)
                delete child; // its parent is this object, whose list no longer holds it
        }
        t_outermost = nullptr;
    }
    --t_destructionDepth;
    if (m_parent)
        m_parent->removeChild(this);
}

void Object::childAdded(Object*) {}

void Object::removeChild(Object* child)
{
    m_children.remove(child);
}

void ObjectList::remove(Object* object)
{
    if (empty())
        return;
    if (m_items[m_first] == object) {
        // The first entry leaves: one step, and the space before it is given back
        // once it is half the list, so the list stays within twice its size.
        if (++m_first == m_items.size())
            clear();
        else if (m_first > m_items.size() / 2) {
            m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(m_first));
            m_first = 0;
        }
        return;
    }
    auto const found = std::find(m_items.begin() + std::ptrdiff_t(m_first), m_items.end(), object);
    if (found != m_items.end())
        m_items.erase(found);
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
