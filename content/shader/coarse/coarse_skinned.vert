#version 120
#extension GL_EXT_gpu_shader4 : require
#pragma include "common/skinning.glsl"
// The coarse mesh bent by the skinning animation: position and normal blended
// from up to two bone matrices, then transformed as in general_lighting.vert.
//
// Inputs: gl_Vertex, gl_Normal, gl_MultiTexCoord0 (passed on as vTexCoord);
// the skinning inputs vWeight, vIndex,
// fNumBones and MatBones[0..3] (common/skinning.glsl).

varying vec3 vEyePosition;
varying vec3 vEyeNormal;
varying vec2 vTexCoord;

void main()
{
    mat4 skin = skinMatrix();
    vec4 position = skin * gl_Vertex;
    vec4 eye = gl_ModelViewMatrix * position;
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * (mat3(skin) * gl_Normal);
    vTexCoord = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * position;
}
