#version 120
#extension GL_EXT_gpu_shader4 : require
// Capture of the skinned level-0 mesh into float textures: vertex fVertexID
// becomes a point on the centre of its texel (see buffers_to_texture.vert),
// carrying the position and normal blended from up to two bone matrices.
// Output 0 is the position, output 1 the normal; the single-target program
// (same file) writes the position only.
//
// Inputs: gl_Vertex, gl_Normal; per vertex vWeight (w, 1 - w, 0, 0), vIndex
// (two bone numbers), fNumBones (1 or 2), fVertexID; MatBones[0..3];
// iOutputSamplerSize = side of the target texture.

uniform int iOutputSamplerSize;
uniform mat4 MatBones[4];

attribute vec4 vWeight;
attribute vec4 vIndex;
attribute float fNumBones;
attribute float fVertexID;

flat varying vec3 vOutput0;
flat varying vec3 vOutput1;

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
    int vertex = int(fVertexID + 0.5);
    int row = vertex / iOutputSamplerSize;
    vec2 centre = vec2(float(vertex - row * iOutputSamplerSize), float(row)) + 0.5;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(centre, 0.0, 1.0);
    mat4 skin = skinMatrix();
    vOutput0 = (skin * gl_Vertex).xyz;
    vOutput1 = mat3(skin) * gl_Normal;
}
