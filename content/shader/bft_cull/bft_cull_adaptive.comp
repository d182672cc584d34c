#version 430
#pragma include "common/cull_box.glsl"
// Chooses a level for every patch from its size in the window and lists the
// patches that can show, level by level, each level with the command of an
// indirect instanced draw of its own pattern. The surface drawn is evaluated
// at iCapLevel; a patch drawn at level l takes every pattern vertex from
// that surface at the same parameter (bft_draw.vert with ADAPTIVE).
//
// A patch's level is the lowest at which its edges, seen in the window, are
// at most fPixelsPerEdge pixels long: no segment of the patch is longer than
// the diagonal of its box, whose corners are projected (a box reaching the
// eye's plane takes the cap). Each edge of a kept patch takes the least
// level of the kept patches that share it, so both sides of an edge draw the
// same vertices: the finer side snaps its edge points to the coarser spacing
// (degenerate triangles, no T-junction). A patch that is not drawn does not
// count: nothing on its side of the edge shows.
//
// Six stages (iStage), each its own dispatch:
//   0  per patch: its cull flags (as bft_cull.comp; all kept with
//      bCullPatches 0) and its own level; the near-plane word;
//   1  per patch kept: the least level of every edge (atomicMin);
//   2  per patch: its word as the draw reads it (levels of the patch and of
//      its edges, ADAPTIVE_KEPT), 0 when not kept;
//   3  per run of CULL_CHUNK patches: the patches it keeps at each level;
//   4  one invocation: the runs' first places per level, each level's start,
//      count and command, the padding of its last instance;
//   5  per run: the patches kept go to their places.
//
// Inputs:
//   BoundsSampler   BOUNDS_TEXELS texels per patch (bft_bounds.comp)
//   DrawSampler     DRAW_RECORD_TEXELS texels per patch, edge numbers in the second
//   mClip, vEye, iHidden, iNearCheck  the view, as bft_cull.comp
//   bCullPatches    0: every patch is kept (levels only)
//   vViewport       the window's width and height in pixels
//   fPixelsPerEdge  the longest edge wanted on screen
//   iCapLevel       the level of the evaluated surface, the highest level drawn
//   iCopies, iStripLength  per level: patches per instance and the index count of an instance
//   iPatchCount, iEdgeCount, iStage
// Output: List (R32UI words as GpuLayout's adaptive* constants describe; the
// header is zero and the edge words all ones before stage 0).

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform samplerBuffer BoundsSampler;
uniform usamplerBuffer DrawSampler;
uniform mat4 mClip;
uniform vec4 vEye;
uniform int iHidden;
uniform int iNearCheck;
uniform int bCullPatches;
uniform vec2 vViewport;
uniform float fPixelsPerEdge;
uniform int iCapLevel;
uniform int iCopies[LEVEL_COUNT];
uniform int iStripLength[LEVEL_COUNT];
uniform int iPatchCount;
uniform int iEdgeCount;
uniform int iStage;

layout(std430, binding = 0) buffer List {
    uint words[];
};

int patchWord(int patchNumber)
{
    return ADAPTIVE_HEADER_WORDS + patchNumber;
}

int edgeWord(int edge)
{
    return ADAPTIVE_HEADER_WORDS + iPatchCount + edge;
}

int chunkWord(int chunk, int level)
{
    return ADAPTIVE_HEADER_WORDS + iPatchCount + iEdgeCount + chunk * LEVEL_COUNT + level;
}

// The lowest level whose segments, no longer on screen than the box's
// diagonal over 2^level, are at most fPixelsPerEdge long.
int patchLevel(vec3 low, vec3 high)
{
    vec2 least2 = vec2(1.0e30), greatest2 = vec2(-1.0e30);
    for (int k = 0; k < 8; ++k) {
        vec3 corner = vec3((k & 1) != 0 ? high.x : low.x, (k & 2) != 0 ? high.y : low.y,
                           (k & 4) != 0 ? high.z : low.z);
        vec4 clip = mClip * vec4(corner, 1.0);
        if (clip.w <= 0.0)
            return iCapLevel;
        vec2 window = clip.xy / clip.w;
        least2 = min(least2, window);
        greatest2 = max(greatest2, window);
    }
    float extent = length(0.5 * (greatest2 - least2) * vViewport);
    int level = 0;
    while (level < iCapLevel && extent > fPixelsPerEdge * float(1 << level))
        ++level;
    return level;
}

void flagPatch(int patchNumber)
{
    vec4 first = texelFetch(BoundsSampler, BOUNDS_TEXELS * patchNumber);
    vec3 high = texelFetch(BoundsSampler, BOUNDS_TEXELS * patchNumber + 1).xyz;
    vec3 axis = texelFetch(BoundsSampler, BOUNDS_TEXELS * patchNumber + 2).xyz;
    vec3 low = first.xyz;
    float cosCone = first.w;
    int level = patchLevel(low, high);
    if (bCullPatches == 0) {
        words[patchWord(patchNumber)] = uint(level) | (CULL_IN_FRUSTUM << ADAPTIVE_FLAG_SHIFT);
        return;
    }
    padBox(low, high);
    bool inFrustum = boxInFrustum(mClip, low, high);
    if (iNearCheck != 0 && least(nearPlane(mClip), low, high) <= 0.0)
        atomicOr(words[ADAPTIVE_NEAR_WORD], 1u);

    bool hidden = false;
    if (iHidden != 0 && cosCone > 0.0) {
        vec3 n = float(iHidden) * axis;
        vec3 v = 0.5 * (low + high) - vEye.xyz;
        float r = 0.5 * length(high - low);
        float sinCone = sqrt(max(1.0 - cosCone * cosCone, 0.0));
        hidden = dot(v, n) * cosCone - length(cross(v, n)) * sinCone > r;
    }
    uint flags = (inFrustum ? CULL_IN_FRUSTUM : 0u) | (hidden ? CULL_HIDDEN_SIDE : 0u);
    words[patchWord(patchNumber)] = uint(level) | (flags << ADAPTIVE_FLAG_SHIFT);
}

bool kept(int patchNumber)
{
    bool hiddenApplies = iNearCheck == 0 || words[ADAPTIVE_NEAR_WORD] == 0u;
    uint flags = words[patchWord(patchNumber)] >> ADAPTIVE_FLAG_SHIFT;
    return (flags & CULL_IN_FRUSTUM) != 0u && !(hiddenApplies && (flags & CULL_HIDDEN_SIDE) != 0u);
}

uvec3 edgeNumbers(int patchNumber)
{
    return texelFetch(DrawSampler, DRAW_RECORD_TEXELS * patchNumber + 1).xyz;
}

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    int invocation = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    int chunks = (iPatchCount + CULL_CHUNK - 1) / CULL_CHUNK;
    if (iStage == 0) {
        if (invocation < iPatchCount)
            flagPatch(invocation);
    } else if (iStage == 1) {
        if (invocation >= iPatchCount || !kept(invocation))
            return;
        uint level = words[patchWord(invocation)] & ADAPTIVE_FIELD_MASK;
        uvec3 edges = edgeNumbers(invocation);
        for (int e = 0; e < 3; ++e)
            atomicMin(words[edgeWord(int(edges[e]))], level);
    } else if (iStage == 2) {
        if (invocation >= iPatchCount)
            return;
        if (!kept(invocation)) {
            words[patchWord(invocation)] = 0u;
            return;
        }
        uint word = (words[patchWord(invocation)] & ADAPTIVE_FIELD_MASK) | ADAPTIVE_KEPT;
        uvec3 edges = edgeNumbers(invocation);
        for (int e = 0; e < 3; ++e)
            word |= words[edgeWord(int(edges[e]))] << (ADAPTIVE_FIELD_BITS * (1 + e));
        words[patchWord(invocation)] = word;
    } else if (iStage == 3) {
        if (invocation >= chunks)
            return;
        uint counts[LEVEL_COUNT];
        for (int l = 0; l < LEVEL_COUNT; ++l)
            counts[l] = 0u;
        int end = min(iPatchCount, (invocation + 1) * CULL_CHUNK);
        for (int p = invocation * CULL_CHUNK; p < end; ++p) {
            uint word = words[patchWord(p)];
            if ((word & ADAPTIVE_KEPT) != 0u)
                ++counts[word & ADAPTIVE_FIELD_MASK];
        }
        for (int l = 0; l < LEVEL_COUNT; ++l)
            words[chunkWord(invocation, l)] = counts[l];
    } else if (iStage == 4) {
        if (invocation != 0)
            return;
        uint place = uint(chunkWord(chunks, 0));
        for (int l = 0; l < LEVEL_COUNT; ++l) {
            uint count = 0u;
            for (int c = 0; c < chunks; ++c) {
                uint inRun = words[chunkWord(c, l)];
                words[chunkWord(c, l)] = place + count;
                count += inRun;
            }
            uint copies = uint(max(iCopies[l], 1));
            uint instances = (count + copies - 1u) / copies;
            int command = ADAPTIVE_COMMAND_WORDS * l;
            words[command] = uint(iStripLength[l]);
            words[command + 1] = instances;
            words[command + 2] = 0u;
            words[command + 3] = 0u;
            words[command + 4] = 0u;
            words[ADAPTIVE_START_WORD + l] = place;
            words[ADAPTIVE_COUNT_WORD + l] = count;
            for (uint k = count; k < instances * copies; ++k)
                words[place + k] = ADAPTIVE_NO_PATCH;
            place += instances * copies;
        }
    } else {
        if (invocation >= chunks)
            return;
        uint places[LEVEL_COUNT];
        for (int l = 0; l < LEVEL_COUNT; ++l)
            places[l] = words[chunkWord(invocation, l)];
        int end = min(iPatchCount, (invocation + 1) * CULL_CHUNK);
        for (int p = invocation * CULL_CHUNK; p < end; ++p) {
            uint word = words[patchWord(p)];
            if ((word & ADAPTIVE_KEPT) != 0u)
                words[places[word & ADAPTIVE_FIELD_MASK]++] = uint(p);
        }
    }
}
