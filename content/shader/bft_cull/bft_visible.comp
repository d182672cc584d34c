#version 430
#pragma include "common/cull_box.glsl"
// Marks, before an evaluation, the features of the surface (level-1
// vertices, level-1 edges, patches) that a patch which can show in the view
// holds, so that the evaluation passes evaluate only those (bft_evaluate.comp
// and bft_evaluate_inside.comp with bMarked) and every vertex a drawn patch
// fetches is evaluated, by its owner's row as always, even where the owner
// patch itself cannot show.
//
// Whether a patch can show is decided from its control points, before any
// vertex of it exists: every surface point of the patch is a row's weighted
// sum of its control points, x = sum w_k p_k with sum w_k = 1, so with c and
// h the centre and half extent of the control points' box,
// |x - c| = |sum w_k (p_k - c)| <= (sum |w_k|) h. The box c +- s h, s the
// largest sum of absolute weights over the patch's rows (1 where no weight is
// negative), holds the patch; it is tested against the frustum only, with the
// test the cull passes apply to the drawn bounds (common/cull_box.glsl). The
// facing test needs the normals of the patch's triangles and is left to the
// cull after the evaluation.
//
// Four stages (iStage), each its own dispatch:
//   0  per patch: s from its rows (the position rows of the limit triples with
//      bLimit), into Spread; run once per level and input rows;
//   1  per mark word: VISIBLE_WANTED becomes VISIBLE_DONE (the evaluation
//      that read it has run);
//   2  per patch not evaluated: its box becomes its bounds (no normal cone),
//      so that the cull before the draw, testing the same box under the same
//      view, keeps it only where it is evaluated; where the box can show,
//      every patch of its batch (the iCopies consecutive patches one instance
//      of a culled draw takes, all drawn when one is kept) is wanted;
//   3  per patch wanted: its corners and edges are wanted where they are not
//      VISIBLE_DONE.
// A patch evaluated then gets the bounds of its vertices (bft_bounds.comp).
//
// Inputs:
//   RecordSampler, TableSampler  the patch records and the weights they
//                   address (common/patch_sum.glsl)
//   VerticesSampler level-1 positions, vertex i in texel i
//   DrawSampler     DRAW_RECORD_TEXELS texels per patch: corners, edge numbers
//   mClip           object to clip space
//   iPatternRows    pattern rows of the level; bLimit as the evaluation
//   iVertexCount    level-1 vertices; iEdgeCount level-1 edges; iPatchCount
//   iCopies         patches per batch of the draw (1: each patch alone)
//   iWordCount      mark words (iVertexCount + iEdgeCount + iPatchCount)
// Outputs: Marks (one word per level-1 vertex, then edge, then patch),
// Spread (one float per patch), Bounds (BOUNDS_TEXELS vec4 per patch, as
// bft_bounds.comp writes them).

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform usamplerBuffer RecordSampler;
uniform samplerBuffer TableSampler;
uniform samplerBuffer VerticesSampler;
uniform usamplerBuffer DrawSampler;
uniform mat4 mClip;
uniform int iPatternRows;
uniform int bLimit;
uniform int iVertexCount;
uniform int iEdgeCount;
uniform int iPatchCount;
uniform int iWordCount;
uniform int iCopies;
uniform int iStage;

layout(std430, binding = 0) buffer Marks {
    uint marks[];
};

layout(std430, binding = 1) buffer Spread {
    float spread[];
};

layout(std430, binding = 2) writeonly buffer Bounds {
    vec4 bounds[];
};

// The largest sum of absolute weights over the patch's position rows.
float rowSpread(int patchNumber)
{
    uvec4 head = texelFetch(RecordSampler, patchNumber * RECORD_TEXELS);
    int stride = int(head.y);
    int texels = bLimit != 0 ? stride / LIMIT_ROWS : stride;
    int count = int(head.z);
    float largest = 0.0;
    for (int row = 0; row < iPatternRows; ++row) {
        int first = int(head.x) + row * stride;
        float sum = 0.0;
        for (int q = 0; q < texels && 4 * q < count; ++q) {
            vec4 w = abs(texelFetch(TableSampler, first + q));
            // Weights past the point count are padding.
            for (int c = 0; c < 4; ++c)
                sum += 4 * q + c < count ? w[c] : 0.0;
        }
        largest = max(largest, sum);
    }
    return largest;
}

// The box of the patch's control points, scaled about its centre by the spread.
void controlBox(int patchNumber, out vec3 low, out vec3 high)
{
    int record = patchNumber * RECORD_TEXELS;
    int count = int(texelFetch(RecordSampler, record).z);
    low = vec3(3.0e38);
    high = vec3(-3.0e38);
    for (int q = 0; 4 * q < count; ++q) {
        uvec4 points = texelFetch(RecordSampler, record + 1 + q);
        for (int c = 0; c < 4 && 4 * q + c < count; ++c) {
            vec3 point = texelFetch(VerticesSampler, int(points[c])).xyz;
            low = min(low, point);
            high = max(high, point);
        }
    }
    vec3 centre = 0.5 * (low + high);
    vec3 extent = 0.5 * (high - low) * spread[patchNumber];
    low = centre - extent;
    high = centre + extent;
}

void want(int word)
{
    if (marks[word] != VISIBLE_DONE)
        marks[word] = VISIBLE_WANTED;
}

int patchWord(int patchNumber)
{
    return iVertexCount + iEdgeCount + patchNumber;
}

// The patch's control box as its bounds; where it can show, every patch of
// its batch wanted.
void testPatch(int patchNumber)
{
    if (marks[patchWord(patchNumber)] == VISIBLE_DONE)
        return;
    vec3 low, high;
    controlBox(patchNumber, low, high);
    bounds[BOUNDS_TEXELS * patchNumber] = vec4(low, CULL_NO_CONE);
    bounds[BOUNDS_TEXELS * patchNumber + 1] = vec4(high, 0.0);
    bounds[BOUNDS_TEXELS * patchNumber + 2] = vec4(0.0);
    padBox(low, high);
    if (!boxInFrustum(mClip, low, high))
        return;
    int first = patchNumber - patchNumber % iCopies;
    int end = min(first + iCopies, iPatchCount);
    for (int p = first; p < end; ++p)
        want(patchWord(p));
}

// A wanted patch wants its corners and edges.
void markFeatures(int patchNumber)
{
    if (marks[patchWord(patchNumber)] != VISIBLE_WANTED)
        return;
    uvec3 corners = texelFetch(DrawSampler, DRAW_RECORD_TEXELS * patchNumber).xyz;
    uvec3 edges = texelFetch(DrawSampler, DRAW_RECORD_TEXELS * patchNumber + 1).xyz;
    for (int k = 0; k < 3; ++k) {
        want(int(corners[k]));
        want(iVertexCount + int(edges[k]));
    }
}

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    int invocation = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    if (iStage == 0) {
        if (invocation < iPatchCount)
            spread[invocation] = rowSpread(invocation);
    } else if (iStage == 1) {
        if (invocation < iWordCount && marks[invocation] == VISIBLE_WANTED)
            marks[invocation] = VISIBLE_DONE;
    } else if (iStage == 2) {
        if (invocation < iPatchCount)
            testPatch(invocation);
    } else if (invocation < iPatchCount) {
        markFeatures(invocation);
    }
}
