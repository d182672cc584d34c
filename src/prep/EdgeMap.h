#pragma once
// Numbers of the edge points of one subdivision step, keyed by the unordered
// edge (smaller vertex, larger vertex), so each edge point is made once no
// matter from which of its triangles the edge is reached first.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class EdgeMap {
public:
    explicit EdgeMap(size_t expectedEdges = 0) { numbers.reserve(expectedEdges); }

    // Number of edge (a, b) or (b, a); -1 when it has none yet.
    int64_t find(uint32_t a, uint32_t b) const
    {
        const auto it = numbers.find(key(a, b));
        return it == numbers.end() ? -1 : int64_t(it->second);
    }
    void reserve(size_t expectedEdges) { numbers.reserve(expectedEdges); }
    void insert(uint32_t a, uint32_t b, uint32_t number) { numbers.emplace(key(a, b), number); }
    size_t size() const { return numbers.size(); }

private:
    static uint64_t key(uint32_t a, uint32_t b)
    {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }

    std::unordered_map<uint64_t, uint32_t> numbers;
};
