#version 430
// Evaluates the vertices of the subdivision surface on patch corners and
// edges once (bft_evaluate_inside.comp takes those inside the patches):
// invocation i sums the weights of its job's table row times the patch's
// control points, for the position and, with the same weights, the normal,
// and stores both in
// Surface (six floats per vertex: position, then normal, written as three
// pairs: fewer stores, which cost more than the sums on a CPU driver).
//
// Inputs:
//   JobSampler      per surface vertex: patch << 8 | pattern row, or
//                   0xFFFFFFFF for a vertex no patch holds (stored as zero)
//   RecordSampler   8 texels per patch: (first weight texel of row 0, texels
//                   per row, point count, source), then the control points
//   TableSampler    the level's weights, every row starting on a texel: the
//                   shared table, then one-texel rows of barycentrics that
//                   patches without table rows read with their three corners
//   VerticesSampler, NormalsSampler  level-1 positions and normals, vertex i
//                   in texel i
//   iVertexCount    corner and edge vertices; invocations past it do nothing
// Invocations are numbered across a two-dimensional grid of work groups, so
// that more than 65535 groups can run.

layout(local_size_x = 64) in;

uniform usamplerBuffer JobSampler;
uniform usamplerBuffer RecordSampler;
uniform samplerBuffer TableSampler;
uniform samplerBuffer VerticesSampler;
uniform samplerBuffer NormalsSampler;
uniform int iVertexCount;

layout(std430, binding = 0) writeonly buffer Surface {
    vec2 surface[];
};

const uint NoJob = 0xFFFFFFFFu;

vec3 sumPosition = vec3(0.0);
vec3 sumNormal = vec3(0.0);

// Adds one term; a point with weight 0 adds a signed zero, which leaves the
// sums' bits unchanged, so no test is needed.
void addTerm(uint vertex, float weight)
{
    int at = int(vertex);
    sumPosition += weight * texelFetch(VerticesSampler, at).xyz;
    sumNormal += weight * texelFetch(NormalsSampler, at).xyz;
}

void evaluate(int patchNumber, int row)
{
    int record = patchNumber * 8;
    uvec4 head = texelFetch(RecordSampler, record);
    int first = int(head.x) + row * int(head.y);
    int count = int(head.z);
    for (int q = 0; 4 * q < count; ++q) {
        uvec4 points = texelFetch(RecordSampler, record + 1 + q);
        vec4 weights = texelFetch(TableSampler, first + q);
        addTerm(points.x, weights.x);
        addTerm(points.y, weights.y);
        addTerm(points.z, weights.z);
        addTerm(points.w, weights.w);
    }
}

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    int vertex = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    if (vertex >= iVertexCount)
        return;
    uint job = texelFetch(JobSampler, vertex).x;
    if (job != NoJob)
        evaluate(int(job >> 8), int(job & 255u));
    int at = 3 * vertex;
    surface[at] = sumPosition.xy;
    surface[at + 1] = vec2(sumPosition.z, sumNormal.x);
    surface[at + 2] = sumNormal.yz;
}
