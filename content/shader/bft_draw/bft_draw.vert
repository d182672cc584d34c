#version 150 compatibility
#pragma include "common/texel_addressing.glsl"
#pragma include "common/surface_vertex.glsl"
#pragma include "common/surface_texcoord.glsl"
#pragma include "common/corner_normal.glsl"
// The subdivision surface drawn from its evaluated vertices: copies of the
// tessellation pattern, one per patch, each pattern vertex fetching the
// position and normal that the evaluation stored for it. No sums here: every
// vertex was evaluated once, before drawing.
//
// gl_Vertex = (feature, index along it, copy) of the pattern vertex: corner c
// is FEATURE_CORNER0 + c, edge e (from corner e to corner e + 1 mod 3, index
// counted from its start) FEATURE_EDGE0 + e, FEATURE_INSIDE inside (index in
// pattern row order). An instance draws the copies of a batch of consecutive
// patches: copy k of instance i is patch aFirstPatch + i * iInstanceStride + k,
// where aFirstPatch is per instance (the batches a cull kept, stride 0) or the
// same for all (every batch in turn, the stride the copies per instance). A
// copy past the last patch is dropped.
//
// Inputs:
//   SurfaceSampler  SURFACE_FLOATS / 3 texels per surface vertex: position, normal
//   aFirstPatch, iInstanceStride  the patches of the draw, as above
//   iPatchCount     patches of the model
//   DrawSampler, iSegments, iEdgeBase, iInsideBase  common/surface_vertex.glsl
//   bSideNormals    read only when the program is built with SIDE_NORMALS
//                   defined: 1, the normal is the side surface's (the mesh
//                   opened along its infinitely sharp edges: one normal per
//                   side) at the same patch and pattern vertex; 0, the
//                   surface's own. Without SIDE_NORMALS the side fetch is not
//                   compiled in: llvmpipe runs an untaken branch masked, at a
//                   cost to every surface without sides.
//   SideDrawSampler, SideSurfaceSampler, iSideEdgeBase, iSideInsideBase
//                   the side surface's draw records, surface and bases
//   SideTurnSampler per patch, how its corners in the side surface are turned
//                   against the surface's (surfaceVertexTurned)
//   AdaptiveSampler, iPatternLevel, iPatternCopies, iCapLevel
//                   read only when the program is built with ADAPTIVE
//                   defined: the draw of the patches kept at pattern level
//                   iPatternLevel of an adaptive list (bft_cull_adaptive.comp;
//                   GpuLayout's adaptive* words), iPatternCopies of them per
//                   instance, from the surface evaluated at the cap level
//                   (iSegments its segments). Copy k of instance i is the
//                   patch at list place i * iPatternCopies + k of the level;
//                   a pattern vertex takes the cap surface's vertex at the
//                   same parameter, and a point of an edge drawn at a lower
//                   level than the patch the nearest point of that level
//                   (adaptiveVertex).
//   CornerPointSampler (the level-1 positions) and common/corner_normal.glsl,
//                   only where built with CORNER_NORMALS: a patch corner at a
//                   corner for good takes its own face's normal
// Surface vertices: common/surface_vertex.glsl; texture coordinates:
// common/surface_texcoord.glsl. Built with LEVEL1_MESH defined, the program
// draws a level-0 surface as indexed triangles of the level-1 vertices
// instead, read from VerticesSampler and NormalsSampler (Level1Mesh).
// Outputs: vEyePosition, vEyeNormal for general_lighting.frag; vTexCoord.

uniform samplerBuffer SurfaceSampler;
in uint aFirstPatch;
uniform int iInstanceStride;
uniform int iPatchCount;
uniform int bSideNormals;
uniform usamplerBuffer SideDrawSampler;
uniform samplerBuffer SideSurfaceSampler;
uniform int iSideEdgeBase;
uniform int iSideInsideBase;
uniform usamplerBuffer SideTurnSampler;
#ifdef ADAPTIVE
uniform usamplerBuffer AdaptiveSampler;
uniform int iPatternLevel;
uniform int iPatternCopies;
uniform int iCapLevel;

// Pattern vertex (feature, index) of level iPatternLevel as the pattern
// vertex of the cap level at the same parameter: inside point (a, b) (as
// turnedInside counts them) is (a, b) times the cap's segments per pattern
// segment; point k of edge e lies (k + 1) pattern segments from its start,
// rounded to the nearest point of the edge's own level (its field in the
// patch word), a corner when that is an end. Each edge's level is at most
// the patch's, so the points of an edge are the same cap vertices on both
// sides, whichever way each counts it.
void adaptiveVertex(uint fields, inout int feature, inout int index)
{
    int m = 1 << iPatternLevel;
    int shift = iCapLevel - iPatternLevel;
    if (feature == FEATURE_INSIDE) {
        int b = 1;
        while (index >= m - 1 - b) {
            index -= m - 1 - b;
            ++b;
        }
        int a = (index + 1) << shift;
        b <<= shift;
        index = (b - 1) * (iSegments - 1) - (b - 1) * b / 2 + a - 1;
    } else if (feature >= FEATURE_EDGE0) {
        int edge = feature - FEATURE_EDGE0;
        int edgeLevel = int((fields >> (ADAPTIVE_FIELD_BITS * (1 + edge))) & ADAPTIVE_FIELD_MASK);
        int coarse = iPatternLevel - edgeLevel;
        int along = (index + 1 + ((1 << coarse) >> 1)) >> coarse;
        if (along == 0)
            feature = FEATURE_CORNER0 + edge;
        else if (along == 1 << edgeLevel)
            feature = FEATURE_CORNER0 + (edge == 2 ? 0 : edge + 1);
        else
            index = (along << (iCapLevel - edgeLevel)) - 1;
    }
}
#endif

out vec3 vEyePosition;
out vec3 vEyeNormal;
out vec2 vTexCoord;

#ifdef LEVEL1_MESH
uniform sampler2D VerticesSampler;  // level-1 positions, vertex i in texel i, row by row
uniform sampler2D NormalsSampler;   // level-1 normals, alike
#endif

#ifdef CORNER_NORMALS
uniform samplerBuffer CornerPointSampler;

vec3 cornerPoint(uint vertex)
{
    return texelFetch(CornerPointSampler, int(vertex)).xyz;
}

vec3 cornerNeighbour(int patchNumber, int corner, int toward)
{
    int m = iSegments;
    int feature = toward == 1 ? FEATURE_EDGE0 + corner : FEATURE_EDGE0 + (corner + 2) % 3;
    if (m == 1)
        feature = FEATURE_CORNER0 + (corner + toward) % 3;
    int vertex = surfaceVertex(patchNumber, feature, toward == 1 ? 0 : m - 2);
    return texelFetch(SurfaceSampler, (SURFACE_FLOATS / 3) * vertex).xyz;
}
#endif

void main()
{
#ifdef LEVEL1_MESH
    // The level-0 surface drawn as the level-1 mesh (Level1Mesh): the index
    // is the level-1 vertex, read from the GPU step's textures, and no
    // texture coordinates or sides are read.
    int vertex = gl_VertexID;
    bool exists = true;
#elif defined(ADAPTIVE)
    int place = int(texelFetch(AdaptiveSampler, ADAPTIVE_START_WORD + iPatternLevel).x)
        + gl_InstanceID * iPatternCopies + int(gl_Vertex.z);
    uint listed = texelFetch(AdaptiveSampler, place).x;
    bool exists = listed != ADAPTIVE_NO_PATCH;
    int patchNumber = exists ? int(listed) : 0;
    int feature = int(gl_Vertex.x);
    int index = int(gl_Vertex.y);
    adaptiveVertex(texelFetch(AdaptiveSampler, ADAPTIVE_HEADER_WORDS + patchNumber).x, feature, index);
    int vertex = surfaceVertex(patchNumber, feature, index);
#else
    int patchNumber = int(aFirstPatch) + gl_InstanceID * iInstanceStride + int(gl_Vertex.z);
    bool exists = patchNumber < iPatchCount;
    patchNumber = min(patchNumber, iPatchCount - 1);
    int feature = int(gl_Vertex.x);
    int index = int(gl_Vertex.y);
    int vertex = surfaceVertex(patchNumber, feature, index);
#endif
#ifdef LEVEL1_MESH
    ivec2 texel = texelOf(vertex, textureSize(VerticesSampler, 0).x);
    vec3 position = texelFetch(VerticesSampler, texel, 0).xyz;
    vec3 normal = texelFetch(NormalsSampler, texel, 0).xyz;
#else
    vec3 position = texelFetch(SurfaceSampler, (SURFACE_FLOATS / 3) * vertex).xyz;
    vec3 normal = texelFetch(SurfaceSampler, (SURFACE_FLOATS / 3) * vertex + 1).xyz;
#endif
#ifdef SIDE_NORMALS
    if (bSideNormals != 0) {
        int turn = int(texelFetch(SideTurnSampler, patchNumber).x);
        int side = surfaceVertexTurned(SideDrawSampler, iSideEdgeBase, iSideInsideBase, turn, patchNumber,
                                       feature, index);
        normal = texelFetch(SideSurfaceSampler, (SURFACE_FLOATS / 3) * side + 1).xyz;
    }
#endif
#ifdef CORNER_NORMALS
    if (feature < FEATURE_EDGE0)
        normal = cornerNormal(patchNumber, feature - FEATURE_CORNER0, position, normal);
#endif

    vec4 eye = gl_ModelViewMatrix * vec4(position, 1.0);
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * normal;
#ifdef LEVEL1_MESH
    vTexCoord = vec2(0.0);
#else
    vTexCoord = surfaceTexCoord(patchNumber, feature, index);
#endif
    // Outside every clip plane: the triangles of a dropped copy are removed
    // before rasterising.
    gl_Position = exists ? gl_ModelViewProjectionMatrix * vec4(position, 1.0) : vec4(2.0, 2.0, 2.0, 1.0);
}
