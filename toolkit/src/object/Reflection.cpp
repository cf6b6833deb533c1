#include "object/Reflection.h"
#include "foundation/Diagnostics.h"

#include "object/Object.h"

#include <cstdio>

namespace Tavo {

namespace {

// Constant-initialised, so entries may link in from any global constructor.
constinit ReflectionEntry* s_firstEntry = nullptr;

} // namespace

ReflectionEntry::ReflectionEntry(ReflectionRank rank, int (*typeId)(), String (*prettyName)())
    : m_rank(rank), m_typeId(typeId), m_prettyName(prettyName), m_next(nullptr)
{
    // Insert after every entry of the same or a lower rank.
    ReflectionEntry** link = &s_firstEntry;
    while (*link && (*link)->m_rank <= rank)
        link = &(*link)->m_next;
    m_next = *link;
    *link = this;
}

ReflectionEntry::~ReflectionEntry()
{
    for (ReflectionEntry** link = &s_firstEntry; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            return;
        }
    }
}

ReflectionEntry* Reflection::firstEntry()
{
    return s_firstEntry;
}

void Reflection::registerObjectTypes()
{
    for (ReflectionEntry const* entry = s_firstEntry; entry; entry = entry->next())
        entry->typeId();
}

void Object::dumpReflectionInformation()
{
    for (ReflectionEntry const* entry = s_firstEntry; entry; entry = entry->next())
        diagOut("%s type id: %i\n", entry->prettyName().c_str(), entry->typeId());
}

namespace {
// Object's own entry lives here, with the registry it heads.
ReflectedType<Object> const s_objectReflection(ReflectionRank::Object);
} // namespace

} // namespace Tavo
