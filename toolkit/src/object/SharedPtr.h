#pragma once
// SharedPtr<T>: shared ownership of one heap object. All copies share one reference
// count, updated atomically so that copies may be made and dropped on any thread; the
// object is deleted when the last copy goes. The pointer itself is not synchronised:
// one SharedPtr variable must not be written on one thread while read on another.

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace Tavo {

template <typename T>
class SharedPtr
{
public:
    SharedPtr() noexcept = default;
    SharedPtr(std::nullptr_t) noexcept {}

    // Takes ownership of `object` (which may be null), allocated with new.
    explicit SharedPtr(T* object) : m_object(object), m_count(object ? new std::atomic<long>(1) : nullptr) {}

    SharedPtr(SharedPtr const& other) noexcept : m_object(other.m_object), m_count(other.m_count) { retain(); }
    SharedPtr(SharedPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_count(std::exchange(other.m_count, nullptr))
    {
    }

    // From a pointer to a derived class: SharedPtr<Delegate<int>> from
    // SharedPtr<MethodActionCallback<...>>. The last copy deletes through T, so T
    // needs a virtual destructor.
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>>>
    SharedPtr(SharedPtr<U> const& other) noexcept : m_object(other.m_object), m_count(other.m_count)
    {
        static_assert(std::has_virtual_destructor_v<T>, "deleting a U through T needs a virtual destructor");
        retain();
    }
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>>>
    SharedPtr(SharedPtr<U>&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_count(std::exchange(other.m_count, nullptr))
    {
        static_assert(std::has_virtual_destructor_v<T>, "deleting a U through T needs a virtual destructor");
    }

    ~SharedPtr() { release(); }

    SharedPtr& operator=(SharedPtr other) noexcept
    {
        swap(other);
        return *this;
    }

    void swap(SharedPtr& other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_count, other.m_count);
    }

    T* get() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    T* operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // How many SharedPtr share the object (0 for a null pointer). A snapshot: other
    // threads may change it at any time.
    long useCount() const noexcept { return m_count ? m_count->load(std::memory_order_relaxed) : 0; }

private:
    template <typename U>
    friend class SharedPtr;

    void retain() noexcept
    {
        // A new copy is made from an existing one, which keeps the object alive:
        // nothing needs to be ordered against it.
        if (m_count)
            m_count->fetch_add(1, std::memory_order_relaxed);
    }

    void release() noexcept
    {
        // acq_rel: every other copy's use of the object happens before the delete.
        if (m_count && m_count->fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete m_object;
            delete m_count;
        }
        m_object = nullptr;
        m_count = nullptr;
    }

    T* m_object = nullptr;
    std::atomic<long>* m_count = nullptr;
};

// A new T built from `arguments`, owned by the returned pointer.
template <typename T, typename... Arguments>
SharedPtr<T> makeShared(Arguments&&... arguments)
{
    return SharedPtr<T>(new T(std::forward<Arguments>(arguments)...));
}

} // namespace Tavo
