#pragma once
// Layout of a triangle basis function table for maximum valence N and level L.
//
// The table is one float array: block b (one configuration), row r (one
// vertex of the L-times subdivided central triangle), column k (one control
// point in one-ring order) is element ((b * R) + r) * K + k, with
//   K = N + 6                 row length (control points of the largest patch)
//   m = 2^L, s = m + 1        segments and vertices per edge
//   R = s * (s + 1) / 2       rows per block
//   B = 2 + 3 (N - 2) + (N - 3)(N - 2) / 2   blocks.
// Row r = i * s + j - i (i + 1) / 2 is grid point (i, j), 0 <= i <= j <= m,
// with barycentrics (1 - j/m, (j - i)/m, i/m) on (c0, c1, c2).
//
// Blocks, in order:
//   0                                   CornerTriangle
//   1                                   DoubleBoundaryVertex
//   n - 1                               InteriorExtraordinary, n = 3 .. N
//   N + n - 3                           BoundaryEdgeC0, n = 3 .. N
//   2N + n - 5                          BoundaryEdgeC1, n = 3 .. N
//   3N - 4 + (l - 4)(l - 3)/2 + m' - 1  BoundaryVertexC0, l = 4 .. N, m' = 1 .. l - 3

#include "bft/ConfigurationKind.h"

class TableLayout {
public:
    static int segmentsPerEdge(int level) { return 1 << level; }
    static int verticesPerEdge(int level) { return segmentsPerEdge(level) + 1; }
    static int rowsPerBlock(int level);
    static int blockCount(int maxValence);
    // Row length of a triangle table: the largest patch has N + 6 control points.
    static int oneRingSize(int maxValence) { return maxValence + 6; }
    static unsigned floatCount(int maxValence, int level);
    static int rowIndex(int i, int j, int level);

    // Block of one configuration; parameter is n (or l for BoundaryVertexC0),
    // facesToBoundary is m' (BoundaryVertexC0 only). The caller keeps the
    // parameters in range.
    static int blockIndex(ConfigurationKind kind, int parameter, int facesToBoundary,
                          int maxValence);

    // Block a patch of a once-refined mesh reads, from its corner types
    // t0..t2 (CornerType values), valences k0..k2 and boundary offset m'
    // (PatchTriangle's cornerType, valence and boundaryOffset), or -1 when the table
    // holds no block for it: more than one irregular corner (a lone
    // triangle's middle child), or a valence above N. Every condition is an
    // exact match of the configuration, so that a shader can mirror it:
    //
    //   t = (Isolated, Boundary, BoundaryEdge), k1 = k2 = 4        -> 0
    //   t = (Boundary, Boundary, Interior), k = (4, 4, 6)           -> 1
    //   t = (Interior, Interior, Interior), k1 = k2 = 6, 3<=k0<=N   -> k0 - 1
    //   t = (BoundaryEdge, Boundary, Interior), k1 = 4, k2 = 6,
    //       k0 != 4, 3<=k0<=N                                        -> N + k0 - 3
    //   t = (BoundaryEdge, Boundary, Interior), k0 = 4, k2 = 6,
    //       3<=k1<=N                                                 -> 2N + k1 - 5
    //   t = (Boundary, Interior, Interior), k1 = k2 = 6, 4<=k0<=N,
    //       1<=m'<=k0-3                         -> 3N - 4 + (k0-4)(k0-3)/2 + m' - 1
    //   anything else                                               -> -1
    static int patchBlockIndex(const int cornerType[3], const int valence[3],
                               int boundaryOffset, int maxValence);
};
