#version 120
#extension GL_EXT_gpu_shader4 : require
// The coarse mesh bent by the skinning animation: position and normal blended
// from up to two bone matrices, then transformed as in general_lighting.vert.
//
// Inputs: gl_Vertex, gl_Normal; per vertex vWeight (w, 1 - w, 0, 0), vIndex
// (two bone numbers), fNumBones (1 or 2); MatBones[0..3].

uniform mat4 MatBones[4];

attribute vec4 vWeight;
attribute vec4 vIndex;
attribute float fNumBones;

varying vec3 vEyePosition;
varying vec3 vEyeNormal;

// Linear blend of the vertex's bone matrices.
mat4 skinMatrix()
{
    mat4 skin = vWeight.x * MatBones[int(vIndex.x)];
    if (fNumBones > 1.5)
        skin += vWeight.y * MatBones[int(vIndex.y)];
    return skin;
}

void main()
{
    mat4 skin = skinMatrix();
    vec4 position = skin * gl_Vertex;
    vec4 eye = gl_ModelViewMatrix * position;
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * (mat3(skin) * gl_Normal);
    gl_Position = gl_ModelViewProjectionMatrix * position;
}
