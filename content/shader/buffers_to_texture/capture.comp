#version 430
#pragma include "common/texel_addressing.glsl"
#pragma include "common/invocation.glsl"
// Capture of the level-0 mesh into float textures, one invocation per vertex:
// vertex i of the mesh buffers is stored in texel i of Positions0 (and of
// Normals0 with bNormals), as the render-to-texture capture writes it
// (buffers_to_texture.vert). Built with SKINNED, the vertex is first blended
// from up to two bone matrices, exactly as buffers_to_texture_skinned.vert
// does, and stored in the texel of its vertex number.
//
// Inputs:
//   MeshPositions, MeshNormals   three floats per vertex (bindings 1 and 2)
//   Skinning        with SKINNED: two vectors per vertex (binding 3),
//                   (weight 0, weight 1, bone 0, bone 1), (bone count, vertex number, 0, 0)
//   MatBones        with SKINNED: the bone matrices
//   iInvocations    vertices; invocations past it do nothing
//   bNormals        store the normals too
// Outputs: Positions0, Normals0 (image units 0 and 1, RGBA32F; .w = 1).

layout(local_size_x = WORK_GROUP_SIZE) in;

layout(std430, binding = 1) readonly buffer MeshPositions {
    float meshPositions[];
};
layout(std430, binding = 2) readonly buffer MeshNormals {
    float meshNormals[];
};
#ifdef SKINNED
layout(std430, binding = 3) readonly buffer Skinning {
    vec4 skinning[];
};
uniform mat4 MatBones[BONE_COUNT];
#endif

layout(rgba32f, binding = 0) uniform writeonly image2D Positions0;
layout(rgba32f, binding = 1) uniform writeonly image2D Normals0;
uniform int iInvocations;
uniform bool bNormals;

void main()
{
    int vertex = invocationIndex();
    if (vertex >= iInvocations)
        return;
    vec4 position = vec4(meshPositions[3 * vertex], meshPositions[3 * vertex + 1], meshPositions[3 * vertex + 2],
                         1.0);
    int target = vertex;
#ifdef SKINNED
    vec4 blend = skinning[2 * vertex];
    vec4 bones = skinning[2 * vertex + 1];
    mat4 skin = blend.x * MatBones[int(blend.z)];
    if (bones.x > 1.5)
        skin += blend.y * MatBones[int(blend.w)];
    position = skin * position;
    target = storedVertex(bones.y);
#endif
    ivec2 texel = texelOf(target, imageSize(Positions0).x);
    imageStore(Positions0, texel, vec4(position.xyz, 1.0));
    // Without SuSh the step recomputes the normals: none are read or stored.
    if (!bNormals)
        return;
    vec3 normal = vec3(meshNormals[3 * vertex], meshNormals[3 * vertex + 1], meshNormals[3 * vertex + 2]);
#ifdef SKINNED
    normal = mat3(skin) * normal;
#endif
    imageStore(Normals0, texel, vec4(normal, 1.0));
}
