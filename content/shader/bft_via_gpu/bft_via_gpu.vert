#version 120
#extension GL_EXT_gpu_shader4 : require
#pragma include "common/texel_addressing.glsl"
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
// Inputs:
//   VerticesSampler, NormalsSampler  level-1 positions and normals, vertex i in
//                                    texel i of a VerticesSamplerSize square
//   RecordSampler, RecordSamplerSize 8 texels per patch: (first weight texel of
//                                    row 0, weight texels per row, point count,
//                                    source), then the 24 control points
//   WeightSampler, WeightSamplerWidth the weights the records address
//   SeamSampler, SeamSamplerSize     two texels per patch: the owners of its
//                                    edges c0c1, c1c2, c2c0 and corners c0, c1,
//                                    c2 as owner << 3 | same direction << 2 |
//                                    owner's edge or corner
//   iSegments                        segments per pattern edge, 2^level
// Outputs: vEyePosition, vEyeNormal for general_lighting.frag.

uniform sampler2D VerticesSampler;
uniform int VerticesSamplerSize;
uniform sampler2D NormalsSampler;
uniform usampler2D RecordSampler;
uniform int RecordSamplerSize;
uniform sampler2D WeightSampler;
uniform int WeightSamplerWidth;
uniform usampler2D SeamSampler;
uniform int SeamSamplerSize;
uniform int iSegments;

varying vec3 vEyePosition;
varying vec3 vEyeNormal;

// The sums of the pattern vertex: position and normal.
vec3 sumPosition = vec3(0.0);
vec3 sumNormal = vec3(0.0);

uvec4 recordTexel(int texel)
{
    return texelFetch2D(RecordSampler, texelOf(texel, RecordSamplerSize), 0);
}

// Adds one term. A point that does not reach this pattern vertex has weight 0;
// with finite control points its term is a signed zero, which leaves the
// sums' bits unchanged (they start at +0 and never become -0). So no test is
// needed, and without one the vertex units run straight through: they fetch
// for every lane of a batch anyway.
void addTerm(uint vertex, float weight)
{
    ivec2 at = texelOf(int(vertex), VerticesSamplerSize);
    sumPosition += weight * texelFetch2D(VerticesSampler, at, 0).xyz;
    sumNormal += weight * texelFetch2D(NormalsSampler, at, 0).xyz;
}

// Sums row `row` of the patch.
void evaluate(int patchNumber, int row)
{
    int record = patchNumber * 8;
    uvec4 head = recordTexel(record);
    int first = int(head.x) + row * int(head.y);
    int count = int(head.z);
    for (int q = 0; 4 * q < count; ++q) {
        uvec4 points = recordTexel(record + 1 + q);
        vec4 weights = texelFetch2D(WeightSampler, texelOf(first + q, WeightSamplerWidth), 0);
        addTerm(points.x, weights.x);
        addTerm(points.y, weights.y);
        addTerm(points.z, weights.z);
        addTerm(points.w, weights.w);
    }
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
    int patchNumber = gl_InstanceID;
    int row = int(gl_Vertex.x + 0.5);
    float u = gl_Vertex.y;
    float v = gl_Vertex.z;

    // A shared point is evaluated as its owning patch evaluates it.
    float t;
    int feature = sharedFeature(u, v, t);
    if (feature >= 0) {
        uvec4 seams = texelFetch2D(SeamSampler, texelOf(patchNumber * 2 + feature / 4, SeamSamplerSize), 0);
        int slot = feature - (feature / 4) * 4;
        uint word = slot == 0 ? seams.x : slot == 1 ? seams.y : slot == 2 ? seams.z : seams.w;
        int ownerFeature = int(word & 3u);
        if (feature < 3) {
            if ((word & 4u) == 0u)
                t = 1.0 - t;
        } else {
            ownerFeature += 3;
        }
        patchNumber = int(word >> 3u);
        row = rowOf(pointOnFeature(ownerFeature, t), iSegments);
    }
    evaluate(patchNumber, row);

    vec4 eye = gl_ModelViewMatrix * vec4(sumPosition, 1.0);
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * sumNormal;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(sumPosition, 1.0);
}
