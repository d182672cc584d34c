#version 120
#extension GL_EXT_gpu_shader4 : require
#pragma include "common/texel_addressing.glsl"
// One Loop subdivision step, positions: instance i computes refined vertex i
// as stencil row i applied to the input vertices and draws one point on the
// centre of texel i of the output texture.
//
// Inputs: one point per instance. CalculationSampler: vertex stencil, RGBA
// float, CalculationSamplerSize texels wide; the rows of the iVertexCount
// vertex points, iVertexStride texels each, then those of the edge points,
// iEdgeVertexStride texels each. A row holds (weight, input vertex) pairs,
// two per texel, ended by weight -1 unless the row is full.
// InputSamplerVertices: input positions, vertex j in texel j of an
// iInputSamplerSize square. iOutputSamplerSize: output side.

uniform sampler2D CalculationSampler;
uniform int CalculationSamplerSize;
uniform int iVertexCount;
uniform int iVertexStride;
uniform int iEdgeVertexStride;
uniform sampler2D InputSamplerVertices;
uniform int iInputSamplerSize;
uniform int iOutputSamplerSize;

flat varying vec3 vOutput0;

vec3 inputPosition(float vertex)
{
    return texelFetch2D(InputSamplerVertices, texelOf(storedVertex(vertex), iInputSamplerSize), 0).xyz;
}

void main()
{
    int vertex = gl_InstanceID;
    bool edgePoint = vertex >= iVertexCount;
    int first = edgePoint ? iVertexCount * iVertexStride + (vertex - iVertexCount) * iEdgeVertexStride
                          : vertex * iVertexStride;
    int length = edgePoint ? iEdgeVertexStride : iVertexStride;
    vec3 position = vec3(0.0);
    for (int t = 0; t < length; ++t) {
        vec4 pairs = texelFetch2D(CalculationSampler, texelOf(first + t, CalculationSamplerSize), 0);
        if (pairs.x == -1.0)
            break;
        position += pairs.x * inputPosition(pairs.y);
        if (pairs.z == -1.0)
            break;
        position += pairs.z * inputPosition(pairs.w);
    }
    vec2 centre = texelCentre(vertex, iOutputSamplerSize);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(centre, 0.0, 1.0);
    vOutput0 = position;
}
