#version 120
#extension GL_EXT_gpu_shader4 : require
// The subdivision surface: one instance of the tessellation pattern per
// level-1 patch (gl_InstanceID = patch number). Pattern vertex r, gl_Vertex =
// (r, u, v) with barycentrics (1 - u - v, u, v) over the patch corners, is
// placed at the sum over the patch's control points k of
//     table weight (block of the patch's configuration, row r, column k)
//   x control point k,
// and its normal is the same sum over the level-1 normals. A patch whose
// configuration has no block in the table (more than one irregular corner, or
// a valence above the table's) is drawn flat: the barycentrics weigh its
// three corners.
//
// Watertightness: a vertex on a patch edge or corner is emitted by every
// patch that shares the edge or corner. Their table rows agree only up to the
// last digits, so each shared vertex is evaluated by one owning patch (the
// lowest-numbered one, from SeamSampler), with the owner's record, row and
// column order: all copies come out bit-identical.
//
// Inputs:
//   VerticesSampler, NormalsSampler  level-1 positions and normals, vertex i in
//                                    texel i of a VerticesSamplerSize square
//   PatchSampler, PatchSamplerSize   patch records of iPatchSize (8) texels;
//                                    texels 0 .. iOneRingSize - 1 hold the 24
//                                    control point numbers, texel 6 the corner
//                                    valences and the boundary offset, texel 7
//                                    the corner types and the point count
//   BFTSampler, BFTSamplerWidth      basis function table, rectangle texture,
//                                    rows of iMaxValenceGenerated + 6 weights
//   iTableSize                       texels per table block
//   SeamSampler, SeamSamplerSize     two texels per patch: the owners of its
//                                    edges c0c1, c1c2, c2c0 and corners c0, c1,
//                                    c2 as owner << 3 | same direction << 2 |
//                                    owner's edge or corner
// Outputs: vEyePosition, vEyeNormal for general_lighting.frag.

uniform sampler2D VerticesSampler;
uniform int VerticesSamplerSize;
uniform sampler2D NormalsSampler;
uniform usampler2D PatchSampler;
uniform int PatchSamplerSize;
uniform int iOneRingSize;
uniform int iPatchSize;
uniform sampler2DRect BFTSampler;
uniform int BFTSamplerWidth;
uniform int iTableSize;
uniform int iMaxValenceGenerated;
uniform usampler2D SeamSampler;
uniform int SeamSamplerSize;

varying vec3 vEyePosition;
varying vec3 vEyeNormal;

const int CornerInterior = 0;
const int CornerBoundary = 1;
const int CornerIsolated = 2;
const int CornerBoundaryEdge = 3;

// The sums of the pattern vertex: position and normal.
vec3 sumPosition = vec3(0.0);
vec3 sumNormal = vec3(0.0);

// Texel i of a texture side texels wide. The row, i div side, is computed in
// float: (i + 0.5) / side lies at least 0.5 / side away from an integer, more
// than the division's rounding error for every i below 2^23, so it is exact,
// and the vector units divide floats but not integers.
ivec2 texelOf(int i, int side)
{
    int row = int((float(i) + 0.5) / float(side));
    return ivec2(i - row * side, row);
}

uvec4 patchTexel(int patch, int texel)
{
    return texelFetch2D(PatchSampler, texelOf(patch * iPatchSize + texel, PatchSamplerSize), 0);
}

// Table block of the patch's configuration, or -1 when the table has none
// (more than one irregular corner, or a valence above the table's). Every
// configuration is matched exactly: corner types t, valences k and, for a
// boundary corner 0, the faces m' between its trailing edge and the boundary.
// valences = (k0, k1, k2, m'), kinds = (t0, t1, t2, point count). The point
// count must be the configuration's too, so no weight is read past its row.
int tableBlock(ivec4 valences, ivec4 kinds)
{
    int n = iMaxValenceGenerated;
    ivec3 t = kinds.xyz;
    ivec3 k = valences.xyz;
    int count = kinds.w;
    if (t == ivec3(CornerIsolated, CornerBoundary, CornerBoundaryEdge) && k.y == 4 && k.z == 4)
        return count == 6 ? 0 : -1;
    if (t == ivec3(CornerBoundary, CornerBoundary, CornerInterior) && k == ivec3(4, 4, 6))
        return count == 8 ? 1 : -1;
    if (t == ivec3(CornerInterior) && k.y == 6 && k.z == 6 && k.x >= 3 && k.x <= n)
        return count == k.x + 6 ? k.x - 1 : -1;
    if (t == ivec3(CornerBoundaryEdge, CornerBoundary, CornerInterior) && k.z == 6) {
        if (k.x != 4 && k.y == 4 && k.x >= 3 && k.x <= n)
            return count == k.x + 5 ? n + k.x - 3 : -1;
        if (k.x == 4 && k.y >= 3 && k.y <= n)
            return count == k.y + 5 ? 2 * n + k.y - 5 : -1;
        return -1;
    }
    int faces = valences.w;
    if (t == ivec3(CornerBoundary, CornerInterior, CornerInterior) && k.y == 6 && k.z == 6
        && k.x >= 4 && k.x <= n && faces >= 1 && faces <= k.x - 3)
        return count == k.x + 6 ? 3 * n - 4 + (k.x - 4) * (k.x - 3) / 2 + faces - 1 : -1;
    return -1;
}

vec4 tableTexel(int texel)
{
    return texelFetch2DRect(BFTSampler, texelOf(texel, BFTSamplerWidth));
}

// Adds one term. A point that does not reach this pattern vertex has weight 0;
// with finite control points its term is a signed zero, which leaves the
// sums' bits unchanged (they start at +0 and never become -0). So no test is
// needed, and without one the vertex units run straight through: they fetch
// for every lane of a batch anyway.
void addTerm(int vertex, float weight)
{
    ivec2 at = texelOf(vertex, VerticesSamplerSize);
    sumPosition += weight * texelFetch2D(VerticesSampler, at, 0).xyz;
    sumNormal += weight * texelFetch2D(NormalsSampler, at, 0).xyz;
}

void gatherTableTerms(int patch, int block, int row, int count)
{
    int first = block * iTableSize + row * ((iMaxValenceGenerated + 6) / 4);
    for (int q = 0; q < iOneRingSize && 4 * q < count; ++q) {
        uvec4 points = patchTexel(patch, q);
        vec4 weights = tableTexel(first + q);
        // Columns past the point count hold weight 0 in every table row (no
        // ring point lies there), and unused point words name vertex 0.
        addTerm(int(points.x), weights.x);
        addTerm(int(points.y), weights.y);
        addTerm(int(points.z), weights.z);
        addTerm(int(points.w), weights.w);
    }
}

void gatherFlatTerms(int patch, vec3 barycentrics)
{
    uvec4 corners = patchTexel(patch, 0);
    addTerm(int(corners.x), barycentrics.x);
    addTerm(int(corners.y), barycentrics.y);
    addTerm(int(corners.z), barycentrics.z);
}

// Sums pattern point (u, v), row `row`, of the patch.
void evaluate(int patch, int row, float u, float v)
{
    ivec4 valences = ivec4(patchTexel(patch, 6));
    ivec4 kinds = ivec4(patchTexel(patch, 7));
    int count = min(kinds.w, 4 * iOneRingSize);
    int block = tableBlock(valences, kinds);
    if (block >= 0)
        gatherTableTerms(patch, block, row, count);
    else
        gatherFlatTerms(patch, vec3((1.0 - u) - v, u, v));
}

// Segments per pattern edge, from the rows per table block.
int segmentsPerEdge()
{
    int rows = iTableSize * 4 / (iMaxValenceGenerated + 6);
    int perEdge = int(floor((sqrt(float(8 * rows + 1)) - 1.0) * 0.5 + 0.5));
    return perEdge - 1;
}

// Shared feature of pattern point (u, v): edge 0 (c0 -> c1), 1 (c1 -> c2),
// 2 (c2 -> c0), corner 3 + c, or -1 inside; t is the position along the edge
// from its start. u and v are multiples of a power of two: the tests are exact.
int sharedFeature(float u, float v, out float t)
{
    t = 0.0;
    if (u == 0.0 && v == 0.0)
        return 3;
    if (u == 1.0)
        return 4;
    if (v == 1.0)
        return 5;
    if (v == 0.0) {
        t = u;
        return 0;
    }
    if (u + v == 1.0) {
        t = v;
        return 1;
    }
    if (u == 0.0) {
        t = 1.0 - v;
        return 2;
    }
    return -1;
}

// Point of a patch at parameter t along its edge, or its corner.
vec2 pointOnFeature(int feature, float t)
{
    if (feature == 0)
        return vec2(t, 0.0);
    if (feature == 1)
        return vec2(1.0 - t, t);
    if (feature == 2)
        return vec2(0.0, 1.0 - t);
    return feature == 3 ? vec2(0.0) : feature == 4 ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
}

int rowOf(vec2 uv, int m)
{
    int i = int(uv.y * float(m) + 0.5);
    int j = int(uv.x * float(m) + 0.5) + i;
    return i * (m + 1) + j - i * (i + 1) / 2;
}

void main()
{
    int patch = gl_InstanceID;
    int row = int(gl_Vertex.x + 0.5);
    float u = gl_Vertex.y;
    float v = gl_Vertex.z;

    // A shared point is evaluated as its owning patch evaluates it.
    float t;
    int feature = sharedFeature(u, v, t);
    if (feature >= 0) {
        uvec4 seams = texelFetch2D(SeamSampler, texelOf(patch * 2 + feature / 4, SeamSamplerSize), 0);
        int slot = feature - (feature / 4) * 4;
        uint word = slot == 0 ? seams.x : slot == 1 ? seams.y : slot == 2 ? seams.z : seams.w;
        int ownerFeature = int(word & 3u);
        if (feature < 3) {
            if ((word & 4u) == 0u)
                t = 1.0 - t;
        } else {
            ownerFeature += 3;
        }
        patch = int(word >> 3u);
        vec2 uv = pointOnFeature(ownerFeature, t);
        u = uv.x;
        v = uv.y;
        row = rowOf(uv, segmentsPerEdge());
    }
    evaluate(patch, row, u, v);

    vec4 eye = gl_ModelViewMatrix * vec4(sumPosition, 1.0);
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * sumNormal;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(sumPosition, 1.0);
}
