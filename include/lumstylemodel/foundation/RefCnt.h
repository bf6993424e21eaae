// Intrusive reference counting.
//
//   auto rule = MakeRefCnt<Format>(selector, attribute);   // count 1
//   RefCntPtr<Attribute> shared = rule;                   // count 2
//
// An object starts with count 0; the first RefCntPtr adopts it. The object
// deletes itself when RemoveReference brings the count to 0. Copying a counted
// object makes a new object with its own count.
#pragma once

#include <lumstylemodel/Export.h>

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

template <class Derived>
class RefCntObjectNonVirtualBase {
protected:
    RefCntObjectNonVirtualBase() = default;
    ~RefCntObjectNonVirtualBase() = default;
};

class LUMSTYLEMODEL_API RefCntObject : public RefCntObjectNonVirtualBase<RefCntObject> {
public:
    RefCntObject() = default;
    RefCntObject(RefCntObject const &) : RefCntObjectNonVirtualBase() {}
    RefCntObject &operator=(RefCntObject const &) { return *this; }

    // Both return the new count; safe to call from several threads at once.
    int AddReference() const { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    int RemoveReference() const {
        int const count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0)
            delete this;
        return count;
    }
    // Acquires: a caller that sees 1 may write the object in place, so every
    // access by a holder that has since let go must happen before (the
    // release half of RemoveReference pairs with this load).
    int GetReferenceCount() const { return m_refCount.load(std::memory_order_acquire); }

protected:
    virtual ~RefCntObject() = default;

private:
    mutable std::atomic<int> m_refCount{0};
};

namespace lumstylemodel::detail {
// Raises the "Null pointer dereferenced" LogicException (id 0x00BF554A).
[[noreturn]] LUMSTYLEMODEL_API void ThrowNullPointerDereferenced();
} // namespace lumstylemodel::detail

template <class T, class Base = RefCntObject>
class RefCntPtr {
public:
    using element_type = T;

    RefCntPtr() = default;
    RefCntPtr(std::nullptr_t) {}
    // Adopts the object by adding a reference.
    explicit(false) RefCntPtr(T *object) : m_object(object) { Acquire(); }
    RefCntPtr(RefCntPtr const &other) : m_object(other.m_object) { Acquire(); }
    RefCntPtr(RefCntPtr &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U *, T *> RefCntPtr(RefCntPtr<U, Base> const &other) : m_object(other.get()) {
        Acquire();
    }
    template <class U>
    requires std::is_convertible_v<U *, T *> RefCntPtr(RefCntPtr<U, Base> &&other)
    noexcept : m_object(other.release()) {}
    ~RefCntPtr() { Release(); }

    RefCntPtr &operator=(RefCntPtr const &other) {
        RefCntPtr(other).swap(*this);
        return *this;
    }
    RefCntPtr &operator=(RefCntPtr &&other) noexcept {
        RefCntPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefCntPtr &operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T *get() const { return m_object; }
    // Raises the null-pointer LogicException when empty.
    T *operator->() const { return Checked(); }
    T &operator*() const { return *Checked(); }
    explicit operator bool() const { return m_object != nullptr; }

    void reset() { RefCntPtr().swap(*this); }
    void swap(RefCntPtr &other) noexcept { std::swap(m_object, other.m_object); }
    // Gives up ownership without releasing the reference.
    [[nodiscard]] T *release() { return std::exchange(m_object, nullptr); }

    template <class U>
    friend bool operator==(RefCntPtr const &a, RefCntPtr<U, Base> const &b) {
        return a.get() == b.get();
    }
    friend bool operator==(RefCntPtr const &a, std::nullptr_t) { return a.m_object == nullptr; }

private:
    T *Checked() const {
        if (m_object == nullptr)
            lumstylemodel::detail::ThrowNullPointerDereferenced();
        return m_object;
    }
    void Acquire() const {
        if (m_object)
            static_cast<Base const *>(m_object)->AddReference();
    }
    void Release() {
        if (m_object)
            static_cast<Base const *>(std::exchange(m_object, nullptr))->RemoveReference();
    }

    T *m_object = nullptr;
};

template <class T, class... A>
RefCntPtr<T> MakeRefCnt(A &&...args) {
    return RefCntPtr<T>(new T(std::forward<A>(args)...));
}
