#version 120
#extension GL_EXT_gpu_shader4 : require
#pragma include "common/texel_addressing.glsl"
// Normals of the refined mesh from its positions: instance i reads the ring
// of refined vertex i from row i of the normal stencil, sums the cross
// products of consecutive ring edges (area-weighted face normals of the fan
// around the vertex), normalises, and draws one point on the centre of
// texel i.
//
// Inputs: one point per instance. CalculationSampler: normal stencil, RGBA
// float, CalculationSamplerSize texels wide; the rows of the iVertexCount
// vertex points, iNormalStride texels each, then those of the edge points,
// iEdgeNormalStride texels each. In a row, word 0 is -1 for a closed ring and
// -2 for an open one, word 1 the ring length n, words 2 ... n + 1 the ring
// vertices counter-clockwise.
// InputSamplerVertices: refined positions in an iInputSamplerSize square.
// iOutputSamplerSize: output side.

uniform sampler2D CalculationSampler;
uniform int CalculationSamplerSize;
uniform int iVertexCount;
uniform int iNormalStride;
uniform int iEdgeNormalStride;
uniform sampler2D InputSamplerVertices;
uniform int iInputSamplerSize;
uniform int iOutputSamplerSize;

flat varying vec3 vOutput0;

int rowStart(int row)
{
    return row < iVertexCount ? row * iNormalStride
                              : iVertexCount * iNormalStride + (row - iVertexCount) * iEdgeNormalStride;
}

float stencilWord(int start, int word)
{
    int texel = start + word / 4;
    vec4 value = texelFetch2D(CalculationSampler, texelOf(texel, CalculationSamplerSize), 0);
    int channel = word - (word / 4) * 4;
    return channel == 0 ? value.x : channel == 1 ? value.y : channel == 2 ? value.z : value.w;
}

vec3 refinedPosition(float vertex)
{
    return texelFetch2D(InputSamplerVertices, texelOf(storedVertex(vertex), iInputSamplerSize), 0).xyz;
}

void main()
{
    int vertex = gl_InstanceID;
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
    vec2 texel = texelCentre(vertex, iOutputSamplerSize);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(texel, 0.0, 1.0);
    vOutput0 = size > 0.0 ? normal / size : vec3(0.0);
}
