// The normal of the side surface at a pattern vertex, summed as the
// instanced route sums its surface: the side surface is the mesh opened
// along its infinitely sharp edges (one normal per side of each such edge),
// with the same patches and pattern rows as the surface, but each patch's
// corners may be turned against the surface's: corner c here is corner
// (c + 3 - turn) mod 3 there. Only its normal is read (summed by
// common/patch_sum.glsl as the surface's own: the plain row's normal sum, or
// the limit's tangents crossed); the position stays the surface's, so the
// surface stays watertight. Include after common/patch_sum.glsl.
//
// Its inputs (the side surface's own, laid out as the surface's):
//   bSideNormals                  1: draw the side surface's normals
//   SideVerticesSampler, SideNormalsSampler, SideVerticesSamplerSize
//                                 its level-1 positions and normals
//   SideRecordSampler, SideWeightSampler
//                                 its patch records and weights
//                                 (common/patch_sum.glsl)
//   SideSeamSampler, SideSeamSamplerSize
//                                 its seam words: a vertex the opened mesh's
//                                 patches share is evaluated by its owner, so
//                                 every copy on one side gets one normal
//   SideTurnSampler               per patch, its turn (R8UI)
// The including program reads the positions, normals, records and weights
// as the source SOURCE_SIDE_SURFACE of common/patch_sum.glsl, and defines
// rowOf (the pattern row of a point) and ownerOf (the patch and row that
// evaluate a pattern point, from a seam texture; the given row for a point
// inside the patch).

uniform int bSideNormals;
uniform sampler2D SideVerticesSampler;
uniform sampler2D SideNormalsSampler;
uniform int SideVerticesSamplerSize;
uniform usamplerBuffer SideRecordSampler;
uniform samplerBuffer SideWeightSampler;
uniform usampler2D SideSeamSampler;
uniform int SideSeamSamplerSize;
uniform usamplerBuffer SideTurnSampler;

int rowOf(vec2 uv, int m);
int ownerOf(usampler2D seamSampler, int seamSize, vec2 uv, inout int patchNumber, int row);

// The side surface's normal at pattern point uv (barycentrics
// (1 - u - v, u, v)) of the patch: the point turned into the side patch's
// corners, then evaluated by its owner there. m segments per pattern edge;
// limit reads limit rows.
vec3 sideNormal(int patchNumber, vec2 uv, int m, bool limit)
{
    int turn = int(texelFetchBuffer(SideTurnSampler, patchNumber).x);
    vec3 bary = vec3(1.0 - uv.x - uv.y, uv.x, uv.y);
    vec2 turned = vec2(bary[(1 + turn) % 3], bary[(2 + turn) % 3]);
    int row = ownerOf(SideSeamSampler, SideSeamSamplerSize, turned, patchNumber, rowOf(turned, m));
    vec3 position, normal;
    sumPatchRow(SOURCE_SIDE_SURFACE, patchNumber, row, limit, position, normal);
    return normal;
}
