/*
 * Computes basis function tables for triangles as one flat float array, with a block for each mesh
 * configuration. computeTable() and computeLimitTable() both go to computeBlocks(), which
 * allocates the array and has computeBlock() fill each block by subdividing a small mesh.
 * saveTable() writes the plain table to a file and frees it.
 */
#include "bft/BasisFunctionGeneratorTriangle.h"

#include "bft/GeneratorMesh.h"
#include "bft/TableFile.h"
#include "bft/TableLayout.h"
#include "bft/TriangleConfiguration.h"
#include "prep/GpuLayout.h"

#include <cstdio>

bool BasisFunctionGeneratorTriangle::computeBlock(ConfigurationKind kind, int parameter,
                                                  int facesToBoundary, int maxValence, int level,
                                                  bool limit, float* block)
{
    const TriangleConfiguration configuration(kind, parameter, facesToBoundary);
    GeneratorMesh mesh(configuration, TableLayout::oneRingSize(maxValence),
                       TableLayout::verticesPerEdge(level), limit);
    for (int step = 0; step < level; ++step)
        if (!mesh.subdivide())
            return false;
    const int rows = limit ? mesh.extractLimitRows(block) : mesh.extractRows(block);
    // The limit mode is held to the same number, so extractLimitRows() must not count the
    // additional rows per vertex.
    return rows == TableLayout::rowsPerBlock(level);
}

// Blocks in table order: the two fixed configurations, then each kind for
// every valence up to N (and every m' for boundary vertices).
float* BasisFunctionGeneratorTriangle::computeTable(int maxValence, int level, unsigned& count)
{
    return computeBlocks(maxValence, level, false, count);
}

float* BasisFunctionGeneratorTriangle::computeLimitTable(int maxValence, int level, unsigned& count)
{
    return computeBlocks(maxValence, level, true, count);
}

float* BasisFunctionGeneratorTriangle::computeBlocks(int maxValence, int level, bool limit, unsigned& count)
{
    // Sizes, block indices and loops must all use this valence rather than maxValence, or blocks
    // would land at wrong offsets.
    const int big = generatedValence(maxValence);
    const unsigned rowsPerRow = limit ? unsigned(GpuLayout::limitRowsPerVertex) : 1u;
    count = rowsPerRow * TableLayout::floatCount(big, level);
    float* table = new float[count]();
    const unsigned blockSize =
        rowsPerRow * unsigned(TableLayout::oneRingSize(big) * TableLayout::rowsPerBlock(level));
    bool ok = true;
    auto block = [&](ConfigurationKind kind, int parameter, int faces) {
        const int b = TableLayout::blockIndex(kind, parameter, faces, big);
        // blockIndex() alone decides where a block goes. After the first failure the && skips the
        // remaining computations, though the loops run on.
        ok = ok && computeBlock(kind, parameter, faces, big, level, limit, table + b * blockSize);
    };
    block(CornerTriangle, 0, 0);
    block(DoubleBoundaryVertex, 0, 0);
    for (ConfigurationKind kind : {InteriorExtraordinary, BoundaryEdgeC0, BoundaryEdgeC1})
        for (int n = 3; n <= big; ++n)
            block(kind, n, 0);
    // For big = 6 the valences 4, 5 and 6 give 1, 2 and 3 values of m, so 6 blocks.
    for (int l = 4; l <= big; ++l)
        for (int m = 1; m <= l - 3; ++m)
            block(BoundaryVertexC0, l, m);
    if (!ok) {
        delete[] table;
        count = 0;
        return nullptr;
    }
    return table;
}

bool BasisFunctionGeneratorTriangle::saveTable(const std::string& fileName, int maxValence,
                                               int level)
{
    unsigned count = 0;
    float* table = computeTable(maxValence, level, count);
    const bool ok = table != nullptr
                    && writeTableFile(fileName, generatedValence(maxValence), polyType, level,
                                      table, count);
    delete[] table;
    if (!ok)
        std::printf("Something went wrong during saving the BFTs!\n");
    return ok;
}
