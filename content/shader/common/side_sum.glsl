// The normal of the side surface at a pattern vertex, summed as the
// instanced route sums its surface: the side surface is the mesh opened
// along its infinitely sharp edges (one normal per side of each such edge),
// with the same patches and pattern rows as the surface, but each patch's
// corners may be turned against the surface's: corner c here is corner
// (c + 3 - turn) mod 3 there. Only its normal is read; the position stays
// the surface's, so the surface stays watertight.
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
// The including program defines rowOf (the pattern row of a point) and
// ownerOf (the patch and row that evaluate a pattern point, from a seam
// texture; the given row for a point inside the patch).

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

vec3 sideControl(sampler2D points, uint vertex)
{
    return texelFetch2D(points, texelOf(int(vertex), SideVerticesSamplerSize), 0).xyz;
}

// The weighted sum of the side control points' normals over a row, term by
// term in the order of addTexel (common/patch_sum.glsl).
vec3 sideNormalSum(int patchNumber, int row)
{
    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = texelFetchBuffer(SideRecordSampler, record);
    int first = int(head.x) + row * int(head.y);
    int count = int(head.z);
    vec3 normal = vec3(0.0);
    for (int q = 0; 4 * q < count; ++q) {
        uvec4 points = texelFetchBuffer(SideRecordSampler, record + 1 + q);
        vec4 w = texelFetchBuffer(SideWeightSampler, first + q);
        normal += w.x * sideControl(SideNormalsSampler, points.x);
        normal += w.y * sideControl(SideNormalsSampler, points.y);
        normal += w.z * sideControl(SideNormalsSampler, points.z);
        normal += w.w * sideControl(SideNormalsSampler, points.w);
    }
    return normal;
}

// The limit normal of the side surface: both tangent rows (the second and
// third of a limit row triple) summed over the side control points'
// positions, crossed in the order of evaluateLimit so that it faces like
// the patch.
vec3 sideLimitNormal(int patchNumber, int row)
{
    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = texelFetchBuffer(SideRecordSampler, record);
    int rowTexels = int(head.y) / LIMIT_ROWS;
    int first = int(head.x) + row * int(head.y);
    int count = int(head.z);
    vec3 tangent1 = vec3(0.0);
    vec3 tangent2 = vec3(0.0);
    for (int q = 0; 4 * q < count; ++q) {
        uvec4 points = texelFetchBuffer(SideRecordSampler, record + 1 + q);
        vec4 w1 = texelFetchBuffer(SideWeightSampler, first + rowTexels + q);
        vec4 w2 = texelFetchBuffer(SideWeightSampler, first + 2 * rowTexels + q);
        vec3 p = sideControl(SideVerticesSampler, points.x);
        tangent1 += w1.x * p;
        tangent2 += w2.x * p;
        p = sideControl(SideVerticesSampler, points.y);
        tangent1 += w1.y * p;
        tangent2 += w2.y * p;
        p = sideControl(SideVerticesSampler, points.z);
        tangent1 += w1.z * p;
        tangent2 += w2.z * p;
        p = sideControl(SideVerticesSampler, points.w);
        tangent1 += w1.w * p;
        tangent2 += w2.w * p;
    }
    return cross(tangent1, tangent2);
}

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
    return limit ? sideLimitNormal(patchNumber, row) : sideNormalSum(patchNumber, row);
}
