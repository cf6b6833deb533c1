#pragma once
// The object tree and type identity.
//
// Every long-lived thing of the toolkit is an Object: it has a name, an optional
// parent and an ordered list of children it owns. A class that wants a type id of its
// own derives from Inherit<Base, Derived> instead of from Base directly:
//
//     class Widget : public Inherit<Object, Widget>, public PaintTargetInterface { ... };
//     class VBox : public Inherit<Widget, VBox> { ... };
//
// Ids are small integers handed out at run time in the order classes first ask for
// them; isCheck()/inheritsCheck() walk the Inherit chain, and ObjectPtrCast<T> uses
// them to cast down without the language's run-time type information. A class that
// derives from its base directly has no id of its own and answers with the nearest
// identified base's id.

#include "foundation/String.h"
#include "object/TypeInfo.h"

#include <cstddef>
#include <vector>

namespace Tavo {

// The empty root of every identity chain. It has no type id of its own.
class NullObject
{
public:
    // What virtualTypeId() answers for a class with no identity anywhere in its chain.
    static constexpr int c_noTypeId = -1;

    virtual ~NullObject() = default;

    // The id of the object's dynamic class: the nearest class of its chain that has
    // an identity of its own.
    virtual int virtualTypeId() const { return c_noTypeId; }
    // True when `id` is the id of the object's class or of any class above it.
    virtual bool isCheck(int) const { return false; }
    // True when `id` is the id of a class strictly above the object's class.
    virtual bool inheritsCheck(int) const { return false; }
};

// Gives `Derived` a type id of its own and answers the identity operations for it.
// Adds no data; Base's constructors are available to Derived unchanged.
template <typename Base, typename Derived>
class Inherit : public Base
{
public:
    using Base::Base;

    // Derived's id: taken from Object::getNewTypeId() on the first call (once, even
    // when first calls race), the same value ever after.
    static int staticTypeId();

    int virtualTypeId() const override { return Derived::staticTypeId(); }

    // Base's versions are called non-virtually, so each level tests its own id and
    // hands the question up the chain until NullObject says no.
    bool isCheck(int id) const override { return id == Derived::staticTypeId() || Base::isCheck(id); }
    bool inheritsCheck(int id) const override { return Base::isCheck(id); }
};

class Object;

// The children of an object in order of addition: a sequence that can be read like a
// vector, and that its first entry leaves at no cost (a parent destroys its children
// first child first).
class ObjectList
{
public:
    using value_type = Object*;
    using const_iterator = Object* const*;

    const_iterator begin() const { return m_items.data() + m_first; }
    const_iterator end() const { return m_items.data() + m_items.size(); }
    std::size_t size() const { return m_items.size() - m_first; }
    // The entries are dropped as soon as the last one has left (m_first is then 0), so
    // this reads no more than a plain vector's test does.
    bool empty() const { return m_items.empty(); }
    Object* operator[](std::size_t i) const { return m_items[m_first + i]; }
    Object* front() const { return m_items[m_first]; }
    Object* back() const { return m_items.back(); }

private:
    friend class Object;
    void append(Object* object) { m_items.push_back(object); }
    void remove(Object* object);
    void clear()
    {
        m_items.clear();
        m_first = 0;
    }

    std::vector<Object*> m_items;
    std::size_t m_first = 0; // entries before it have left
};

class Object : public Inherit<NullObject, Object>
{
public:
    // Either argument may be null; a null name is the empty name. With a parent the
    // object is appended to the parent's children. childAdded() is not sent from
    // here: the class that completes the child's state sends it.
    explicit Object(Object* parent = nullptr, char const* name = nullptr);

    // Destroys the children first child first (each removes itself from this list as
    // it goes), then leaves the parent's list. Children that do not live on the heap
    // must be destroyed before their parent.
    ~Object() override;

    // A parent owns its children through plain pointers: objects are not copied.
    Object(Object const&) = delete;
    Object& operator=(Object const&) = delete;

    // Sent to a parent once a new child of it is complete. Does nothing here.
    virtual void childAdded(Object* child);

    String const& name() const { return m_name; }
    Object* parent() const { return m_parent; }
    // In order of addition.
    ObjectList const& children() const { return m_children; }

    // The next type id: 0 on the first call, then 1, 2, ... Ids are never reused.
    static int getNewTypeId();

    // Prints the type id and qualified name of every class the reflection registry
    // knows, one line each (see object/Reflection.h).
    static void dumpReflectionInformation();

private:
    void removeChild(Object* child);

    String m_name;
    Object* m_parent;
    ObjectList m_children;
};

template <typename Base, typename Derived>
int Inherit<Base, Derived>::staticTypeId()
{
    // A function-local static: the language guards its initialisation.
    static int const s_typeId = Object::getNewTypeId();
    return s_typeId;
}

namespace details {
// The two messages of a cast that gives null, on standard output.
void reportNullObjectCast();
void reportFailedCast(Object const& object, String const& targetName, int targetId);
} // namespace details

// `object` as a T* when it is a T (by isCheck), otherwise null. A null object prints
// "null object in ObjectPtrCast"; an object of another class prints one "Failed cast"
// line naming it, unless its own type id is 0.
template <typename T>
T* ObjectPtrCast(Object* object)
{
    if (!object) {
        details::reportNullObjectCast();
        return nullptr;
    }
    if (object->isCheck(T::staticTypeId()))
        return static_cast<T*>(object);
    details::reportFailedCast(*object, TypeInfo<T>::prettyName(), T::staticTypeId());
    return nullptr;
}

} // namespace Tavo
