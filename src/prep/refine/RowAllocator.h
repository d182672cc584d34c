#pragma once
// An allocator whose default-constructed elements are left unset, so that an
// array of plain values can grow to its final size without being zero-filled
// first, where every element is written afterwards anyway. Elements given a
// value (resize(n, value), assign) are set as usual.

#include <memory>
#include <new>
#include <utility>

template <typename T>
struct RowAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        typedef RowAllocator<U> other;
    };
    RowAllocator() = default;
    template <typename U>
    RowAllocator(const RowAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
