// The normal of a patch at a corner for good (a vertex of infinite
// sharpness, or where three infinitely sharp or boundary edges meet): that
// of the patch's own face, never a blend across the faces there
// (CornerFaces.h on the C++ side). Built in only where CORNER_NORMALS is
// defined.
//
// Its inputs:
//   bCornerNormals       1: corners with a record take their face's normal
//   bCornerLimit         1: the limit normal, tangent 1 x tangent 2 from the
//                        record's weights over the level-1 positions; 0:
//                        the normal of the patch's corner triangle
//   CornerSampler        R32UI: word 3 p + c, 0 or the record of patch p's
//                        corner c: count n, first weight pair f, n level-1
//                        vertex numbers
//   CornerWeightSampler  RG32F: the weights of both tangents, pair f + k for
//                        the record's vertex k
// The including program defines cornerPoint (the level-1 position of a
// vertex) and cornerNeighbour (the position of the pattern vertex next to
// corner c of the patch along the edge towards corner c + 1, toward 1, or
// corner c + 2, toward 2).

#ifdef CORNER_NORMALS
#if __VERSION__ >= 130
#define cornerFetch texelFetch
#else
#define cornerFetch texelFetchBuffer
#endif

uniform int bCornerNormals;
uniform int bCornerLimit;
uniform usamplerBuffer CornerSampler;
uniform samplerBuffer CornerWeightSampler;

vec3 cornerPoint(uint vertex);
vec3 cornerNeighbour(int patchNumber, int corner, int toward);

// The normal of corner c of the patch at `position`, or `normal` where the
// corner has no record or its tangents are parallel (a face whose sharp
// edges run straight on).
vec3 cornerNormal(int patchNumber, int corner, vec3 position, vec3 normal)
{
    if (bCornerNormals == 0)
        return normal;
    int record = int(cornerFetch(CornerSampler, 3 * patchNumber + corner).x);
    if (record == 0)
        return normal;
    vec3 tangent1 = vec3(0.0);
    vec3 tangent2 = vec3(0.0);
    if (bCornerLimit != 0) {
        int count = int(cornerFetch(CornerSampler, record).x);
        int pair = int(cornerFetch(CornerSampler, record + 1).x);
        for (int k = 0; k < count; ++k) {
            vec3 p = cornerPoint(cornerFetch(CornerSampler, record + 2 + k).x);
            vec2 w = cornerFetch(CornerWeightSampler, pair + k).xy;
            tangent1 += w.x * p;
            tangent2 += w.y * p;
        }
    } else {
        tangent1 = cornerNeighbour(patchNumber, corner, 1) - position;
        tangent2 = cornerNeighbour(patchNumber, corner, 2) - position;
    }
    vec3 n = cross(tangent1, tangent2);
    return dot(n, n) > 1e-12 * dot(tangent1, tangent1) * dot(tangent2, tangent2) ? n : normal;
}
#endif
