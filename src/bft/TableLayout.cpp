/*
 * Turns sizes, grid points and patch configurations into positions in the basis function table, by
 * integer arithmetic with no stored state. The sizes multiply up: floatCount is row length times
 * rows per block times blocks. patchBlockIndex sorts a patch by corner types and valences, checks
 * the ranges that blockIndex leaves unchecked, and passes the match on to it.
 */
#include "bft/TableLayout.h"

#include "prep/CornerType.h"
#include "prep/GpuLayout.h"

int TableLayout::rowsPerBlock(int level)
{
    const int s = verticesPerEdge(level);
    return s * (s + 1) / 2;
}

int TableLayout::blockCount(int maxValence)
{
    // Three kinds have one block for each n from 3 to N, and BoundaryVertexC0 has l - 3 blocks for
    // each l from 4 to N. For N = 6 that is 2 + 12 + 6 = 20.
    const int n = maxValence;
    return 2 + 3 * (n - 2) + (n - 3) * (n - 2) / 2;
}

unsigned TableLayout::floatCount(int maxValence, int level)
{
    return unsigned(oneRingSize(maxValence)) * unsigned(rowsPerBlock(level))
           * unsigned(blockCount(maxValence));
}

int TableLayout::rowIndex(int i, int j, int level)
{
    return GpuLayout::gridRow(i, j, verticesPerEdge(level) - 1);
}

int TableLayout::blockIndex(ConfigurationKind kind, int parameter, int facesToBoundary,
                            int maxValence)
{
    const int n = parameter;
    const int big = maxValence;
    switch (kind) {
    case CornerTriangle: return 0;
    case DoubleBoundaryVertex: return 1;
    case InteriorExtraordinary: return n - 1;
    case BoundaryEdgeC0: return big + n - 3;
    case BoundaryEdgeC1: return 2 * big + n - 5;
    // Smaller valences take up (n - 4)(n - 3) / 2 blocks of this kind first: N = 6, n = 5,
    // facesToBoundary = 2 gives 14 + 1 + 2 - 1 = 16.
    case BoundaryVertexC0: return 3 * big - 4 + (n - 4) * (n - 3) / 2 + facesToBoundary - 1;
    }
    return -1;
}

static bool typesAre(const int t[3], int a, int b, int c)
{
    return t[0] == a && t[1] == b && t[2] == c;
}

static bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

int TableLayout::patchBlockIndex(const int t[3], const int k[3], int boundaryOffset,
                                 int maxValence)
{
    const int big = maxValence;
    if (typesAre(t, CornerIsolated, CornerBoundary, CornerBoundaryEdge) && k[1] == 4 && k[2] == 4)
        return blockIndex(CornerTriangle, 0, 0, big);
    if (typesAre(t, CornerBoundary, CornerBoundary, CornerInterior) && k[0] == 4 && k[1] == 4
        && k[2] == 6)
        return blockIndex(DoubleBoundaryVertex, 0, 0, big);
    if (typesAre(t, CornerInterior, CornerInterior, CornerInterior) && k[1] == 6 && k[2] == 6
        && inRange(k[0], 3, big))
        return blockIndex(InteriorExtraordinary, k[0], 0, big);
    if (typesAre(t, CornerBoundaryEdge, CornerBoundary, CornerInterior) && k[2] == 6) {
        // Valences 4 and 4 would fit either edge kind; excluding k0 == 4 here leaves them to
        // BoundaryEdgeC1, block 11 for N = 6.
        if (k[0] != 4 && k[1] == 4 && inRange(k[0], 3, big))
            return blockIndex(BoundaryEdgeC0, k[0], 0, big);
        if (k[0] == 4 && inRange(k[1], 3, big))
            return blockIndex(BoundaryEdgeC1, k[1], 0, big);
        return -1;
    }
    if (typesAre(t, CornerBoundary, CornerInterior, CornerInterior) && k[1] == 6 && k[2] == 6
        && inRange(k[0], 4, big) && inRange(boundaryOffset, 1, k[0] - 3))
        return blockIndex(BoundaryVertexC0, k[0], boundaryOffset, big);
    return -1;
}
