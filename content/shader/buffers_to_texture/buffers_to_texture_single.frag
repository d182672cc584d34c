#version 120
#extension GL_EXT_gpu_shader4 : require
// Writes a point's value unchanged to colour attachment 0 (a float target,
// nothing is clamped). Shared by the single-target captures and the
// subdivision steps that compute positions or normals alone.

flat varying vec3 vOutput0;

void main()
{
    gl_FragData[0] = vec4(vOutput0, 1.0);
}
