#pragma once
// Large arrays backed by 2 MB pages where the kernel offers them (transparent
// huge pages in "madvise" mode): the first touch of a fresh 2 MB block then
// costs one page fault instead of 512, which on a virtual machine is most of
// the cost of filling a fresh array of a few hundred megabytes.
//
// advise marks the whole 2 MB blocks inside a range (smaller ranges and the
// ragged ends are left as they are); it only ever changes how the memory is
// mapped, never its contents, and does nothing where the system refuses.
// Call it before the range is first written.

#include <cstddef>
#include <vector>

class HugePages {
public:
    static constexpr size_t blockBytes = size_t(2) << 20;

    static void advise(const void* start, size_t bytes);

    // Reserves room for count elements and advises it; the size is unchanged.
    template <typename T, typename A>
    static void reserve(std::vector<T, A>& array, size_t count)
    {
        array.reserve(count);
        advise(array.data(), array.capacity() * sizeof(T));
    }
    // Resizes an empty (or too small) array to count default-valued elements
    // on advised memory.
    template <typename T, typename A>
    static void assign(std::vector<T, A>& array, size_t count, const T& value)
    {
        if (array.capacity() < count) {
            std::vector<T, A>().swap(array);
            reserve(array, count);
        }
        array.assign(count, value);
    }
};
