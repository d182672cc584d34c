#version 120
#extension GL_EXT_gpu_shader4 : require
#pragma include "common/texel_addressing.glsl"
#pragma include "common/patch_sum.glsl"
#pragma include "common/patch_texcoord.glsl"
#pragma include "common/side_sum.glsl"
#pragma include "common/corner_normal.glsl"
// The subdivision surface, summed per pattern vertex: one instance of the
// tessellation pattern per level-1 patch (gl_InstanceID = patch number).
// Pattern vertex r, gl_Vertex = (r, u, v) with barycentrics (1 - u - v, u, v)
// over the patch corners, is placed at the sum over the patch's control
// points k of
//     weight (row r of the patch's rows, column k) x control point k,
// and its normal is the same sum over the level-1 normals. Which rows a patch
// reads was decided once, ahead of drawing, and stored in its record: a block
// of the shared table, rows of its own (patches the shared table cannot
// express), or the barycentric rows of the flat block.
//
// Watertightness: a vertex on a patch edge or corner is emitted by every
// patch that shares the edge or corner. Their rows agree only up to the last
// digits, so each shared vertex is evaluated by one owning patch (the
// lowest-numbered one, from SeamSampler), with the owner's record, row and
// column order: all copies come out bit-identical.
//
// Features of a pattern point: corner c is FEATURE_CORNER0 + c, edge e (from
// corner e to corner e + 1 mod 3) is FEATURE_EDGE0 + e, the rest inside.
//
// Inputs:
//   VerticesSampler, NormalsSampler  level-1 positions and normals, vertex i in
//                                    texel i of a VerticesSamplerSize square
//   RecordSampler                    the patch records (common/patch_sum.glsl),
//                                    a buffer texture
//   WeightSampler                    the weights the records address, a
//                                    buffer texture
//   SeamSampler, SeamSamplerSize     SEAM_TEXELS texels per patch: word f
//                                    names the owner of feature f as
//                                    owner << SEAM_OWNER_SHIFT |
//                                    SEAM_SAME_DIRECTION (edges run the same
//                                    way) | owner's corner or edge
//   iSegments                        segments per pattern edge, 2^level
//   bSideNormals and the Side*Sampler inputs of common/side_sum.glsl, where
//   the program is built with SIDE_NORMALS defined: with bSideNormals 1, the
//   normal is the side surface's at the same patch and pattern vertex (one
//   normal per side of each infinitely sharp edge). Without SIDE_NORMALS the
//   side sum is left out: a vertex program on llvmpipe runs both ways of a
//   branch, masked, and the untaken side sum alone made the draw of a mesh
//   without sharp edges about 15 % slower.
//   bCornerNormals and the Corner*Sampler inputs of common/corner_normal.glsl,
//   only where built with CORNER_NORMALS: a patch corner at a corner for
//   good takes its own face's normal
//   iUvMode and the Uv*Sampler inputs  common/patch_texcoord.glsl (the opened
//                                    surface's sum where built with
//                                    OPENED_TEXCOORDS)
// Outputs: vEyePosition, vEyeNormal for general_lighting.frag; vTexCoord.

uniform sampler2D VerticesSampler;
uniform int VerticesSamplerSize;
uniform sampler2D NormalsSampler;
uniform usamplerBuffer RecordSampler;
uniform samplerBuffer WeightSampler;
uniform usampler2D SeamSampler;
uniform int SeamSamplerSize;
uniform int iSegments;
uniform int bLimit;  // 1: the weights are limit rows (sumLimitRow in common/patch_sum.glsl)

varying vec3 vEyePosition;
varying vec3 vEyeNormal;
varying vec2 vTexCoord;

// The inputs of the sources this program sums (common/patch_sum.glsl): the
// surface's, the side surface's (common/side_sum.glsl) and the opened texture
// coordinates' (common/patch_texcoord.glsl). Every sum names its source by a
// constant, so each choice below is made when the program is compiled.
uvec4 recordTexel(int source, int texel)
{
    if (source == SOURCE_SIDE_SURFACE)
        return texelFetchBuffer(SideRecordSampler, texel);
    if (source == SOURCE_OPENED_TEXCOORDS)
        return texelFetchBuffer(UvRecordSampler, texel);
    return texelFetchBuffer(RecordSampler, texel);
}

vec4 weightTexel(int source, int texel)
{
    if (source == SOURCE_SIDE_SURFACE)
        return texelFetchBuffer(SideWeightSampler, texel);
    if (source == SOURCE_OPENED_TEXCOORDS)
        return texelFetchBuffer(UvWeightSampler, texel);
    return texelFetchBuffer(WeightSampler, texel);
}

// Level-1 point p of a square texture of the given size.
vec3 pointTexel(sampler2D points, int size, uint point)
{
    return texelFetch2D(points, texelOf(int(point), size), 0).xyz;
}

vec3 controlPosition(int source, uint point)
{
    if (source == SOURCE_SIDE_SURFACE)
        return pointTexel(SideVerticesSampler, SideVerticesSamplerSize, point);
    if (source == SOURCE_OPENED_TEXCOORDS)
        return pointTexel(UvVerticesSampler, UvVerticesSamplerSize, point);
    return pointTexel(VerticesSampler, VerticesSamplerSize, point);
}

// The opened texture coordinates have positions only.
vec3 controlNormal(int source, uint point)
{
    if (source == SOURCE_SIDE_SURFACE)
        return pointTexel(SideNormalsSampler, SideVerticesSamplerSize, point);
    if (source == SOURCE_OPENED_TEXCOORDS)
        return vec3(0.0);
    return pointTexel(NormalsSampler, VerticesSamplerSize, point);
}

// Shared feature of pattern point (u, v), or -1 inside; t is the position
// along an edge from its start. u and v are multiples of a power of two: the
// tests are exact.
int sharedFeature(float u, float v, out float t)
{
    t = 0.0;
    if (u == 0.0 && v == 0.0)
        return FEATURE_CORNER0;
    if (u == 1.0)
        return FEATURE_CORNER0 + 1;
    if (v == 1.0)
        return FEATURE_CORNER0 + 2;
    if (v == 0.0) {
        t = u;
        return FEATURE_EDGE0;
    }
    if (u + v == 1.0) {
        t = v;
        return FEATURE_EDGE0 + 1;
    }
    if (u == 0.0) {
        t = 1.0 - v;
        return FEATURE_EDGE0 + 2;
    }
    return -1;
}

// Point of a patch at parameter t along its edge, or its corner.
vec2 pointOnFeature(int feature, float t)
{
    if (feature == FEATURE_EDGE0)
        return vec2(t, 0.0);
    if (feature == FEATURE_EDGE0 + 1)
        return vec2(1.0 - t, t);
    if (feature == FEATURE_EDGE0 + 2)
        return vec2(0.0, 1.0 - t);
    return feature == FEATURE_CORNER0 ? vec2(0.0) : feature == FEATURE_CORNER0 + 1 ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
}

int rowOf(vec2 uv, int m)
{
    int i = int(uv.y * float(m) + 0.5);
    int j = int(uv.x * float(m) + 0.5) + i;
    return i * (m + 1) + j - i * (i + 1) / 2;
}

// The patch and row that evaluate pattern point uv of the patch: a shared
// point is evaluated as its owning patch (from the seam words) evaluates it;
// a point inside the patch keeps the given row.
int ownerOf(usampler2D seamSampler, int seamSize, vec2 uv, inout int patchNumber, int row)
{
    float t;
    int feature = sharedFeature(uv.x, uv.y, t);
    if (feature < 0)
        return row;
    uvec4 seams = texelFetch2D(seamSampler, texelOf(patchNumber * SEAM_TEXELS + feature / 4, seamSize), 0);
    int slot = feature - (feature / 4) * 4;
    uint word = slot == 0 ? seams.x : slot == 1 ? seams.y : slot == 2 ? seams.z : seams.w;
    int ownerFeature = int(word & SEAM_FEATURE_MASK);
    if (feature >= FEATURE_EDGE0) {
        ownerFeature += FEATURE_EDGE0;
        if ((word & SEAM_SAME_DIRECTION) == 0u)
            t = 1.0 - t;
    } else {
        ownerFeature += FEATURE_CORNER0;
    }
    patchNumber = int(word >> uint(SEAM_OWNER_SHIFT));
    return rowOf(pointOnFeature(ownerFeature, t), iSegments);
}

#ifdef CORNER_NORMALS
vec3 cornerPoint(uint vertex)
{
    return controlPosition(SOURCE_SURFACE, vertex);
}

// Evaluated by its owner, as drawn (the row's first sum: its position).
vec3 cornerNeighbour(int patchNumber, int corner, int toward)
{
    vec2 corners[3] = vec2[3](vec2(0.0), vec2(1.0, 0.0), vec2(0.0, 1.0));
    vec2 at = corners[corner];
    vec2 uv = at + (corners[(corner + toward) % 3] - at) / float(iSegments);
    int row = ownerOf(SeamSampler, SeamSamplerSize, uv, patchNumber, rowOf(uv, iSegments));
    vec3 neighbour, neighbourNormal;
    sumRow(SOURCE_SURFACE, patchNumber, row, neighbour, neighbourNormal);
    return neighbour;
}
#endif

void main()
{
    int patchNumber = gl_InstanceID;
    vec2 uv = gl_Vertex.yz;
    vTexCoord = patchTexCoord(patchNumber, uv.x, uv.y, iSegments);
    int row = ownerOf(SeamSampler, SeamSamplerSize, uv, patchNumber, int(gl_Vertex.x + 0.5));
    vec3 position, normal;
    sumPatchRow(SOURCE_SURFACE, patchNumber, row, bLimit != 0, position, normal);
#ifdef SIDE_NORMALS
    if (bSideNormals != 0)
        normal = sideNormal(gl_InstanceID, uv, iSegments, bLimit != 0);
#endif
#ifdef CORNER_NORMALS
    int corner = uv == vec2(0.0) ? 0 : uv == vec2(1.0, 0.0) ? 1 : uv == vec2(0.0, 1.0) ? 2 : -1;
    if (corner >= 0)
        normal = cornerNormal(gl_InstanceID, corner, position, normal);
#endif

    vec4 eye = gl_ModelViewMatrix * vec4(position, 1.0);
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * normal;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 1.0);
}
