#version 430
#pragma include "common/cull_box.glsl"
// Keeps the batches of patches that can show and lists them, in increasing
// order, for an indirect instanced draw: a batch is iCopies consecutive
// patches (one instance of the draw; the last batch may be shorter) and is
// kept when one of its patches is. Four stages (iStage), each its own
// dispatch:
//   0  one invocation per patch: its flags (CULL_IN_FRUSTUM when its box is
//      not wholly outside one clip plane, CULL_HIDDEN_SIDE when every point of
//      it faces the side that cannot show), and the near-plane word set when
//      its box reaches the near plane or behind it;
//   1  one invocation per run of CULL_CHUNK batches: the batches it keeps;
//   2  one invocation: the runs' counts become their first places in the
//      list; the count kept goes to the header, also as the draw's instances;
//   3  one invocation per run: the first patch of each batch kept goes to its
//      place.
// A patch is kept when it is inside the frustum and not on the hidden side,
// where that side applies: always, or with iNearCheck only when no patch
// reaches the near plane (a closed surface hides its far side only from an
// eye outside it, in front of all of it).
//
// The facing test is conservative under perspective: a patch whose triangles'
// normals lie within angle a of axis n faces wholly away from the eye e when
// every triangle normal makes more than 90 degrees with the eye's direction
// to every point of the patch's box. The box lies in the sphere (centre c,
// radius r); with v = c - e and t the angle between v and n, the least value
// of dot(normal, point - e) is at least |v| cos(t + a) - r, so
//   dot(v, n) cos a - |v x n| sin a > r
// proves it, whatever the view direction.
//
// Inputs:
//   BoundsSampler   BOUNDS_TEXELS texels per patch (bft_bounds.comp)
//   mClip           object to clip space
//   vEye            the eye in object space (w unused)
//   iHidden         +1: the side the patches' winding faces cannot show, -1:
//                   the other side, 0: both sides can show
//   iNearCheck      the hidden side applies only when no patch reaches the near plane
//   iPatchCount, iCopies (patches per batch), iStage
// Output: List (R32UI words, GpuLayout cull* constants): the header (word 0,
// the strip length, and the words the stages count in are set before stage 0),
// the list of batches kept, the patches' flags, the runs' counts.

layout(local_size_x = WORK_GROUP_SIZE) in;

uniform samplerBuffer BoundsSampler;
uniform mat4 mClip;
uniform vec4 vEye;
uniform int iHidden;
uniform int iNearCheck;
uniform int iPatchCount;
uniform int iCopies;
uniform int iStage;

layout(std430, binding = 0) buffer List {
    uint words[];
};

int flagsWord(int patchNumber)
{
    return CULL_HEADER_WORDS + iPatchCount + patchNumber;
}

int chunkWord(int chunk)
{
    return CULL_HEADER_WORDS + 2 * iPatchCount + chunk;
}

void flagPatch(int patchNumber)
{
    vec4 first = texelFetch(BoundsSampler, BOUNDS_TEXELS * patchNumber);
    vec3 high = texelFetch(BoundsSampler, BOUNDS_TEXELS * patchNumber + 1).xyz;
    vec3 axis = texelFetch(BoundsSampler, BOUNDS_TEXELS * patchNumber + 2).xyz;
    vec3 low = first.xyz;
    float cosCone = first.w;
    padBox(low, high);
    bool inFrustum = boxInFrustum(mClip, low, high);
    if (iNearCheck != 0 && least(nearPlane(mClip), low, high) <= 0.0)
        atomicOr(words[CULL_NEAR_WORD], 1u);

    bool hidden = false;
    if (iHidden != 0 && cosCone > 0.0) {
        vec3 n = float(iHidden) * axis;
        vec3 v = 0.5 * (low + high) - vEye.xyz;
        float r = 0.5 * length(high - low);
        float sinCone = sqrt(max(1.0 - cosCone * cosCone, 0.0));
        hidden = dot(v, n) * cosCone - length(cross(v, n)) * sinCone > r;
    }
    words[flagsWord(patchNumber)] = (inFrustum ? CULL_IN_FRUSTUM : 0u) | (hidden ? CULL_HIDDEN_SIDE : 0u);
}

bool kept(int patchNumber, bool hiddenApplies)
{
    uint flags = words[flagsWord(patchNumber)];
    return (flags & CULL_IN_FRUSTUM) != 0u && !(hiddenApplies && (flags & CULL_HIDDEN_SIDE) != 0u);
}

bool batchKept(int batch, bool hiddenApplies)
{
    int end = min(iPatchCount, (batch + 1) * iCopies);
    bool any = false;
    for (int p = batch * iCopies; p < end; ++p)
        any = any || kept(p, hiddenApplies);
    return any;
}

void main()
{
    uint groupIndex = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    int invocation = int(groupIndex * gl_WorkGroupSize.x + gl_LocalInvocationID.x);
    int batches = (iPatchCount + iCopies - 1) / iCopies;
    int chunks = (batches + CULL_CHUNK - 1) / CULL_CHUNK;
    bool hiddenApplies = iNearCheck == 0 || words[CULL_NEAR_WORD] == 0u;
    if (iStage == 0) {
        if (invocation < iPatchCount)
            flagPatch(invocation);
    } else if (iStage == 1) {
        if (invocation >= chunks)
            return;
        int end = min(batches, (invocation + 1) * CULL_CHUNK);
        uint count = 0u;
        for (int b = invocation * CULL_CHUNK; b < end; ++b)
            count += batchKept(b, hiddenApplies) ? 1u : 0u;
        words[chunkWord(invocation)] = count;
    } else if (iStage == 2) {
        if (invocation != 0)
            return;
        uint total = 0u;
        for (int c = 0; c < chunks; ++c) {
            uint count = words[chunkWord(c)];
            words[chunkWord(c)] = total;
            total += count;
        }
        words[CULL_COUNT_WORD] = total;
        words[1] = total;
    } else {
        if (invocation >= chunks)
            return;
        int end = min(batches, (invocation + 1) * CULL_CHUNK);
        uint place = words[chunkWord(invocation)];
        for (int b = invocation * CULL_CHUNK; b < end; ++b) {
            if (batchKept(b, hiddenApplies))
                words[CULL_HEADER_WORDS + int(place++)] = uint(b * iCopies);
        }
    }
}
