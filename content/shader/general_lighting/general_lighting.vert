#version 120
#extension GL_EXT_gpu_shader4 : require
// Plain transform for lit meshes: passes the eye-space position and normal to
// general_lighting.frag. The coarse mesh uses it too: drawn with one normal
// per triangle, it comes out flat-shaded.
//
// Inputs: gl_Vertex, gl_Normal, gl_MultiTexCoord0 (the corner's texture
// coordinate, passed on as vTexCoord) and the fixed-function matrices.

varying vec3 vEyePosition;
varying vec3 vEyeNormal;
varying vec2 vTexCoord;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * gl_Normal;
    vTexCoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
