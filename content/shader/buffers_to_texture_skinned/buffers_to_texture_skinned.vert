#version 120
#extension GL_EXT_gpu_shader4 : require
#pragma include "common/texel_addressing.glsl"
#pragma include "common/skinning.glsl"
// Capture of the skinned level-0 mesh into float textures: vertex fVertexID
// becomes a point on the centre of its texel (see buffers_to_texture.vert),
// carrying the position and normal blended from up to two bone matrices.
// Output 0 is the position, output 1 the normal; the single-target program
// (same file) writes the position only.
//
// Inputs: gl_Vertex, gl_Normal; per vertex fVertexID and the skinning inputs
// vWeight, vIndex, fNumBones with MatBones[0..3] (common/skinning.glsl);
// iOutputSamplerSize = side of the target texture.

uniform int iOutputSamplerSize;

attribute float fVertexID;

flat varying vec3 vOutput0;
flat varying vec3 vOutput1;

void main()
{
    int vertex = storedVertex(fVertexID);
    vec2 centre = texelCentre(vertex, iOutputSamplerSize);
    gl_Position = gl_ModelViewProjectionMatrix * vec4(centre, 0.0, 1.0);
    mat4 skin = skinMatrix();
    vOutput0 = (skin * gl_Vertex).xyz;
    vOutput1 = mat3(skin) * gl_Normal;
}
