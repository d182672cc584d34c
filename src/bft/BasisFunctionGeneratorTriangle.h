#pragma once
// Basis function tables of Loop subdivision for triangle meshes. For every
// configuration of the table (TableLayout.h) a symbolic working mesh whose
// control points start as unit weight vectors is subdivided L times; the
// weight vectors of the central triangle's grid points are the block's rows.
// The maximum valence is raised to at least 6, the row length is N + 6.
//
// computeTable and saveTable run on the CPU alone; createTableTexture also
// uploads, so it lives in the GL library (veltria_bft_gl) and needs a context.

#include "bft/BasisFunctionGenerator.h"
#include "bft/ConfigurationKind.h"

class BasisFunctionTable;

class BasisFunctionGeneratorTriangle : public BasisFunctionGenerator {
public:
    BasisFunctionGeneratorTriangle() { polyType = PolyTypeTriangle; }

    // Prints "Something went wrong during saving the BFTs!\n" when the file
    // cannot be written.
    bool saveTable(const std::string& fileName, int maxValence, int level) override;
    float* computeTable(int maxValence, int level, unsigned& count) override;
    // The limit table: the layout of computeTable with three rows in place of
    // each row, the weights of the pattern vertex's limit position and of its
    // two limit tangents (tangent 1 x tangent 2 faces like the patch). Null
    // (count 0) when a configuration cannot be refined.
    float* computeLimitTable(int maxValence, int level, unsigned& count);
    // maxValence + 6, without raising the valence to 6.
    int oneRingSize(int maxValence) const override { return maxValence + 6; }

    // The table as a square power-of-two RGBA float texture (2D target), or
    // null: when no square up to half the maximum texture size holds it, when
    // the row length is not a multiple of 4 (prints "The One-Ring-Size is not
    // dividable by 4! ..."), or when the upload fails.
    BasisFunctionTable* createTableTexture(int maxValence, int level);

    // The maximum valence a request for maxValence generates.
    static int generatedValence(int maxValence) { return maxValence < 6 ? 6 : maxValence; }

private:
    static bool computeBlock(ConfigurationKind kind, int parameter, int facesToBoundary,
                             int maxValence, int level, bool limit, float* block);
    static float* computeBlocks(int maxValence, int level, bool limit, unsigned& count);
};
