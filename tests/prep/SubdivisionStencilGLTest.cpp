// The stencil textures hold the stencil rows texel for texel, zeros behind
// them up to the end of the last texture row; no texture row beyond it.

#include "GLTestContext.h"
#include "TextureReadBack.h"
#include "gpu/DataAsTexture.h"
#include "mesh/Model3D.h"
#include "prep/refine/StencilRows.h"
#include "prep/SubdivisionStencil.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Compares the whole texture, padding included, with exact float equality: the rows must arrive
// unrounded. A failed ASSERT leaves only this helper, so the calling test goes on.
void expectTexelsHoldRows(const DataAsTexture& texture, const RowTable& rows)
{
    ASSERT_EQ(texture.getWidth(), powerOfTwoSide(rows.size(), true));
    // Four floats to a texel, a partly filled last one counted whole: 10 floats take 3 texels.
    const size_t texels = (rows.size() + 3) / 4;
    const size_t width = size_t(texture.getWidth());
    ASSERT_EQ(size_t(texture.getHeight()), (texels + width - 1) / width);
    // Sized for the full texture; the height checked above guarantees that the rows fit into it.
    std::vector<float> expected(size_t(texture.getWidth()) * size_t(texture.getHeight()) * 4, 0.0f);
    std::copy(rows.begin(), rows.end(), expected.begin());
    EXPECT_EQ(readTexels(texture), expected);
    // Also catches a GL error still pending from building the texture, not just from the read
    // back.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(SubdivisionStencilGLTest, TexturesHoldTheRowsOfTheMesh)
{
    ASSERT_TRUE(requireGLContext());
    // The centre's valence of 9 needs ten weight and index pairs, 20 floats, so its row outgrows
    // the 16 of a regular mesh.
    const TestMesh mesh = TestMeshes::closedDisc(9);
    Model3D model;
    TestMeshes::fillModel(mesh, model);
    StencilRows rows;
    ASSERT_TRUE(buildStencilRows(mesh.indices, mesh.vertexCount(), rows));

    const std::unique_ptr<SubdivisionStencil> stencil(buildSubdivisionStencil(&model));
    ASSERT_TRUE(stencil);
    EXPECT_EQ(stencil->vertexCount, rows.vertexCount);
    EXPECT_EQ(stencil->edgeVertexCount, rows.edgeVertexCount);
    EXPECT_EQ(stencil->vertexStride, rows.vertexStride);
    EXPECT_EQ(stencil->normalStride, rows.normalStride);
    EXPECT_EQ(stencil->edgeVertexStride, rows.edgeVertexStride);
    EXPECT_EQ(stencil->edgeNormalStride, rows.edgeNormalStride);
    expectTexelsHoldRows(*stencil->vertexStencil, rows.vertexRows);
    expectTexelsHoldRows(*stencil->normalStencil, rows.normalRows);
}

TEST(SubdivisionStencilGLTest, NoStencilForAMissingOrRefusedModel)
{
    ASSERT_TRUE(requireGLContext());
    EXPECT_EQ(buildSubdivisionStencil(nullptr), nullptr);
    Model3D model;
    // Valence 19 is one above the largest that the rows accept.
    TestMeshes::fillModel(TestMeshes::closedDisc(19), model);
    testing::internal::CaptureStdout();
    EXPECT_EQ(buildSubdivisionStencil(&model), nullptr);
    // Ends the capture, so later output reaches the console again; the text itself is dropped.
    testing::internal::GetCapturedStdout();
}

} // namespace
