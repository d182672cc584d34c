#version 430
#pragma include "common/texel_addressing.glsl"
#pragma include "common/invocation.glsl"
// Normals of the refined mesh from its positions, one invocation per refined
// vertex: as gpu_sub_nosush_normals.vert (the cross products of consecutive
// ring edges summed in the same order, normalised), stored in texel i of
// Normals1 (image unit 0, RGBA32F; .w = 1).
//
// Inputs as gpu_sub_nosush_normals.vert; iInvocations: refined vertices.

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform sampler2D CalculationSampler;
uniform int CalculationSamplerSize;
uniform int iVertexCount;
uniform int iNormalStride;
uniform int iEdgeNormalStride;
uniform sampler2D InputSamplerVertices;
uniform int iInputSamplerSize;
uniform int iInvocations;

layout(rgba32f, binding = 0) uniform writeonly image2D Normals1;

int rowStart(int row)
{
    return row < iVertexCount ? row * iNormalStride
                              : iVertexCount * iNormalStride + (row - iVertexCount) * iEdgeNormalStride;
}

float stencilWord(int start, int word)
{
    int texel = start + word / 4;
    vec4 value = texelFetch(CalculationSampler, texelOf(texel, CalculationSamplerSize), 0);
    int channel = word - (word / 4) * 4;
    return channel == 0 ? value.x : channel == 1 ? value.y : channel == 2 ? value.z : value.w;
}

vec3 refinedPosition(float vertex)
{
    return texelFetch(InputSamplerVertices, texelOf(storedVertex(vertex), iInputSamplerSize), 0).xyz;
}

void main()
{
    int vertex = invocationIndex();
    if (vertex >= iInvocations)
        return;
    vec3 centre = refinedPosition(float(vertex));
    int start = rowStart(vertex);
    bool closed = stencilWord(start, 0) == -1.0;
    // A ring never reads past its own row.
    int rowLength = vertex < iVertexCount ? iNormalStride : iEdgeNormalStride;
    int ringLength = min(int(stencilWord(start, 1) + 0.5), 4 * rowLength - 2);

    vec3 normal = vec3(0.0);
    if (ringLength > 0) {
        vec3 first = refinedPosition(stencilWord(start, 2)) - centre;
        vec3 previous = first;
        for (int k = 1; k < ringLength; ++k) {
            vec3 current = refinedPosition(stencilWord(start, 2 + k)) - centre;
            normal += cross(previous, current);
            previous = current;
        }
        if (closed)
            normal += cross(previous, first);
    }
    float size = length(normal);
    imageStore(Normals1, texelOf(vertex, imageSize(Normals1).x), vec4(size > 0.0 ? normal / size : vec3(0.0), 1.0));
}
