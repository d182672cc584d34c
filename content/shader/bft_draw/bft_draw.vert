#version 150 compatibility
#pragma include "common/surface_vertex.glsl"
// The subdivision surface drawn from its evaluated vertices: copies of the
// tessellation pattern, one per patch, each pattern vertex fetching the
// position and normal that the evaluation stored for it. No sums here: every
// vertex was evaluated once, before drawing.
//
// gl_Vertex = (feature, index along it, copy) of the pattern vertex: corner c
// is FEATURE_CORNER0 + c, edge e (from corner e to corner e + 1 mod 3, index
// counted from its start) FEATURE_EDGE0 + e, FEATURE_INSIDE inside (index in
// pattern row order). An
// instance draws iCopies patches: copy k of instance i is patch
// iFirstPatch + i * iCopies + k. With bCulled set, that number k is a place
// in the list of patches kept (VisibleSampler, bft_cull.comp), and places
// past the list's end (the last instance of a batch) are dropped.
//
// Inputs:
//   SurfaceSampler  SURFACE_FLOATS / 3 texels per surface vertex: position, normal
//   iFirstPatch, iCopies  the patches of the draw, as above
//   DrawSampler, iSegments, iEdgeBase, iInsideBase  common/surface_vertex.glsl
//   bCulled, VisibleSampler  whether the draw takes the patches kept, and
//                   their list (CULL_HEADER_WORDS words, then the patches)
// Surface vertices: common/surface_vertex.glsl.
// Outputs: vEyePosition, vEyeNormal for general_lighting.frag.

uniform samplerBuffer SurfaceSampler;
uniform int iFirstPatch;
uniform int iCopies;
uniform int bCulled;
uniform usamplerBuffer VisibleSampler;

out vec3 vEyePosition;
out vec3 vEyeNormal;

void main()
{
    int patchNumber = iFirstPatch + gl_InstanceID * iCopies + int(gl_Vertex.z);
    if (bCulled != 0) {
        if (patchNumber >= int(texelFetch(VisibleSampler, CULL_COUNT_WORD).x)) {
            // Outside every clip plane: the triangles are dropped before rasterising.
            gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
            vEyePosition = vec3(0.0);
            vEyeNormal = vec3(0.0, 0.0, 1.0);
            return;
        }
        patchNumber = int(texelFetch(VisibleSampler, CULL_HEADER_WORDS + patchNumber).x);
    }
    int vertex = surfaceVertex(patchNumber, int(gl_Vertex.x), int(gl_Vertex.y));
    vec3 position = texelFetch(SurfaceSampler, (SURFACE_FLOATS / 3) * vertex).xyz;
    vec3 normal = texelFetch(SurfaceSampler, (SURFACE_FLOATS / 3) * vertex + 1).xyz;

    vec4 eye = gl_ModelViewMatrix * vec4(position, 1.0);
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * normal;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 1.0);
}
