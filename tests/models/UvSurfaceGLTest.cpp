// Texture coordinates as the surface programs emit them and veltria-export
// writes them (captured, welded and numbered by SurfaceMesh) against
// OpenSubdiv's face-varying refinement to level L + 1 (and its limit), within
// 1e-6 of the texture extent: every rule, levels 0 to 4, with and without the
// limit, on meshes with seams (the fixtures and known differences of
// UvReferenceTest). And texture coordinates leave positions and normals as
// they are, bit for bit.

#include "GLTestContext.h"
#include "SurfaceMesh.h"
#include "bft/BFTPool.h"
#include "bft/TrianglePatternGeometry.h"
#include "mesh/Model3D.h"
#include "models/ModelBFT.h"
#include "models/surface/SurfaceCapture.h"
#include "prep/UvFixtures.h"
#include "prep/UvReference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using UvReference::Corner;

// The OBJ text written to a temporary file, removed again with the object.
class ObjFile {
public:
    explicit ObjFile(const std::string& text)
    {
        char name[] = "/tmp/veltria-uv-gl-XXXXXX.obj";
        const int fd = mkstemps(name, 4);
        if (fd >= 0)
            close(fd);
        path = name;
        std::ofstream(path) << text;
    }
    ~ObjFile() { std::remove(path.c_str()); }
    std::string path;
};

// The surface drawn: the mesh's tags followed, SuSh off, texture coordinates
// under the rule.
SurfaceSettings surfaceOf(UvInterpolation rule, bool limit)
{
    SurfaceSettings settings;
    settings.uvInterpolation = rule;
    settings.limit = limit;
    return settings;
}

std::unique_ptr<ModelBFT> loadModel(const std::string& path, ModelBFT::SurfaceRoute route)
{
    ModelBFT::Options options;
    options.route = route;
    std::unique_ptr<ModelBFT> model(new ModelBFT(options));
    if (!model->load(path.c_str()))
        return nullptr;
    model->updateControlPoints(surfaceOf(UvInterpolation::linear, false), false);
    return model;
}

// The corners of the surface of the settings as the export writes it, in
// the file's coordinates.
std::vector<Corner> exportedCorners(ModelBFT& model, const SurfaceSettings& settings, SurfaceCapture& capture,
                                    int level)
{
    std::vector<Vec3> positions, normals;
    std::vector<float> texCoords;
    EXPECT_TRUE(capture.capture(model, settings, level, positions, normals, &texCoords));
    const TrianglePatternGeometry pattern(level);
    SurfaceMesh surface;
    surface.build(positions, normals, size_t(pattern.vertexCount()), pattern.indices, &texCoords);
    EXPECT_EQ(surface.cornerTexCoords.size(), surface.triangles.size());
    std::vector<Corner> corners;
    for (size_t c = 0; c < surface.triangles.size() && c < surface.cornerTexCoords.size(); ++c) {
        const float* uv = &surface.texCoords[2 * surface.cornerTexCoords[c]];
        corners.push_back({surface.positions[surface.triangles[c]] + model.getMesh()->origin, uv[0], uv[1]});
    }
    return corners;
}

struct Fixture {
    const char* name;
    std::string obj;
    const UvReference::KnownDifference* differs = nullptr;
};

std::vector<Fixture> fixtures()
{
    return {{"atlas cube", UvFixtures::atlasCubeObj()},
            {"wrapped sphere", UvFixtures::wrappedSphereObj(3, 5)},
            {"semi-sharp creases on a seam", UvFixtures::creasedSeamObj(1.5f), &UvReference::semiSharpLimit},
            {"sharp creases on a seam", UvFixtures::creasedSeamObj(SharpnessTags::infinite)},
            {"fans sharing a value", UvFixtures::sharedValueFansObj()},
            {"nine triangles at a chart's tip", UvFixtures::wideChartTipObj(), nullptr},
            {"scan-like sphere", UvFixtures::scannedSphereObj(5, 8, 7)}};
}

}  // namespace

class UvSurfaceGLTest : public ::testing::TestWithParam<ModelBFT::SurfaceRoute> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        ASSERT_NE(BFTPool::instance(), nullptr);
        ASSERT_TRUE(capture.init(GetParam()));
    }
    SurfaceCapture capture;
};

TEST_P(UvSurfaceGLTest, ExportedTexCoordsAgreeWithOpenSubdivFaceVarying)
{
    const UvInterpolation rules[] = {UvInterpolation::linear, UvInterpolation::corners, UvInterpolation::smooth};
    for (const Fixture& fixture : fixtures()) {
        const ObjFile file(fixture.obj);
        Model3D mesh;
        ASSERT_TRUE(UvFixtures::loadObj(fixture.obj, mesh));
        for (UvInterpolation rule : rules) {
            std::unique_ptr<ModelBFT> model = loadModel(file.path, GetParam());
            ASSERT_TRUE(model) << fixture.name;
            for (bool limit : {false, true}) {
                for (int level = 0; level <= 4; ++level) {
                    SCOPED_TRACE(std::string(fixture.name) + ", " + uvInterpolationName(rule) + ", level " +
                                 std::to_string(level) + (limit ? ", limit" : ""));
                    std::unique_ptr<OpenSubdiv::Far::TopologyRefiner> refiner;
                    const std::vector<Corner> theirs =
                        UvReference::theirCorners(mesh, rule, level + 1, limit, refiner);
                    const std::vector<Corner> ours = exportedCorners(*model, surfaceOf(rule, limit), capture, level);
                    ASSERT_EQ(ours.size(), theirs.size());
                    size_t unpaired = 0;
                    const float worst = UvReference::worstDifference(ours, theirs, unpaired);
                    if (UvReference::reportKnown(fixture.differs, rule, level + 1, limit, worst, unpaired))
                        continue;
                    // The maps span the unit square; the GPU's float sums
                    // part from OpenSubdiv's by a few float steps.
                    EXPECT_LE(worst, 1e-6f);
                    EXPECT_EQ(unpaired, 0u);
                }
            }
        }
    }
}

// The same mesh with and without "vt": what the programs emit for positions
// and normals is the same, bit for bit, under every rule.
TEST_P(UvSurfaceGLTest, TexCoordsLeavePositionsAndNormalsAlone)
{
    std::string plainText = UvFixtures::atlasCubeObj();
    for (size_t at = plainText.find('/'); at != std::string::npos; at = plainText.find('/'))
        plainText.erase(at, plainText.find_first_of(" \n", at) - at);
    const ObjFile textured(UvFixtures::atlasCubeObj()), plain(plainText);
    std::unique_ptr<ModelBFT> reference = loadModel(plain.path, GetParam());
    ASSERT_TRUE(reference);
    ASSERT_TRUE(reference->getMesh()->texCoordIndices.empty());
    for (UvInterpolation rule : {UvInterpolation::linear, UvInterpolation::corners, UvInterpolation::smooth}) {
        std::unique_ptr<ModelBFT> model = loadModel(textured.path, GetParam());
        ASSERT_TRUE(model);
        for (bool limit : {false, true}) {
            for (int level : {0, 2}) {
                std::vector<Vec3> positions[2], normals[2];
                ASSERT_TRUE(capture.capture(*model, surfaceOf(rule, limit), level, positions[0], normals[0]));
                ASSERT_TRUE(capture.capture(*reference, surfaceOf(UvInterpolation::linear, limit), level,
                                            positions[1], normals[1]));
                EXPECT_EQ(positions[0], positions[1]) << uvInterpolationName(rule) << " level " << level;
                EXPECT_EQ(normals[0], normals[1]) << uvInterpolationName(rule) << " level " << level;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, UvSurfaceGLTest, ::testing::Values(ModelBFT::routeEvaluated, ModelBFT::routeInstanced),
                         [](const ::testing::TestParamInfo<ModelBFT::SurfaceRoute>& info) {
                             return std::string(info.param == ModelBFT::routeEvaluated ? "Evaluated" : "Instanced");
                         });
