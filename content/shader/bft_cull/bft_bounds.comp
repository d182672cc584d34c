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
// Inputs:
//   DrawSampler, iSegments, iEdgeBase, iInsideBase  common/surface_vertex.glsl
//   SurfaceSampler  SURFACE_FLOATS / 3 texels per surface vertex: position, normal
//   FeatureSampler  per pattern row: feature << 16 | index along it
//   iPatchCount     patches; invocations past them do nothing
// Output: Bounds, BOUNDS_TEXELS vec4 per patch.

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform samplerBuffer SurfaceSampler;
uniform usamplerBuffer FeatureSampler;
uniform int iPatchCount;

layout(std430, binding = 0) writeonly buffer Bounds {
    vec4 bounds[];
};

int patchNumber;
vec3 low;
vec3 high;
vec3 axis;
float lowestCos = 1.0;

// Grid point (i, j), 0 <= i <= j <= m, of the patch: pattern row
// i (m + 1) + j - i (i + 1) / 2, barycentrics (1 - u - v, u, v) on its corners
// with u = (j - i) / m, v = i / m.
vec3 gridPoint(int i, int j)
{
    int m = iSegments;
    uint feature = texelFetch(FeatureSampler, i * (m + 1) + j - i * (i + 1) / 2).x;
    int vertex = surfaceVertex(patchNumber, int(feature >> 16), int(feature & 0xFFFFu));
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
    float size = length(normal);
    if (size > 0.0)
        lowestCos = min(lowestCos, dot(normal, axis) / size);
}

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    patchNumber = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    if (patchNumber >= iPatchCount)
        return;
    int m = iSegments;
    low = vec3(3.0e38);
    high = vec3(-3.0e38);
    vec3 corner0 = gridPoint(0, 0);
    vec3 cornerNormal = cross(gridPoint(0, m) - corner0, gridPoint(m, m) - corner0);
    float size = length(cornerNormal);
    axis = size > 0.0 ? cornerNormal / size : vec3(0.0);
    // Band i: the triangles between grid rows i and i + 1, upright
    // (i, j) (i, j + 1) (i + 1, j + 1) and inverted (i, j + 1) (i + 1, j + 2)
    // (i + 1, j + 1), all in the corners' winding.
    for (int i = 0; i < m; ++i) {
        vec3 a = gridPoint(i, i);
        vec3 c = gridPoint(i + 1, i + 1);
        for (int j = i; j < m; ++j) {
            vec3 b = gridPoint(i, j + 1);
            addTriangle(a, b, c);
            if (j + 2 <= m) {
                vec3 d = gridPoint(i + 1, j + 2);
                addTriangle(b, d, c);
                c = d;
            }
            a = b;
        }
    }
    float cosCone = size > 0.0 ? lowestCos - 1.0e-4 : CULL_NO_CONE;
    bounds[BOUNDS_TEXELS * patchNumber] = vec4(low, cosCone);
    bounds[BOUNDS_TEXELS * patchNumber + 1] = vec4(high, 0.0);
    bounds[BOUNDS_TEXELS * patchNumber + 2] = vec4(axis, 0.0);
}
