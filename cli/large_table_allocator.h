// An allocator for the few large tables a command fills at once (the decay
// table is 2.4 MB): on Linux it asks the kernel for transparent huge pages,
// so that filling the table takes one page fault per 2 MB instead of one per
// 4 kB, a large part of the command's time otherwise. Elsewhere, and where
// the kernel says no, it is the ordinary allocator.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <class T>
struct LargeTableAllocator {
    using value_type = T;
    LargeTableAllocator() = default;
    template <class U>
    LargeTableAllocator(const LargeTableAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (bytes >= kHugePage) {
            const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            if (void* p = std::aligned_alloc(kHugePage, rounded)) {
                madvise(p, rounded, MADV_HUGEPAGE);  // a hint: refused, the pages stay small
                return static_cast<T*>(p);
            }
            throw std::bad_alloc();
        }
#endif
        if (void* p = std::malloc(bytes > 0 ? bytes : 1)) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <class U>
    bool operator==(const LargeTableAllocator<U>&) const noexcept { return true; }

private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
};
