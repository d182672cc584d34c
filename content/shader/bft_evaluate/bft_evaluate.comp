#version 430
#pragma include "common/patch_sum.glsl"
#pragma include "common/surface_store.glsl"
// Evaluates the vertices of the subdivision surface on patch corners and
// edges once (bft_evaluate_inside.comp takes those inside the patches):
// invocation i sums the weights of its job's table row times the patch's
// control points, for the position and, with the same weights, the normal,
// and stores both in Surface (common/surface_store.glsl).
//
// Inputs:
//   JobSampler      per surface vertex: patch << iJobRowBits | pattern row,
//                   or NO_JOB for a vertex no patch holds (stored as zero)
//   iJobRowBits     the level's row bits of a job
//   RecordSampler   the patch records (common/patch_sum.glsl)
//   TableSampler    the level's weights, every row starting on a texel: the
//                   shared table, then one-texel rows of barycentrics that
//                   patches without table rows read with their three corners
//   VerticesSampler, NormalsSampler  level-1 positions and normals, vertex i
//                   in texel i
//   iVertexCount    corner and edge vertices; invocations past it do nothing
//   bLimit          1: the weights are limit rows (sumLimitRow): the limit
//                   position and normal
//   bMarked         1: only the vertices of features marked VISIBLE_WANTED
//                   (bft_visible.comp) are evaluated, the others left as
//                   they are; MarkSampler holds the marks, level-1 vertex v
//                   in word v and edge n in word iEdgeBase + n, whose
//                   iSegments - 1 points follow iEdgeBase + n (iSegments - 1)
// Invocations are numbered across a two-dimensional grid of work groups, so
// that more than 65535 groups can run.

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform usamplerBuffer JobSampler;
uniform usamplerBuffer RecordSampler;
uniform samplerBuffer TableSampler;
uniform samplerBuffer VerticesSampler;
uniform samplerBuffer NormalsSampler;
uniform int iVertexCount;
uniform int iJobRowBits;
uniform int bLimit;
uniform int bMarked;
uniform usamplerBuffer MarkSampler;
uniform int iEdgeBase;
uniform int iSegments;

// Whether the evaluation covers the vertex: every one, or those of the
// features marked.
bool covered(int vertex)
{
    if (bMarked == 0)
        return true;
    int word = vertex < iEdgeBase ? vertex : iEdgeBase + (vertex - iEdgeBase) / max(iSegments - 1, 1);
    return texelFetch(MarkSampler, word).x == VISIBLE_WANTED;
}

// The one source this pass sums: the surface its samplers hold (the
// surface, its side surface or its opened texture coordinates).
uvec4 recordTexel(int source, int texel)
{
    return texelFetch(RecordSampler, texel);
}

vec4 weightTexel(int source, int texel)
{
    return texelFetch(TableSampler, texel);
}

vec3 controlPosition(int source, uint point)
{
    return texelFetch(VerticesSampler, int(point)).xyz;
}

vec3 controlNormal(int source, uint point)
{
    return texelFetch(NormalsSampler, int(point)).xyz;
}

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    int vertex = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    if (vertex >= iVertexCount || !covered(vertex))
        return;
    uint job = texelFetch(JobSampler, vertex).x;
    vec3 position = vec3(0.0);
    vec3 normal = vec3(0.0);
    if (job != NO_JOB) {
        int owner = int(job >> uint(iJobRowBits));
        int row = int(job & ((1u << uint(iJobRowBits)) - 1u));
        sumPatchRow(SOURCE_SURFACE, owner, row, bLimit != 0, position, normal);
    }
    storeSurfaceVertex(vertex, position, normal);
}
