#pragma once
// The level-1 patches of a mesh in compact form: the control points of every
// patch in one flat array, each patch's points consecutive, and per patch a
// two-word header (where its points start; valences, corner types, boundary
// offset and point count packed in one word). A regular patch takes 14 words
// instead of the 32 of a PatchTriangle.
//
// Reading: get(p) (or list[p], or an iterator) rebuilds patch p as a
// PatchTriangle, unused control points 0, as the GPU record wants it (a
// copy: keep the patch, never a pointer into it); hot loops read points(p),
// corner(p, i) and pointCount(p) instead.
//
// Writing: push_back copies a PatchTriangle; a builder that gathers the
// points itself appends them to openPatch()'s array and then calls
// closePatch with the rest of the patch, so nothing is copied twice.
// Failures (a field that does not fit its bits, more points than the
// starting word can name) print their reason and return false, leaving the
// list as it was before the patch.

#include "prep/PatchTriangle.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class PatchList {
public:
    class const_iterator;
    using value_type = PatchTriangle;
    using size_type = size_t;

    // Valences and boundary offsets above this do not fit a patch's fields.
    static constexpr uint32_t largestField = 31;

    size_t size() const { return headers.size(); }
    bool empty() const { return headers.empty(); }
    // Frees both arrays.
    void clear();
    // Room for patchCount patches and pointCount points, on memory advised
    // for huge pages (framework/HugePages).
    void reserve(size_t patchCount, size_t pointCount);

    // Drops the points of an open patch first.
    bool push_back(const PatchTriangle& patch);
    // The flat point array, for appending the points of the next patch.
    std::vector<uint32_t>& openPatch() { return pointArray; }
    // Records the next patch from the points appended since the last one.
    // The appended points are dropped when it fails.
    bool closePatch(const uint32_t valence[3], const uint32_t cornerType[3], uint32_t boundaryOffset);

    PatchTriangle get(size_t p) const;
    PatchTriangle operator[](size_t p) const { return get(p); }

    const uint32_t* points(size_t p) const { return pointArray.data() + headers[p].firstPoint; }
    uint32_t corner(size_t p, int i) const { return points(p)[i]; }
    uint32_t pointCount(size_t p) const { return field(p, countShift); }
    uint32_t valence(size_t p, int i) const { return field(p, valenceShift + fieldBits * i); }
    uint32_t cornerType(size_t p, int i) const { return field(p, typeShift + typeBits * i, typeBits); }
    uint32_t boundaryOffset(size_t p) const { return field(p, offsetShift); }
    // Points of all recorded patches together.
    size_t totalPoints() const { return empty() ? 0 : size_t(headers.back().firstPoint) + pointCount(size() - 1); }

    const_iterator begin() const;
    const_iterator end() const;

    // A const random-access iterator whose dereference rebuilds the patch.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = PatchTriangle;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PatchTriangle;

        const_iterator() = default;
        const_iterator(const PatchList* list_, size_t p_) : list(list_), p(p_) {}

        PatchTriangle operator*() const { return list->get(p); }
        PatchTriangle operator[](difference_type n) const { return list->get(size_t(difference_type(p) + n)); }
        const_iterator& operator++() { ++p; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++p; return old; }
        const_iterator& operator--() { --p; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --p; return old; }
        const_iterator& operator+=(difference_type n) { p = size_t(difference_type(p) + n); return *this; }
        const_iterator& operator-=(difference_type n) { p = size_t(difference_type(p) - n); return *this; }
        const_iterator operator+(difference_type n) const { return const_iterator(list, size_t(difference_type(p) + n)); }
        const_iterator operator-(difference_type n) const { return const_iterator(list, size_t(difference_type(p) - n)); }
        friend const_iterator operator+(difference_type n, const const_iterator& i) { return i + n; }
        difference_type operator-(const const_iterator& o) const { return difference_type(p) - difference_type(o.p); }
        bool operator==(const const_iterator& o) const { return p == o.p && list == o.list; }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }
        bool operator<(const const_iterator& o) const { return p < o.p; }
        bool operator>(const const_iterator& o) const { return p > o.p; }
        bool operator<=(const const_iterator& o) const { return p <= o.p; }
        bool operator>=(const const_iterator& o) const { return p >= o.p; }

    private:
        const PatchList* list = nullptr;
        size_t p = 0;
    };

private:
    // The packed word: valences of corners 0-2 at bits 0, 5 and 10, corner
    // types at 15, 17 and 19, boundary offset at 21, point count at 26.
    static constexpr int fieldBits = 5;
    static constexpr int typeBits = 2;
    static constexpr int valenceShift = 0;
    static constexpr int typeShift = 3 * fieldBits;
    static constexpr int offsetShift = typeShift + 3 * typeBits;
    static constexpr int countShift = offsetShift + fieldBits;
    static_assert(countShift + fieldBits <= 32, "the fields of a patch fit one word");
    static_assert(largestField == (1u << fieldBits) - 1u, "valences and offsets use all their bits");
    static_assert(PatchTriangle::maxControlPoints < (1 << fieldBits), "every point count fits its bits");

    struct Header {
        uint32_t firstPoint;
        uint32_t fields;
    };

    uint32_t field(size_t p, int shift, int bits = fieldBits) const
    {
        return (headers[p].fields >> shift) & ((1u << bits) - 1u);
    }
    bool packFields(const uint32_t valence[3], const uint32_t cornerType[3], uint32_t boundaryOffset, uint32_t count,
                    uint32_t& fields) const;

    std::vector<Header> headers;
    std::vector<uint32_t> pointArray;  // beyond totalPoints(): the points of the open patch
};

inline PatchList::const_iterator PatchList::begin() const { return const_iterator(this, 0); }
inline PatchList::const_iterator PatchList::end() const { return const_iterator(this, size()); }
