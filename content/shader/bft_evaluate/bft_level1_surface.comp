#version 430
#pragma include "common/texel_addressing.glsl"
#pragma include "common/surface_store.glsl"
// The surface of level 0 from the level-1 vertices: at level 0 a patch's
// pattern is its three corners, the surface vertices are the level-1 vertices
// in their own order, and each row weighs its corner by 1 and every other
// control point by 0. The sum of such a row is the corner itself, except that
// it starts from +0, which turns a corner's -0 into +0; so invocation i stores
// +0 + level-1 vertex i (position, then normal) in Surface, the bits the
// weighted sum of bft_evaluate.comp gives, without patch records or jobs.
//
// Inputs:
//   VerticesSampler, NormalsSampler  level-1 positions and normals, vertex i
//                   in texel i of the 2D textures, row by row
//   iVertexCount    level-1 vertices; invocations past it do nothing
// Output: Surface (common/surface_store.glsl).

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform sampler2D VerticesSampler;
uniform sampler2D NormalsSampler;
uniform int iVertexCount;

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    int vertex = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    if (vertex >= iVertexCount)
        return;
    int width = textureSize(VerticesSampler, 0).x;
    ivec2 texel = texelOf(vertex, width);
    // precise: the addition of +0 must stay (it is not an identity for -0).
    precise vec3 position = vec3(0.0) + texelFetch(VerticesSampler, texel, 0).xyz;
    precise vec3 normal = vec3(0.0) + texelFetch(NormalsSampler, texel, 0).xyz;
    storeSurfaceVertex(vertex, position, normal);
}
