#version 120
#extension GL_EXT_gpu_shader4 : require
#pragma include "common/texel_addressing.glsl"
// One Loop subdivision step with subdivision shading: instance i applies
// stencil row i to the input positions and, with the same weights, to the
// input normals (not renormalised), and draws one point on the centre of
// texel i: position to output 0, normal to output 1.
//
// Inputs as gpu_sub_nosush_vertices.vert, plus InputSamplerNormals: input
// normals in the same texels as their positions.

uniform sampler2D CalculationSampler;
uniform int CalculationSamplerSize;
uniform int iVertexCount;
uniform int iVertexStride;
uniform int iEdgeVertexStride;
uniform sampler2D InputSamplerVertices;
uniform sampler2D InputSamplerNormals;
uniform int iInputSamplerSize;
uniform int iOutputSamplerSize;

flat varying vec3 vOutput0;
flat varying vec3 vOutput1;

void addTerm(float weight, float vertex, inout vec3 position, inout vec3 normal)
{
    ivec2 at = texelOf(storedVertex(vertex), iInputSamplerSize);
    position += weight * texelFetch2D(InputSamplerVertices, at, 0).xyz;
    normal += weight * texelFetch2D(InputSamplerNormals, at, 0).xyz;
}

void main()
{
    int vertex = gl_InstanceID;
    bool edgePoint = vertex >= iVertexCount;
    int first = edgePoint ? iVertexCount * iVertexStride + (vertex - iVertexCount) * iEdgeVertexStride
                          : vertex * iVertexStride;
    int length = edgePoint ? iEdgeVertexStride : iVertexStride;
    vec3 position = vec3(0.0);
    vec3 normal = vec3(0.0);
    for (int t = 0; t < length; ++t) {
        vec4 pairs = texelFetch2D(CalculationSampler, texelOf(first + t, CalculationSamplerSize), 0);
        if (pairs.x == -1.0)
            break;
        addTerm(pairs.x, pairs.y, position, normal);
        if (pairs.z == -1.0)
            break;
        addTerm(pairs.z, pairs.w, position, normal);
    }
    vec2 centre = texelCentre(vertex, iOutputSamplerSize);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(centre, 0.0, 1.0);
    vOutput0 = position;
    vOutput1 = normal;
}
