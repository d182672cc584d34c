// The preparation chain on arbitrary OBJ text: reader, stencil rows of the
// coarse mesh, one Loop step (topology inside) and the one-ring patches of
// the refined mesh.
#include "ObjInput.h"
#include "mesh/ModelLoader.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/refine/SeamSplit.h"
#include "prep/refine/StencilRows.h"
#include "prep/TriangleTopology.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

static void fail(const char* what)
{
    std::fprintf(stderr, "inconsistent preparation: %s\n", what);
    std::abort();
}

// Both row arrays hold the rows of the vertices plus those of the edge vertices, each kind with
// its own stride. With 4 vertices of stride 8 and 6 edge vertices of stride 4, vertexRows must
// hold 32 + 24 = 56 entries.
static void checkStencilRows(const StencilRows& rows, size_t vertexCount)
{
    if (rows.vertexCount != int(vertexCount) || rows.vertexStride % 4 != 0 || rows.normalStride % 4 != 0 ||
        rows.edgeVertexStride % 4 != 0 || rows.edgeNormalStride % 4 != 0)
        fail("stencil row shape");
    const size_t v = size_t(rows.vertexCount), e = size_t(rows.edgeVertexCount);
    if (rows.vertexRows.size() != v * size_t(rows.vertexStride) + e * size_t(rows.edgeVertexStride) ||
        rows.normalRows.size() != v * size_t(rows.normalStride) + e * size_t(rows.edgeNormalStride))
        fail("stencil row sizes");
}

static void checkPatches(const PatchList& patches, const Model3D& model)
{
    if (patches.size() * 3 != model.indices.size())
        fail("one patch per triangle");
    for (const PatchTriangle& p : patches) {
        // The count is checked first because it bounds the loop over controlPoints below.
        if (p.controlPointCount < 3 || p.controlPointCount > uint32_t(PatchTriangle::maxControlPoints))
            fail("control point count");
        for (uint32_t k = 0; k < p.controlPointCount; ++k) {
            if (p.controlPoints[k] >= model.positions.size())
                fail("control point beyond the vertices");
        }
    }
}

// The mesh opened along its UV seams keeps the faces, in order.
static void checkSeamSplit(const Model3D& model)
{
    for (UvInterpolation rule : {UvInterpolation::linear, UvInterpolation::corners, UvInterpolation::smooth}) {
        std::vector<uint32_t> source;
        const std::unique_ptr<Model3D> opened = SeamSplit::open(model, rule, &source);
        if (!opened)
            continue;
        if (opened->indices.size() != model.indices.size() || source.size() != opened->positions.size())
            fail("opened mesh shape");
        for (size_t c = 0; c < opened->indices.size(); ++c) {
            // source maps each opened vertex to the one it was copied from. If vertex 5 also got a
            // copy 9, source[9] is 5, and a corner that named 5 may now name either. The range
            // test comes first, as it guards the lookup.
            if (opened->indices[c] >= source.size() || source[opened->indices[c]] != model.indices[c])
                fail("opened corner not a copy of its vertex");
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = writeObjFiles(data, size);
    Model3D* model = ModelLoader::instance()->createModel(path);
    if (model == nullptr)
        return 0;
    // The seam and stencil checks need the coarse mesh, so they run before refineOnce changes the
    // model in place.
    checkSeamSplit(*model);
    StencilRows rows;
    if (buildStencilRows(model->indices, model->positions.size(), rows))
        checkStencilRows(rows, model->positions.size());
    if (refineOnce(model)) {
        // A Loop step turns each triangle into four, which gives 4 * 3 = 12 indices per coarse
        // triangle: 2 triangles become 24 indices.
        if (model->indices.size() % 12 != 0 && !model->indices.empty())
            fail("refined triangle count");
        PatchList patches;
        // The patches are checked against the refined model. A step that returns false is skipped,
        // not reported.
        if (TriangleTopology().buildPatches(model, patches))
            checkPatches(patches, *model);
    }
    delete model;
    return 0;
}
