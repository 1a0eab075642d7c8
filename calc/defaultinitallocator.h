#pragma once

#include <memory>
#include <new>
#include <utility>

// An allocator whose containers leave new elements of a plain type uninitialised, as `new T`
// does: a result of many millions of values that its calculation fills in full is then not
// first filled with zeros by one thread, and its pages come into use where the threads of
// the calculation write them.
template <typename T> class DefaultInitAllocator : public std::allocator<T>
{
public:
    template <typename U> struct rebind
    {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>& other) noexcept
        : std::allocator<T>(other)
    {
    }

    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
