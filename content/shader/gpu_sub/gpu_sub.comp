#version 430
#pragma include "common/texel_addressing.glsl"
#pragma include "common/invocation.glsl"
// One Loop subdivision step, one invocation per refined vertex: invocation i
// applies stencil row i to the input positions (and, built with SUSH, with
// the same weights to the input normals, not renormalised) and stores the
// result in texel i of Positions1 (and Normals1). The terms are summed in
// the order of the render-to-texture step (gpu_sub.vert,
// gpu_sub_nosush_vertices.vert), so both routes give the same bits.
//
// Inputs as gpu_sub_nosush_vertices.vert (CalculationSampler and its size,
// iVertexCount, iVertexStride, iEdgeVertexStride, InputSamplerVertices and
// iInputSamplerSize), with SUSH InputSamplerNormals; iInvocations: refined
// vertices. Outputs: Positions1, Normals1 (image units 0 and 1, RGBA32F; .w = 1).

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform sampler2D CalculationSampler;
uniform int CalculationSamplerSize;
uniform int iVertexCount;
uniform int iVertexStride;
uniform int iEdgeVertexStride;
uniform sampler2D InputSamplerVertices;
uniform sampler2D InputSamplerNormals;
uniform int iInputSamplerSize;
uniform int iInvocations;

layout(rgba32f, binding = 0) uniform writeonly image2D Positions1;
layout(rgba32f, binding = 1) uniform writeonly image2D Normals1;

void addTerm(float weight, float vertex, inout vec3 position, inout vec3 normal)
{
    ivec2 at = texelOf(storedVertex(vertex), iInputSamplerSize);
    position += weight * texelFetch(InputSamplerVertices, at, 0).xyz;
#ifdef SUSH
    normal += weight * texelFetch(InputSamplerNormals, at, 0).xyz;
#endif
}

void main()
{
    int vertex = invocationIndex();
    if (vertex >= iInvocations)
        return;
    bool edgePoint = vertex >= iVertexCount;
    int first = edgePoint ? iVertexCount * iVertexStride + (vertex - iVertexCount) * iEdgeVertexStride
                          : vertex * iVertexStride;
    int length = edgePoint ? iEdgeVertexStride : iVertexStride;
    vec3 position = vec3(0.0);
    vec3 normal = vec3(0.0);
    for (int t = 0; t < length; ++t) {
        vec4 pairs = texelFetch(CalculationSampler, texelOf(first + t, CalculationSamplerSize), 0);
        if (pairs.x == -1.0)
            break;
        addTerm(pairs.x, pairs.y, position, normal);
        if (pairs.z == -1.0)
            break;
        addTerm(pairs.z, pairs.w, position, normal);
    }
    ivec2 texel = texelOf(vertex, imageSize(Positions1).x);
    imageStore(Positions1, texel, vec4(position, 1.0));
#ifdef SUSH
    imageStore(Normals1, texel, vec4(normal, 1.0));
#endif
}
