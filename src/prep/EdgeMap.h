#pragma once
// Numbers of the edge points of one subdivision step, keyed by the unordered
// edge (smaller vertex, larger vertex), so each edge point is made once no
// matter from which of its triangles the edge is reached first.
//
// An open-addressing table (linear probing, at most three quarters full,
// usually about half): one flat array of keys and one of numbers, so a
// look-up touches one or two cache lines, inserting allocates only when the
// table doubles, and the table takes 16 to 32 bytes per edge.
#include "framework/HugePages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class EdgeMap {
public:
    explicit EdgeMap(size_t expectedEdges = 0) { reserve(expectedEdges); }
    // Number of edge (a, b) or (b, a); -1 when it has none yet.
    int64_t find(uint32_t a, uint32_t b) const
    {
        if (keys.empty())
            return -1;
        const uint64_t k = key(a, b);
        for (size_t slot = slotOf(k);; slot = (slot + 1) & mask()) {
            if (keys[slot] == k)
                return int64_t(numbers[slot]);
            if (keys[slot] == emptyKey)
                return -1;
        }
    }
    void reserve(size_t expectedEdges)
    {
        if (4 * expectedEdges > 3 * keys.size())
            rehash(capacityFor(expectedEdges));
    }
    // Keeps the number an edge already has.
    void insert(uint32_t a, uint32_t b, uint32_t number)
    {
        if (4 * (count + 1) > 3 * keys.size())
            rehash(capacityFor(count + 1));
        const uint64_t k = key(a, b);
        size_t slot = slotOf(k);
        while (keys[slot] != emptyKey) {
            if (keys[slot] == k)
                return;
            slot = (slot + 1) & mask();
        }
        keys[slot] = k;
        numbers[slot] = number;
        ++count;
    }
    size_t size() const { return count; }

private:
    // No edge has this key: it would need a == b == 2^32 - 1.
    static constexpr uint64_t emptyKey = ~uint64_t(0);

    static uint64_t key(uint32_t a, uint32_t b)
    {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }
    // The smallest power of two (at least 16) that keeps the table at most
    // three quarters full.
    static size_t capacityFor(size_t edges)
    {
        size_t capacity = 16;
        while (3 * capacity < 4 * edges)
            capacity *= 2;
        return capacity;
    }
    size_t mask() const { return keys.size() - 1; }
    // Fibonacci hashing: the high bits of the key times 2^64 / golden ratio.
    size_t slotOf(uint64_t k) const
    {
        return size_t((k * 0x9E3779B97F4A7C15ull) >> 32) & mask();
    }
    void rehash(size_t capacity)
    {
        std::vector<uint64_t> oldKeys;
        std::vector<uint32_t> oldNumbers;
        HugePages::assign(oldKeys, capacity, emptyKey);
        HugePages::reserve(oldNumbers, capacity);
        oldNumbers.resize(capacity);
        oldKeys.swap(keys);
        oldNumbers.swap(numbers);
        for (size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] == emptyKey)
                continue;
            size_t slot = slotOf(oldKeys[i]);
            while (keys[slot] != emptyKey)
                slot = (slot + 1) & mask();
            keys[slot] = oldKeys[i];
            numbers[slot] = oldNumbers[i];
        }
    }

    std::vector<uint64_t> keys;
    std::vector<uint32_t> numbers;
    size_t count = 0;
};
