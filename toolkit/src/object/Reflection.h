#pragma once
// The reflection registry: the toolkit's identified classes in one fixed order.
//
// Type ids follow the order in which classes first ask for them, so whoever asks
// first fixes the numbers. Reflection::registerObjectTypes() asks for every known
// class's id in the order of ReflectionRank, before anything else has had a reason
// to; Object::dumpReflectionInformation() then prints what the registry holds.
//
// Adding a class: give it an enumerator in ReflectionRank at the place its id should
// take, and define one entry beside the class's own code:
//
//     static Tavo::ReflectedType<VBox> const s_vboxReflection(Tavo::ReflectionRank::VBox);
//
// The entry only records how to reach the class's id and name; defining it asks for
// nothing, so global constructors leave the ids alone.

#include "foundation/String.h"
#include "object/TypeInfo.h"

namespace Tavo {

// The order in which registerObjectTypes() asks for ids. Entries of equal rank keep
// their order of definition within one source file.
enum class ReflectionRank : int {
    Object,
    Widget,
    VBox,
    HBox,
    // Classes of the application built on the toolkit.
    Application,
};

// One class known to the registry. Entries link themselves into the registry when
// constructed (at their rank) and out of it when destroyed.
class ReflectionEntry
{
public:
    ReflectionEntry(ReflectionRank rank, int (*typeId)(), String (*prettyName)());
    ~ReflectionEntry();

    ReflectionEntry(ReflectionEntry const&) = delete;
    ReflectionEntry& operator=(ReflectionEntry const&) = delete;

    ReflectionRank rank() const { return m_rank; }
    // The class's id; asking assigns it if the class has none yet.
    int typeId() const { return m_typeId(); }
    String prettyName() const { return m_prettyName(); }
    ReflectionEntry* next() const { return m_next; }

private:
    ReflectionRank m_rank;
    int (*m_typeId)();
    String (*m_prettyName)();
    ReflectionEntry* m_next;
};

template <typename T>
class ReflectedType : public ReflectionEntry
{
public:
    explicit ReflectedType(ReflectionRank rank) : ReflectionEntry(rank, &T::staticTypeId, &TypeInfo<T>::prettyName) {}
};

class Reflection
{
public:
    // Asks every registered class for its id, in rank order.
    static void registerObjectTypes();

    // The first entry, in rank order; follow ReflectionEntry::next().
    static ReflectionEntry* firstEntry();
};

} // namespace Tavo
