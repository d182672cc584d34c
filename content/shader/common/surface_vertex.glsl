// The surface vertex a pattern vertex of a patch fetches.
//
// Its inputs:
//   DrawSampler  DRAW_RECORD_TEXELS RGB32UI texels per patch: (c0, c1, c2), (edge numbers 0-2)
//   iSegments    segments per pattern edge, m = 2^level
//   iEdgeBase    first surface vertex inside an edge (the level-1 vertex count)
//   iInsideBase  first surface vertex inside a patch
// Surface vertices: level-1 vertex v is vertex v; point k of edge n, counted
// from its lower-numbered end, is iEdgeBase + n (m - 1) + k; point k inside
// patch p is iInsideBase + p (m - 1)(m - 2) / 2 + k. A pattern vertex is
// (feature, index): corner c is FEATURE_CORNER0 + c, edge e (from corner e to
// corner e + 1 mod 3, index counted from its start) FEATURE_EDGE0 + e,
// FEATURE_INSIDE inside (index in pattern row order).
//
// surfaceVertexOf numbers the vertex the same way in another surface of the
// same patches (the mesh opened along its sharp edges: same patches, its own
// level-1 vertices and edges), given that surface's draw records and bases.

uniform usamplerBuffer DrawSampler;
uniform int iSegments;
uniform int iEdgeBase;
uniform int iInsideBase;

int surfaceVertexOf(usamplerBuffer records, int edgeBase, int insideBase, int patchNumber, int feature, int index)
{
    int m = iSegments;
    // Most pattern vertices lie inside their patch and need no record.
    if (feature == FEATURE_INSIDE)
        return insideBase + patchNumber * ((m - 1) * (m - 2) / 2) + index;
    uvec4 corners = texelFetch(records, DRAW_RECORD_TEXELS * patchNumber);
    if (feature < FEATURE_EDGE0)
        return int(corners[feature - FEATURE_CORNER0]);
    int edge = feature - FEATURE_EDGE0;
    uint start = corners[edge];
    uint end = corners[edge == 2 ? 0 : edge + 1];
    int number = int(texelFetch(records, DRAW_RECORD_TEXELS * patchNumber + 1)[edge]);
    return edgeBase + number * (m - 1) + (start < end ? index : m - 2 - index);
}

int surfaceVertex(int patchNumber, int feature, int index)
{
    return surfaceVertexOf(DrawSampler, iEdgeBase, iInsideBase, patchNumber, feature, index);
}
