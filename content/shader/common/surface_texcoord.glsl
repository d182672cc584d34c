// The texture coordinate of a pattern vertex of a patch. Include after
// common/surface_vertex.glsl.
//
// Its inputs:
//   iUvMode          0: none (vec2(0)); 1: linear, the barycentric blend of
//                    the patch's corner values; 2: fetched from the surface of
//                    the mesh opened along its UV seams (positions = (u, v, 0))
//                    at the same patch and pattern vertex
//   UvCornerSampler  mode 1: two RGBA32F texels per patch, (u0, v0, u1, v1),
//                    (u2, v2, 0, 0) at corners 0, 1, 2
//   UvDrawSampler, UvSurfaceSampler, iUvEdgeBase, iUvInsideBase
//                    mode 2: the opened surface's draw records, evaluated
//                    vertices (SURFACE_FLOATS / 3 texels each) and bases
//   UvTurnSampler    mode 2: per patch, how its corners in the opened surface
//                    are turned against this one's (surfaceVertexTurned)
// Pattern vertices: common/surface_vertex.glsl; iSegments is m.

uniform int iUvMode;
uniform samplerBuffer UvCornerSampler;
uniform usamplerBuffer UvDrawSampler;
uniform samplerBuffer UvSurfaceSampler;
uniform int iUvEdgeBase;
uniform int iUvInsideBase;
uniform usamplerBuffer UvTurnSampler;

// Barycentric coordinates on corners 0, 1, 2 of a pattern vertex: point k of
// edge e lies (k + 1) / m of the way from corner e to corner e + 1; inside
// point (a, b) (pattern row order, as turnedInside) is (m - a - b, a, b) / m.
vec3 patternBarycentric(int feature, int index)
{
    int m = iSegments;
    ivec3 bary = ivec3(0);
    if (feature < FEATURE_EDGE0) {
        bary[feature - FEATURE_CORNER0] = m;
    } else if (feature < FEATURE_INSIDE) {
        int edge = feature - FEATURE_EDGE0;
        bary[edge] = m - 1 - index;
        bary[edge == 2 ? 0 : edge + 1] = index + 1;
    } else {
        int b = 1;
        while (index >= m - 1 - b) {
            index -= m - 1 - b;
            ++b;
        }
        bary = ivec3(m - index - 1 - b, index + 1, b);
    }
    return vec3(bary) / float(m);
}

vec2 surfaceTexCoord(int patchNumber, int feature, int index)
{
    if (iUvMode == 1) {
        vec3 w = patternBarycentric(feature, index);
        vec4 first = texelFetch(UvCornerSampler, 2 * patchNumber);
        vec2 last = texelFetch(UvCornerSampler, 2 * patchNumber + 1).xy;
        return w.x * first.xy + w.y * first.zw + w.z * last;
    }
    if (iUvMode == 2) {
        int turn = int(texelFetch(UvTurnSampler, patchNumber).x);
        int vertex = surfaceVertexTurned(UvDrawSampler, iUvEdgeBase, iUvInsideBase, turn, patchNumber, feature,
                                         index);
        return texelFetch(UvSurfaceSampler, (SURFACE_FLOATS / 3) * vertex).xy;
    }
    return vec2(0.0);
}
