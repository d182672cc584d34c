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
// Watertightness: a vertex on a patch edge is also computed by the patch
// across that edge, from the same weights of the same control points listed
// in another column order. Such vertices sum their terms in the order of the
// control points' vertex numbers, so both patches emit bit-identical values.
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

varying vec3 vEyePosition;
varying vec3 vEyeNormal;

const int CornerInterior = 0;
const int CornerBoundary = 1;
const int CornerIsolated = 2;
const int CornerBoundaryEdge = 3;
const int MaxControlPoints = 24;

// The terms of the sum: control point numbers and their weights.
int termVertex[MaxControlPoints];
float termWeight[MaxControlPoints];
int termCount = 0;

ivec2 texelOf(int i, int side)
{
    int row = i / side;
    return ivec2(i - row * side, row);
}

uvec4 patchTexel(int texel)
{
    return texelFetch2D(PatchSampler, texelOf(gl_InstanceID * iPatchSize + texel, PatchSamplerSize), 0);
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
    int row = texel / BFTSamplerWidth;
    return texelFetch2DRect(BFTSampler, ivec2(texel - row * BFTSamplerWidth, row));
}

void addTerm(int vertex, float weight)
{
    // A patch lists the rings of all three corners; most points do not reach
    // a given pattern vertex and carry weight 0.
    if (weight != 0.0) {
        termVertex[termCount] = vertex;
        termWeight[termCount] = weight;
        termCount += 1;
    }
}

void gatherTableTerms(int block, int row, int count)
{
    int first = block * iTableSize + row * ((iMaxValenceGenerated + 6) / 4);
    for (int q = 0; q < iOneRingSize && 4 * q < count; ++q) {
        uvec4 points = patchTexel(q);
        vec4 weights = tableTexel(first + q);
        addTerm(int(points.x), weights.x);
        if (4 * q + 1 < count)
            addTerm(int(points.y), weights.y);
        if (4 * q + 2 < count)
            addTerm(int(points.z), weights.z);
        if (4 * q + 3 < count)
            addTerm(int(points.w), weights.w);
    }
}

void gatherFlatTerms(vec3 barycentrics)
{
    uvec4 corners = patchTexel(0);
    addTerm(int(corners.x), barycentrics.x);
    addTerm(int(corners.y), barycentrics.y);
    addTerm(int(corners.z), barycentrics.z);
}

void sortTermsByVertex()
{
    for (int i = 1; i < termCount; ++i) {
        int vertex = termVertex[i];
        float weight = termWeight[i];
        int j = i - 1;
        while (j >= 0 && termVertex[j] > vertex) {
            termVertex[j + 1] = termVertex[j];
            termWeight[j + 1] = termWeight[j];
            j -= 1;
        }
        termVertex[j + 1] = vertex;
        termWeight[j + 1] = weight;
    }
}

void main()
{
    int row = int(gl_Vertex.x + 0.5);
    float u = gl_Vertex.y;
    float v = gl_Vertex.z;
    ivec4 valences = ivec4(patchTexel(6));
    ivec4 kinds = ivec4(patchTexel(7));
    int count = min(kinds.w, 4 * iOneRingSize);

    termCount = 0;
    int block = tableBlock(valences, kinds);
    if (block >= 0)
        gatherTableTerms(block, row, count);
    else
        gatherFlatTerms(vec3((1.0 - u) - v, u, v));

    bool onEdge = u == 0.0 || v == 0.0 || u + v == 1.0;
    if (onEdge)
        sortTermsByVertex();

    vec3 position = vec3(0.0);
    vec3 normal = vec3(0.0);
    for (int k = 0; k < termCount; ++k) {
        ivec2 at = texelOf(termVertex[k], VerticesSamplerSize);
        position += termWeight[k] * texelFetch2D(VerticesSampler, at, 0).xyz;
        normal += termWeight[k] * texelFetch2D(NormalsSampler, at, 0).xyz;
    }

    vec4 eye = gl_ModelViewMatrix * vec4(position, 1.0);
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * normal;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 1.0);
}
