#version 430
#pragma include "common/patch_sum.glsl"
#pragma include "common/surface_store.glsl"
// Evaluates the vertices inside the patches (most of the surface at higher
// levels): invocation i takes patch i / iChunks and its inside vertices
// (i mod iChunks) * ROWS_PER_INVOCATION onward. It fetches the patch's control points once
// into local arrays and then sums every one of its rows from them, so a
// vertex costs its weights and hardly any vertex fetches. The loops run over
// a fixed CONTROL_POINT_TEXELS texels (MAX_CONTROL_POINTS points) with a
// test, so that the compiler unrolls them and keeps the arrays in registers.
// The sums add their texels through addRowTexel and addLimitRowTexel of
// common/patch_sum.glsl, the points named by their places in the arrays: the
// same rows give the same floats as on the other passes and routes.
//
// Inputs:
//   RecordSampler, TableSampler, VerticesSampler, NormalsSampler  as bft_evaluate.comp
//   InsideRowSampler  the pattern row of inside vertex k of a patch
//   iPatchCount, iInsideCount (inside vertices per patch), iChunks
//                     (ceil(iInsideCount / ROWS_PER_INVOCATION)), iInsideBase (surface vertex
//                     of patch 0's first inside vertex)
//   bMarked           1: only the patches marked VISIBLE_WANTED in
//                     MarkSampler (word iPatchMarkBase + p, bft_visible.comp)
//                     are evaluated, the others left as they are
//   bLimit            1: the weights are limit rows, three per pattern vertex
//                     (common/patch_sum.glsl): the vertex gets its limit
//                     position and tangent 1 x tangent 2 as its normal
// Output: Surface (common/surface_store.glsl), inside vertex k of patch p at
// vertex iInsideBase + p * iInsideCount + k.

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform usamplerBuffer RecordSampler;
uniform samplerBuffer TableSampler;
uniform samplerBuffer VerticesSampler;
uniform samplerBuffer NormalsSampler;
uniform usamplerBuffer InsideRowSampler;
uniform int iPatchCount;
uniform int iInsideCount;
uniform int iChunks;
uniform int iInsideBase;
uniform int bLimit;
uniform int bMarked;
uniform usamplerBuffer MarkSampler;
uniform int iPatchMarkBase;

vec3 points[MAX_CONTROL_POINTS];
vec3 normals[MAX_CONTROL_POINTS];

uvec4 recordTexel(int source, int texel)
{
    return texelFetch(RecordSampler, texel);
}

vec4 weightTexel(int source, int texel)
{
    return texelFetch(TableSampler, texel);
}

// Point k of the patch: place k of the arrays.
vec3 controlPosition(int source, uint point)
{
    return points[point];
}

vec3 controlNormal(int source, uint point)
{
    return normals[point];
}

// The points of texel q of the arrays.
uvec4 arrayTexel(int q)
{
    uint c = uint(4 * q);
    return uvec4(c, c + 1u, c + 2u, c + 3u);
}

// The rows of inside vertices firstInside .. lastInside - 1 of the patch, from
// the control points in the arrays, each stored at its surface vertex.
void evaluateRows(uvec4 head, int texels, int firstInside, int lastInside, int patchNumber)
{
    for (int k = firstInside; k < lastInside; ++k) {
        int first = firstWeightTexel(head, int(texelFetch(InsideRowSampler, k).x));
        vec3 position = vec3(0.0);
        vec3 normal = vec3(0.0);
        for (int q = 0; q < CONTROL_POINT_TEXELS; ++q) {
            if (q >= texels)
                break;
            addRowTexel(SOURCE_SURFACE, arrayTexel(q), first, q, position, normal);
        }
        storeSurfaceVertex(iInsideBase + patchNumber * iInsideCount + k, position, normal);
    }
}

// As evaluateRows, with limit rows: the limit position and tangent 1 x
// tangent 2 as the normal.
void evaluateLimitRows(uvec4 head, int texels, int firstInside, int lastInside, int patchNumber)
{
    int rowTexels = limitRowTexels(head);
    for (int k = firstInside; k < lastInside; ++k) {
        int first = firstWeightTexel(head, int(texelFetch(InsideRowSampler, k).x));
        vec3 position = vec3(0.0);
        vec3 tangent1 = vec3(0.0);
        vec3 tangent2 = vec3(0.0);
        for (int q = 0; q < CONTROL_POINT_TEXELS; ++q) {
            if (q >= texels)
                break;
            addLimitRowTexel(SOURCE_SURFACE, arrayTexel(q), first, rowTexels, q, position, tangent1, tangent2);
        }
        storeSurfaceVertex(iInsideBase + patchNumber * iInsideCount + k, position, cross(tangent1, tangent2));
    }
}

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    int invocation = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    int patchNumber = invocation / iChunks;
    if (patchNumber >= iPatchCount
        || (bMarked != 0 && texelFetch(MarkSampler, iPatchMarkBase + patchNumber).x != VISIBLE_WANTED))
        return;
    int firstInside = (invocation - patchNumber * iChunks) * ROWS_PER_INVOCATION;
    int lastInside = min(firstInside + ROWS_PER_INVOCATION, iInsideCount);

    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = recordTexel(SOURCE_SURFACE, record);
    int count = int(head.z);
    int texels = (count + 3) / 4;
    for (int q = 0; q < CONTROL_POINT_TEXELS; ++q) {
        if (q < texels) {
            uvec4 vertices = recordTexel(SOURCE_SURFACE, record + 1 + q);
            for (int c = 0; c < 4; ++c) {
                int at = int(vertices[c]);
                points[4 * q + c] = texelFetch(VerticesSampler, at).xyz;
                if (bLimit == 0)
                    normals[4 * q + c] = texelFetch(NormalsSampler, at).xyz;
            }
        }
    }

    if (bLimit != 0)
        evaluateLimitRows(head, texels, firstInside, lastInside, patchNumber);
    else
        evaluateRows(head, texels, firstInside, lastInside, patchNumber);
}
