// The texture coordinate of a pattern point of a patch, for the instanced
// route (#version 120 with GL_EXT_gpu_shader4). Include after
// common/texel_addressing.glsl and common/patch_sum.glsl.
//
// Its inputs:
//   iUvMode          0: none (vec2(0)); 1: linear, the barycentric blend of
//                    the patch's corner values; 2: the surface of the mesh
//                    opened along its UV seams (positions = (u, v, 0)),
//                    summed at the same patch and pattern point as the
//                    surface is summed
//   UvCornerSampler  mode 1: two RGBA32F texels per patch, (u0, v0, u1, v1),
//                    (u2, v2, 0, 0) at corners 0, 1, 2
//   mode 2, the opened surface's own inputs, laid out as the surface's:
//   UvVerticesSampler, UvVerticesSamplerSize
//                    its level-1 positions
//   UvRecordSampler, UvWeightSampler
//                    its patch records and weights (common/patch_sum.glsl);
//                    of a limit row triple only the first, the position, is
//                    read: it starts where a plain row would
//   UvSeamSampler, UvSeamSamplerSize
//                    its seam words: a point its patches share is evaluated
//                    by its owner, so that the copies agree
//   UvTurnSampler    per patch, how its corners in the opened surface are
//                    turned against this one's: corner c here is corner
//                    (c + 3 - turn) mod 3 there (R8UI)
// Mode 2 is built in only where OPENED_TEXCOORDS is defined: a vertex
// program on llvmpipe runs both ways of a branch, masked, and the untaken
// opened sum made the instanced draw of a mesh without texture coordinates
// about 10 % slower.
// The point (u, v) has barycentrics (1 - u - v, u, v) on corners 0, 1, 2.
// The including program reads the opened surface's positions, records and
// weights as the source SOURCE_OPENED_TEXCOORDS of common/patch_sum.glsl (it
// has no normals: that source's are never used), and defines rowOf (the
// pattern row of a point) and ownerOf (the patch and row that evaluate a
// pattern point, from a seam texture).

uniform int iUvMode;
uniform samplerBuffer UvCornerSampler;
uniform sampler2D UvVerticesSampler;
uniform int UvVerticesSamplerSize;
uniform usamplerBuffer UvRecordSampler;
uniform samplerBuffer UvWeightSampler;
uniform usampler2D UvSeamSampler;
uniform int UvSeamSamplerSize;
uniform usamplerBuffer UvTurnSampler;

int rowOf(vec2 uv, int m);
int ownerOf(usampler2D seamSampler, int seamSize, vec2 uv, inout int patchNumber, int row);

// The opened surface at pattern point (u, v) of the patch: the point turned
// into the opened patch's corners, then evaluated by its owner there, as a
// plain row (of a limit triple the first row, the position).
// m segments per pattern edge.
vec2 openedTexCoord(int patchNumber, vec2 uv, int m)
{
    int turn = int(texelFetchBuffer(UvTurnSampler, patchNumber).x);
    vec3 bary = vec3(1.0 - uv.x - uv.y, uv.x, uv.y);
    vec2 turned = vec2(bary[(1 + turn) % 3], bary[(2 + turn) % 3]);
    int row = ownerOf(UvSeamSampler, UvSeamSamplerSize, turned, patchNumber, rowOf(turned, m));
    vec3 position, normal;
    sumRow(SOURCE_OPENED_TEXCOORDS, patchNumber, row, position, normal);
    return position.xy;
}

vec2 patchTexCoord(int patchNumber, float u, float v, int m)
{
#ifdef OPENED_TEXCOORDS
    if (iUvMode == 2)
        return openedTexCoord(patchNumber, vec2(u, v), m);
#endif
    if (iUvMode != 1)
        return vec2(0.0);
    vec4 first = texelFetchBuffer(UvCornerSampler, 2 * patchNumber);
    vec2 last = texelFetchBuffer(UvCornerSampler, 2 * patchNumber + 1).xy;
    return (1.0 - u - v) * first.xy + u * first.zw + v * last;
}
