#version 430
#pragma include "common/surface_vertex.glsl"
// The bounds of every patch of the evaluated surface, for the culling before
// the draw (bft_cull.comp): invocation p walks the triangles of patch p as the
// pattern draws them and writes BOUNDS_TEXELS texels:
//   (box minimum, cos a), (box maximum, 0), (axis, 0)
// The box holds every surface vertex of the patch. The axis is the unit
// normal of the patch's corner triangle (c0, c1, c2), whose winding every
// pattern triangle shares; a is the largest angle between it and the unit
// normal of a drawn triangle, so the cone (axis, a) holds the normals of all
// of them. cos a is lowered a little against rounding; CULL_NO_CONE when the
// corner triangle has no normal.
//
// The walk names each grid point by its pattern feature and index
// (SurfaceLayout::featureOf) and finds its surface vertex through
// surfaceVertex (common/surface_vertex.glsl), the numbering the draw uses.
//
// Inputs:
//   DrawSampler, iSegments, iEdgeBase, iInsideBase  common/surface_vertex.glsl
//   SurfaceSampler  SURFACE_FLOATS / 3 texels per surface vertex: position, normal
//   iPatchCount     patches; invocations past them do nothing
//   bMarked         1: only the patches marked VISIBLE_WANTED in MarkSampler
//                   (word iPatchMarkBase + p, bft_visible.comp), the ones
//                   just evaluated; the others keep the bounds they have
// Output: Bounds, BOUNDS_TEXELS vec4 per patch.

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform samplerBuffer SurfaceSampler;
uniform int iPatchCount;
uniform int bMarked;
uniform usamplerBuffer MarkSampler;
uniform int iPatchMarkBase;

layout(std430, binding = 0) writeonly buffer Bounds {
    vec4 bounds[];
};

int patchNumber;
// One row of grid points, at most 2^(LEVEL_COUNT - 1) + 1.
vec3 row[(1 << (LEVEL_COUNT - 1)) + 1];
vec3 low;
vec3 high;
vec3 axis;
// The least cos t |cos t| over the triangles, t the angle between a
// triangle's normal and the axis: ordered as cos t, without a square root.
float lowestSignedSquare = 1.0;

// Grid point (i, j), 0 <= i <= j <= m: barycentrics (1 - u - v, u, v) on the
// corners with u = (j - i) / m, v = i / m. Edge 0 is i = 0, edge 1 j = m,
// edge 2 i = j (run from corner 2 to corner 0); the inside points are
// numbered row by row.
vec3 gridPoint(int i, int j)
{
    int m = iSegments;
    int vertex;
    if (i == 0)
        vertex = j == 0   ? surfaceVertex(patchNumber, FEATURE_CORNER0, 0)
                 : j == m ? surfaceVertex(patchNumber, FEATURE_CORNER0 + 1, 0)
                          : surfaceVertex(patchNumber, FEATURE_EDGE0, j - 1);
    else if (i == m)
        vertex = surfaceVertex(patchNumber, FEATURE_CORNER0 + 2, 0);
    else if (j == m)
        vertex = surfaceVertex(patchNumber, FEATURE_EDGE0 + 1, i - 1);
    else if (i == j)
        vertex = surfaceVertex(patchNumber, FEATURE_EDGE0 + 2, m - i - 1);
    else
        vertex = surfaceVertex(patchNumber, FEATURE_INSIDE, (i - 1) * (m - 1) - i * (i - 1) / 2 + (j - i - 1));
    vec3 point = texelFetch(SurfaceSampler, (SURFACE_FLOATS / 3) * vertex).xyz;
    low = min(low, point);
    high = max(high, point);
    return point;
}

// A drawn triangle: widens the cone to its normal (none when it has no area:
// it draws no pixel).
void addTriangle(vec3 a, vec3 b, vec3 c)
{
    vec3 normal = cross(b - a, c - a);
    float square = dot(normal, normal);
    float along = dot(normal, axis);
    if (square > 0.0)
        lowestSignedSquare = min(lowestSignedSquare, along * abs(along) / square);
}

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    patchNumber = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    if (patchNumber >= iPatchCount
        || (bMarked != 0 && texelFetch(MarkSampler, iPatchMarkBase + patchNumber).x != VISIBLE_WANTED))
        return;
    int m = iSegments;

    low = vec3(3.0e38);
    high = vec3(-3.0e38);
    // Row 0, then band after band: row i is held in row[i ... m] while row
    // i + 1 replaces it point by point, so that every point is fetched once.
    for (int j = 0; j <= m; ++j)
        row[j] = gridPoint(0, j);
    vec3 corner0 = row[0];
    vec3 cornerNormal = cross(row[m] - corner0, gridPoint(m, m) - corner0);
    float size = length(cornerNormal);
    axis = size > 0.0 ? cornerNormal / size : vec3(0.0);
    // Band i: the triangles between grid rows i and i + 1, upright
    // (i, j) (i, j + 1) (i + 1, j + 1) and inverted (i, j + 1) (i + 1, j + 2)
    // (i + 1, j + 1), all in the corners' winding.
    for (int i = 0; i < m; ++i) {
        vec3 a = row[i];
        vec3 c = gridPoint(i + 1, i + 1);
        for (int j = i; j < m; ++j) {
            vec3 b = row[j + 1];
            addTriangle(a, b, c);
            row[j + 1] = c;
            if (j + 2 <= m) {
                vec3 d = gridPoint(i + 1, j + 2);
                addTriangle(b, d, c);
                c = d;
            }
            a = b;
        }
    }
    float lowestCos = sign(lowestSignedSquare) * sqrt(abs(lowestSignedSquare));
    float cosCone = size > 0.0 ? lowestCos - 1.0e-4 : CULL_NO_CONE;
    bounds[BOUNDS_TEXELS * patchNumber] = vec4(low, cosCone);
    bounds[BOUNDS_TEXELS * patchNumber + 1] = vec4(high, 0.0);
    bounds[BOUNDS_TEXELS * patchNumber + 2] = vec4(axis, 0.0);
}
