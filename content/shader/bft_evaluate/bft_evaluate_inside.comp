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
//   bLimit            1: the weights are limit rows, three per pattern vertex
//                     (position, tangent 1, tangent 2; the head's texels per
//                     row cover all three): the vertex gets its limit position
//                     and tangent 1 x tangent 2 as its normal, summed in the
//                     order of evaluateLimit in common/patch_sum.glsl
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
uniform int bLimit;

layout(std430, binding = 0) writeonly buffer Surface {
    vec2 surface[];
};

vec3 points[MAX_CONTROL_POINTS];
vec3 normals[MAX_CONTROL_POINTS];

// The limit rows of inside vertices firstInside .. lastInside - 1 of the
// patch, from the control points in points[]; stored as main stores.
void evaluateLimitRows(uvec4 head, int texels, int firstInside, int lastInside, int patchNumber)
{
    int rowTexels = int(head.y) / LIMIT_ROWS;
    for (int k = firstInside; k < lastInside; ++k) {
        int row = int(texelFetch(InsideRowSampler, k).x);
        int first = int(head.x) + row * int(head.y);
        vec3 position = vec3(0.0);
        vec3 tangent1 = vec3(0.0);
        vec3 tangent2 = vec3(0.0);
        for (int q = 0; q < CONTROL_POINT_TEXELS; ++q) {
            if (q >= texels)
                break;
            vec4 w = texelFetch(TableSampler, first + q);
            vec4 w1 = texelFetch(TableSampler, first + rowTexels + q);
            vec4 w2 = texelFetch(TableSampler, first + 2 * rowTexels + q);
            int c = 4 * q;
            position += w.x * points[c];
            tangent1 += w1.x * points[c];
            tangent2 += w2.x * points[c];
            position += w.y * points[c + 1];
            tangent1 += w1.y * points[c + 1];
            tangent2 += w2.y * points[c + 1];
            position += w.z * points[c + 2];
            tangent1 += w1.z * points[c + 2];
            tangent2 += w2.z * points[c + 2];
            position += w.w * points[c + 3];
            tangent1 += w1.w * points[c + 3];
            tangent2 += w2.w * points[c + 3];
        }
        vec3 normal = cross(tangent1, tangent2);
        int at = (SURFACE_FLOATS / 2) * (iInsideBase + patchNumber * iInsideCount + k);
        surface[at] = position.xy;
        surface[at + 1] = vec2(position.z, normal.x);
        surface[at + 2] = normal.yz;
    }
}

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
                if (bLimit == 0)
                    normals[4 * q + c] = texelFetch(NormalsSampler, at).xyz;
            }
        }
    }

    if (bLimit != 0) {
        evaluateLimitRows(head, texels, firstInside, lastInside, patchNumber);
        return;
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
