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
// level-1 vertices and edges), given that surface's draw records and bases;
// surfaceVertexTurned does so where that surface's patch has its corners
// turned against this one's (corner c here is corner (c + 3 - turn) mod 3
// there), the pattern vertex turned with them.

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

// The inside point of pattern row order index, turned: inside point (a, b)
// has the integer barycentric coordinates (m - a - b, a, b) on corners 0, 1,
// 2 (a along corner 1, b along corner 2; rows run along b, then a); in the
// turned patch its coordinate on corner c is the one here on corner c + turn.
int turnedInside(int index, int turn)
{
    int m = iSegments;
    int b = 1;
    while (index >= m - 1 - b) {
        index -= m - 1 - b;
        ++b;
    }
    int a = index + 1;
    ivec3 bary = ivec3(m - a - b, a, b);
    int a2 = bary[(1 + turn) % 3];
    int b2 = bary[(2 + turn) % 3];
    return (b2 - 1) * (m - 1) - (b2 - 1) * b2 / 2 + a2 - 1;
}

int surfaceVertexTurned(usamplerBuffer records, int edgeBase, int insideBase, int turn, int patchNumber,
                        int feature, int index)
{
    if (turn != 0) {
        if (feature == FEATURE_INSIDE)
            index = turnedInside(index, turn);
        else if (feature < FEATURE_EDGE0)
            feature = FEATURE_CORNER0 + (feature - FEATURE_CORNER0 + 3 - turn) % 3;
        else
            feature = FEATURE_EDGE0 + (feature - FEATURE_EDGE0 + 3 - turn) % 3;
    }
    return surfaceVertexOf(records, edgeBase, insideBase, patchNumber, feature, index);
}
