#version 120
#extension GL_EXT_gpu_shader4 : require
// Writes a point's two values unchanged to colour attachments 0 and 1 (float
// targets, nothing is clamped). Shared by the captures and the subdivision
// step with subdivided normals.

flat varying vec3 vOutput0;
flat varying vec3 vOutput1;

void main()
{
    gl_FragData[0] = vec4(vOutput0, 1.0);
    gl_FragData[1] = vec4(vOutput1, 1.0);
}
