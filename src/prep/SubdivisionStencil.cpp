#include "prep/SubdivisionStencil.h"

#include "gpu/DataAsTexture.h"
#include "mesh/Model3D.h"
#include "prep/StencilRows.h"

#include <algorithm>
#include <vector>

namespace {

// Uploads rows into a new square RGBA float texture, zeros behind the last row.
DataAsTexture* uploadRows(const std::vector<float>& rows)
{
    const int side = powerOfTwoSide(rows.size(), true);
    if (side == 0)
        return nullptr;
    std::vector<float> texels(size_t(side) * size_t(side) * 4, 0.0f);
    std::copy(rows.begin(), rows.end(), texels.begin());
    DataAsTexture* texture = new DataAsTexture();
    if (!texture->createFloat(GL_TEXTURE_2D, side, side, texels.data(), true)) {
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
    SubdivisionStencil* stencil = new SubdivisionStencil();
    stencil->vertexStencil = uploadRows(rows.vertexRows);
    stencil->normalStencil = stencil->vertexStencil ? uploadRows(rows.normalRows) : nullptr;
    if (!stencil->normalStencil) {
        delete stencil;
        return nullptr;
    }
    stencil->edgeVertexCount = rows.edgeVertexCount;
    stencil->vertexStride = rows.vertexStride;
    stencil->normalStride = rows.normalStride;
    return stencil;
}
