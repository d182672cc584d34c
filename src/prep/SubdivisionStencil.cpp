#include "prep/SubdivisionStencil.h"

#include "gpu/DataAsTexture.h"
#include "mesh/Model3D.h"
#include "prep/refine/StencilRows.h"

#include <algorithm>
#include <vector>

namespace {

// Uploads rows into a new RGBA float texture as wide as the power-of-two
// square that would hold them, but only as high as the rows need: rows is
// padded with zeros to whole texture rows and uploaded in place, without a
// staging copy.
DataAsTexture* uploadRows(RowTable& rows)
{
    const int side = powerOfTwoSide(rows.size(), true);
    if (side == 0)
        return nullptr;
    const size_t texels = texelCount(rows.size() + 3, true);
    const int height = int((texels + size_t(side) - 1) / size_t(side));
    rows.resize(size_t(side) * size_t(height) * 4, 0.0f);
    DataAsTexture* texture = new DataAsTexture();
    if (!texture->createFloat(GL_TEXTURE_2D, side, height, rows.data(), true)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

} // namespace

SubdivisionStencil::~SubdivisionStencil()
{
    delete normalStencil;
    delete vertexStencil;
}

SubdivisionStencil* buildSubdivisionStencil(const Model3D* model)
{
    if (!model)
        return nullptr;
    StencilRows rows;
    if (!buildStencilRows(model->indices, model->positions.size(), rows, &model->sharpness))
        return nullptr;
    return uploadSubdivisionStencil(rows);
}

SubdivisionStencil* uploadSubdivisionStencil(StencilRows& rows)
{
    SubdivisionStencil* stencil = new SubdivisionStencil();
    stencil->vertexStencil = uploadRows(rows.vertexRows);
    stencil->normalStencil = stencil->vertexStencil ? uploadRows(rows.normalRows) : nullptr;
    if (!stencil->normalStencil) {
        delete stencil;
        return nullptr;
    }
    stencil->vertexCount = rows.vertexCount;
    stencil->edgeVertexCount = rows.edgeVertexCount;
    stencil->vertexStride = rows.vertexStride;
    stencil->normalStride = rows.normalStride;
    stencil->edgeVertexStride = rows.edgeVertexStride;
    stencil->edgeNormalStride = rows.edgeNormalStride;
    return stencil;
}
