#version 120
#extension GL_EXT_gpu_shader4 : require
#pragma include "common/texel_addressing.glsl"
// Capture of the level-0 mesh into float textures. Drawn as indexed points
// through an identity element buffer, so gl_VertexID is the vertex number i;
// the point lands on the centre of texel i (column i mod size, row i div size)
// under the caller's orthographic 0..size projection. Output 0 is the
// position, output 1 the normal; the single-target program (same file)
// writes the position only.
//
// Inputs: gl_Vertex, gl_Normal; iOutputSamplerSize = side of the target texture.

uniform int iOutputSamplerSize;

flat varying vec3 vOutput0;
flat varying vec3 vOutput1;

void main()
{
    vec2 centre = texelCentre(gl_VertexID, iOutputSamplerSize);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(centre, 0.0, 1.0);
    vOutput0 = gl_Vertex.xyz;
    vOutput1 = gl_Normal;
}
