#version 150 compatibility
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
// iFirstPatch + i * iCopies + k.
//
// Inputs:
//   DrawSampler     DRAW_RECORD_TEXELS per patch: (c0, c1, c2, 0), (edge
//                   numbers 0-2, 0)
//   SurfaceSampler  SURFACE_FLOATS / 3 texels per surface vertex: position, normal
//   iFirstPatch, iCopies  the patches of the draw, as above
//   iSegments       segments per pattern edge, m = 2^level
//   iEdgeBase       first surface vertex inside an edge (the level-1 vertex count)
//   iInsideBase     first surface vertex inside a patch
// Surface vertices: level-1 vertex v is vertex v; point k of edge n, counted
// from its lower-numbered end, is iEdgeBase + n (m - 1) + k; point k inside
// patch p is iInsideBase + p (m - 1)(m - 2) / 2 + k.
// Outputs: vEyePosition, vEyeNormal for general_lighting.frag.

uniform usamplerBuffer DrawSampler;
uniform samplerBuffer SurfaceSampler;
uniform int iFirstPatch;
uniform int iCopies;
uniform int iSegments;
uniform int iEdgeBase;
uniform int iInsideBase;

out vec3 vEyePosition;
out vec3 vEyeNormal;

int surfaceVertex(int patchNumber, int feature, int index)
{
    int m = iSegments;
    // Most pattern vertices lie inside their patch and need no record.
    if (feature == FEATURE_INSIDE)
        return iInsideBase + patchNumber * ((m - 1) * (m - 2) / 2) + index;
    uvec4 corners = texelFetch(DrawSampler, DRAW_RECORD_TEXELS * patchNumber);
    if (feature < FEATURE_EDGE0)
        return int(corners[feature - FEATURE_CORNER0]);
    int edge = feature - FEATURE_EDGE0;
    uint start = corners[edge];
    uint end = corners[edge == 2 ? 0 : edge + 1];
    int number = int(texelFetch(DrawSampler, DRAW_RECORD_TEXELS * patchNumber + 1)[edge]);
    return iEdgeBase + number * (m - 1) + (start < end ? index : m - 2 - index);
}

void main()
{
    int patchNumber = iFirstPatch + gl_InstanceID * iCopies + int(gl_Vertex.z);
    int vertex = surfaceVertex(patchNumber, int(gl_Vertex.x), int(gl_Vertex.y));
    vec3 position = texelFetch(SurfaceSampler, (SURFACE_FLOATS / 3) * vertex).xyz;
    vec3 normal = texelFetch(SurfaceSampler, (SURFACE_FLOATS / 3) * vertex + 1).xyz;

    vec4 eye = gl_ModelViewMatrix * vec4(position, 1.0);
    vEyePosition = eye.xyz / eye.w;
    vEyeNormal = gl_NormalMatrix * normal;
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 1.0);
}
