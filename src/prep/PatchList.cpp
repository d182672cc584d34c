/*
 * Stores patches as one flat point array plus a two-word header each. Points are appended first
 * and become a patch only when closePatch pushes a header; until then they lie beyond
 * totalPoints() and can be cut off again. Both ways of writing end in closePatch, which has
 * packFields check and pack the small fields.
 */
#include "prep/PatchList.h"

#include "framework/HugePages.h"

#include <algorithm>
#include <cstdio>
#include <limits>

void PatchList::clear()
{
    // Swapping with a temporary releases the memory, which vector's own clear() would keep as
    // capacity.
    std::vector<Header>().swap(headers);
    std::vector<uint32_t>().swap(pointArray);
}

void PatchList::reserve(size_t patchCount, size_t pointCount)
{
    HugePages::reserve(headers, patchCount);
    HugePages::reserve(pointArray, pointCount);
}

bool PatchList::packFields(const uint32_t valence[3], const uint32_t cornerType[3], uint32_t boundaryOffset,
                           uint32_t count, uint32_t& fields) const
{
    const uint32_t typeMax = (1u << typeBits) - 1u;
    // Checked before shifting, since a value too wide would spill into the neighbouring field.
    if (count > uint32_t(PatchTriangle::maxControlPoints) || boundaryOffset > largestField) {
        std::printf("A patch with %u control points and boundary offset %u cannot be stored!\n", count,
                    boundaryOffset);
        return false;
    }
    // With count 12, offset 0, valences 6 and types 0 the finished word is 12 << 26 | 6 << 10 | 6
    // << 5 | 6 = 0x300018C6.
    fields = boundaryOffset << offsetShift | count << countShift;
    for (int i = 0; i < 3; ++i) {
        if (valence[i] > largestField || cornerType[i] > typeMax) {
            std::printf("A patch corner of valence %u and type %u cannot be stored!\n", valence[i], cornerType[i]);
            return false;
        }
        fields |= valence[i] << (valenceShift + fieldBits * i) | cornerType[i] << (typeShift + typeBits * i);
    }
    return true;
}

bool PatchList::closePatch(const uint32_t valence[3], const uint32_t cornerType[3], uint32_t boundaryOffset)
{
    // The end of the last recorded patch, hence the start of the open one.
    const size_t first = totalPoints();
    Header header;
    header.firstPoint = uint32_t(first);
    if (first > std::numeric_limits<uint32_t>::max()) {
        std::printf("Too many control points for one patch list: %zu!\n", first);
    } else if (packFields(valence, cornerType, boundaryOffset, uint32_t(pointArray.size() - first), header.fields)) {
        headers.push_back(header);
        return true;
    }
    // Cuts the array back to the recorded patches, so the next patch starts clean.
    pointArray.resize(first);
    return false;
}

bool PatchList::push_back(const PatchTriangle& patch)
{
    pointArray.resize(totalPoints());
    // Tested before the copy, which would otherwise read past the patch's own array.
    if (patch.controlPointCount > uint32_t(PatchTriangle::maxControlPoints)) {
        std::printf("A patch with %u control points cannot be stored!\n", patch.controlPointCount);
        return false;
    }
    pointArray.insert(pointArray.end(), patch.controlPoints, patch.controlPoints + patch.controlPointCount);
    return closePatch(patch.valence, patch.cornerType, patch.boundaryOffset);
}

// p must be below size(); it is not checked.
PatchTriangle PatchList::get(size_t p) const
{
    PatchTriangle patch;
    const uint32_t count = pointCount(p);
    std::copy(points(p), points(p) + count, patch.controlPoints);
    for (int i = 0; i < 3; ++i) {
        patch.valence[i] = valence(p, i);
        patch.cornerType[i] = cornerType(p, i);
    }
    patch.boundaryOffset = boundaryOffset(p);
    patch.controlPointCount = count;
    return patch;
}
