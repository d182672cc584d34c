#pragma once
// The layout of the data the surface programs read, written once for C++ and
// GLSL: the C++ side builds its buffers from these values, and the shader
// programs receive them as #define lines (models/ShaderDefinitions.h), so a
// shader file names them and holds no copy of a number.

#include <cstdint>

namespace GpuLayout {

// Levels of the surface: 0 ... levelCount - 1.
constexpr int levelCount = 5;

// The patch evaluation record: texels per patch (RGBA32UI), its head texel,
// then the control points four per texel.
constexpr int recordTexels = 8;
constexpr int maxControlPoints = 24;
constexpr int controlPointTexels = maxControlPoints / 4;

// Job of a vertex no patch holds: evaluates to zero.
constexpr uint32_t noJob = 0xFFFFFFFFu;

// Compute work: invocations per work group, and inside vertices of one patch
// summed by one invocation.
constexpr int workGroupSize = 64;
constexpr int rowsPerInvocation = 16;

// Bone matrices of the skinning programs.
constexpr int boneCount = 4;

// Features of a pattern vertex: corner c is featureCorner0 + c, edge e (from
// corner e to corner e + 1 mod 3) is featureEdge0 + e, then the inside.
constexpr int featureCorner0 = 0;
constexpr int featureEdge0 = 3;
constexpr int featureInside = 6;

// Seam words of a patch (the owners of its shared features), one per feature
// in feature order, padded to whole texels: owner patch << seamOwnerShift |
// seamSameDirection (edges: the owner runs the edge the same way) | the
// owner's corner or edge (0 ... 2).
constexpr int seamTexelsPerPatch = 2;
constexpr int seamOwnerShift = 3;
constexpr uint32_t seamSameDirection = 4u;
constexpr uint32_t seamFeatureMask = 3u;

// Rows of weights per pattern vertex of the limit surface: its limit
// position, then its two limit tangents (the patch record's texels per row
// cover all of them).
constexpr int limitRowsPerVertex = 3;

// The evaluated surface: floats per vertex, its position, then its normal.
constexpr int surfaceFloats = 6;

// Draw record of a patch: two RGB32UI texels, corners c0 c1 c2, then the
// numbers of edges 0-2.
constexpr int drawRecordTexels = 2;
constexpr int drawRecordTexelWords = 3;

// Bounds of a patch, written after every evaluation: boundsTexels RGBA32F
// texels, (box minimum, cosine of the normal cone's half angle), (box
// maximum, 0), (cone axis, 0). A cosine of cullNoCone or less: no cone.
constexpr int boundsTexels = 3;
constexpr float cullNoCone = -2.0f;

// The list of patch batches a culled draw takes (a batch: the consecutive
// patches of one instance), one R32UI buffer: a header of cullHeaderWords
// words (an indirect DrawElements command in words 0-4, the batches kept at
// cullCountWord, the near-plane flag at cullNearWord), then the first patch
// of every batch kept in increasing order, then one flag word per patch, then
// one count word per run of cullChunk batches.
constexpr int cullHeaderWords = 8;
constexpr int cullCountWord = 5;
constexpr int cullNearWord = 6;
constexpr int cullChunk = 64;
// Flag bits of a patch: inside the view frustum; facing wholly to the side
// that cannot show.
constexpr uint32_t cullInFrustum = 1u;
constexpr uint32_t cullHiddenSide = 2u;

// The marks of an evaluation of what can show (bft_visible.comp), one R32UI
// word per level-1 vertex, then per level-1 edge, then per patch: the
// feature is held by a patch that can show and not evaluated yet
// (visibleWanted), evaluated since the control points last changed
// (visibleDone), or neither (0).
constexpr uint32_t visibleWanted = 1u;
constexpr uint32_t visibleDone = 2u;

// The list of an adaptive draw (each kept patch drawn with the pattern of
// its own level, every level's pattern vertex taken from the evaluated
// surface of the view's level, the cap), one R32UI buffer:
// - a header of adaptiveHeaderWords words: per level l an indirect
//   DrawElements command at adaptiveCommandWords * l, the near-plane flag at
//   adaptiveNearWord, the first list word of level l at adaptiveStartWord +
//   l, the patches kept at level l at adaptiveCountWord + l;
// - one word per patch: its level and the levels of its three edges, a field
//   of adaptiveFieldBits bits each (field 0 the patch, field 1 + e edge e),
//   and adaptiveKept when the patch is drawn (during the pass, the cull flags
//   above adaptiveFlagShift);
// - one word per level-1 edge (the least level of the kept patches on it);
// - levelCount count words per run of cullChunk patches;
// - the patches kept, level after level, each level's run padded to whole
//   instances with adaptiveNoPatch (adaptiveListPadding words at most).
constexpr int adaptiveHeaderWords = 40;
constexpr int adaptiveCommandWords = 5;
constexpr int adaptiveNearWord = 25;
constexpr int adaptiveStartWord = 26;
constexpr int adaptiveCountWord = 31;
constexpr int adaptiveFieldBits = 4;
constexpr uint32_t adaptiveFieldMask = 15u;
constexpr uint32_t adaptiveKept = 1u << 16;
constexpr int adaptiveFlagShift = 20;
constexpr uint32_t adaptiveNoPatch = 0xFFFFFFFFu;
constexpr int adaptiveListPadding = 512;

// The texture unit of the mesh's image in every lit drawing program (a
// sampler bound to it in the shader, so that it never shares a unit, and a
// type, with the data the routes and passes bind from unit 0 up: the
// instanced route with opened texture coordinates and side normals takes
// units 0 to 15). Any unit below GL 4.5's 80 combined units may be named.
constexpr int diffuseMapUnit = 16;

// Segments per patch edge at a level.
constexpr int segments(int level)
{
    return 1 << level;
}

// Pattern row of grid point (i, j), 0 <= i <= j <= m, of a patch with m
// segments per edge: the rows of the pattern run over i, then j.
constexpr int gridRow(int i, int j, int m)
{
    return i * (m + 1) + j - i * (i + 1) / 2;
}

// Rows of the pattern of a level: the grid points of a patch.
constexpr int patternRows(int level)
{
    return (segments(level) + 1) * (segments(level) + 2) / 2;
}

// Job word of a surface vertex at a level: owner patch << jobRowBits(level) |
// pattern row, the fewest row bits that hold the level's rows. The row count
// is never a power of two ((m + 1) is an odd factor), so no job is noJob.
constexpr int jobRowBits(int level)
{
    int bits = 0;
    while ((1 << bits) < patternRows(level))
        ++bits;
    return bits;
}

// Patches whose jobs a level can number: the owner takes the bits left.
constexpr uint64_t jobPatchLimit(int level)
{
    return uint64_t(1) << (32 - jobRowBits(level));
}

// Patches the seam words can name (owner << seamOwnerShift in one word).
constexpr uint64_t seamPatchLimit = uint64_t(1) << (32 - seamOwnerShift);

}  // namespace GpuLayout
