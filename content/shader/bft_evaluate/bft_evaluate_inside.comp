#version 430
// Evaluates the vertices inside the patches (most of the surface at higher
// levels): invocation i takes patch i / iChunks and its inside vertices
// (i mod iChunks) * ROWS_PER_INVOCATION onward. It fetches the patch's control points once
// into local arrays and then sums every one of its rows from them, so a
// vertex costs its weights and hardly any vertex fetches. The loops run over
// a fixed CONTROL_POINT_TEXELS texels (MAX_CONTROL_POINTS points) with a
// test, so that the compiler unrolls them and keeps the arrays in registers.
// The sums run in the order of common/patch_sum.glsl: the same rows give the
// same floats.
//
// Inputs:
//   RecordSampler, TableSampler, VerticesSampler, NormalsSampler  as bft_evaluate.comp
//   InsideRowSampler  the pattern row of inside vertex k of a patch
//   iPatchCount, iInsideCount (inside vertices per patch), iChunks
//                     (ceil(iInsideCount / ROWS_PER_INVOCATION)), iInsideBase (surface vertex
//                     of patch 0's first inside vertex)
// Output: Surface, six floats per vertex, inside vertex k of patch p at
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

layout(std430, binding = 0) writeonly buffer Surface {
    vec2 surface[];
};

vec3 points[MAX_CONTROL_POINTS];
vec3 normals[MAX_CONTROL_POINTS];

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    int invocation = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    int patchNumber = invocation / iChunks;
    if (patchNumber >= iPatchCount)
        return;
    int firstInside = (invocation - patchNumber * iChunks) * ROWS_PER_INVOCATION;
    int lastInside = min(firstInside + ROWS_PER_INVOCATION, iInsideCount);

    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = texelFetch(RecordSampler, record);
    int count = int(head.z);
    int texels = (count + 3) / 4;
    for (int q = 0; q < CONTROL_POINT_TEXELS; ++q) {
        if (q < texels) {
            uvec4 vertices = texelFetch(RecordSampler, record + 1 + q);
            for (int c = 0; c < 4; ++c) {
                int at = int(vertices[c]);
                points[4 * q + c] = texelFetch(VerticesSampler, at).xyz;
                normals[4 * q + c] = texelFetch(NormalsSampler, at).xyz;
            }
        }
    }

    for (int k = firstInside; k < lastInside; ++k) {
        int row = int(texelFetch(InsideRowSampler, k).x);
        int first = int(head.x) + row * int(head.y);
        vec3 sumPosition = vec3(0.0);
        vec3 sumNormal = vec3(0.0);
        for (int q = 0; q < CONTROL_POINT_TEXELS; ++q) {
            if (q >= texels)
                break;
            vec4 weights = texelFetch(TableSampler, first + q);
            int c = 4 * q;
            sumPosition += weights.x * points[c];
            sumNormal += weights.x * normals[c];
            sumPosition += weights.y * points[c + 1];
            sumNormal += weights.y * normals[c + 1];
            sumPosition += weights.z * points[c + 2];
            sumNormal += weights.z * normals[c + 2];
            sumPosition += weights.w * points[c + 3];
            sumNormal += weights.w * normals[c + 3];
        }
        int at = (SURFACE_FLOATS / 2) * (iInsideBase + patchNumber * iInsideCount + k);
        surface[at] = sumPosition.xy;
        surface[at + 1] = vec2(sumPosition.z, sumNormal.x);
        surface[at + 2] = sumNormal.yz;
    }
}
