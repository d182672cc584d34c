#version 430
// Evaluates every vertex of the subdivision surface once: invocation i sums
// the weights of its job's table row times the patch's control points, for the
// position and, with the same weights, the normal, and stores both in
// Surface (six floats per vertex: position, then normal).
//
// Inputs:
//   JobSampler      per surface vertex: patch << 8 | pattern row, or
//                   0xFFFFFFFF for a vertex no patch holds (stored as zero)
//   RecordSampler   8 texels per patch: (first weight texel of row 0, texels
//                   per row, point count, source), then the control points as
//                   column | row << 16 of the vertex textures
//   TableSampler    the level's shared table, every row starting on a texel
//   ModelRowsSampler rows made for this model's own patches (source 1)
//   PatternSampler  (row, u, v) per pattern vertex, for flat patches (source 2)
//   VerticesSampler, NormalsSampler  level-1 positions and normals
//   iVertexCount    surface vertices; invocations past it do nothing
// Invocations are numbered across a two-dimensional grid of work groups, so
// that more than 65535 groups can run.

layout(local_size_x = 64) in;

uniform usamplerBuffer JobSampler;
uniform usamplerBuffer RecordSampler;
uniform samplerBuffer TableSampler;
uniform samplerBuffer ModelRowsSampler;
uniform samplerBuffer PatternSampler;
uniform sampler2D VerticesSampler;
uniform sampler2D NormalsSampler;
uniform int iVertexCount;

layout(std430, binding = 0) writeonly buffer Surface {
    float surface[];
};

const uint NoJob = 0xFFFFFFFFu;
const uint SourceModelRows = 1u;
const uint SourceFlat = 2u;

vec3 sumPosition = vec3(0.0);
vec3 sumNormal = vec3(0.0);

// Adds one term; a point with weight 0 adds a signed zero, which leaves the
// sums' bits unchanged, so no test is needed.
void addTerm(uint packedTexel, float weight)
{
    ivec2 at = ivec2(packedTexel & 0xFFFFu, packedTexel >> 16);
    sumPosition += weight * texelFetch(VerticesSampler, at, 0).xyz;
    sumNormal += weight * texelFetch(NormalsSampler, at, 0).xyz;
}

vec4 weightTexel(uint source, int texel)
{
    return source == SourceModelRows ? texelFetch(ModelRowsSampler, texel) : texelFetch(TableSampler, texel);
}

void evaluate(int patchNumber, int row)
{
    int record = patchNumber * 8;
    uvec4 head = texelFetch(RecordSampler, record);
    if (head.w == SourceFlat) {
        vec2 uv = texelFetch(PatternSampler, row).yz;
        uvec4 corners = texelFetch(RecordSampler, record + 1);
        addTerm(corners.x, (1.0 - uv.x) - uv.y);
        addTerm(corners.y, uv.x);
        addTerm(corners.z, uv.y);
        return;
    }
    int first = int(head.x) + row * int(head.y);
    int count = int(head.z);
    for (int q = 0; 4 * q < count; ++q) {
        uvec4 points = texelFetch(RecordSampler, record + 1 + q);
        vec4 weights = weightTexel(head.w, first + q);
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
    int at = 6 * vertex;
    surface[at] = sumPosition.x;
    surface[at + 1] = sumPosition.y;
    surface[at + 2] = sumPosition.z;
    surface[at + 3] = sumNormal.x;
    surface[at + 4] = sumNormal.y;
    surface[at + 5] = sumNormal.z;
}
