#include "MeshTestFiles.h"

#include "mesh/CreaseAngle.h"
#include "mesh/ModelLoader.h"
#include "mesh/ModelObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Neighbouring faces of the octahedron meet at 70.5 degrees (between normals).
const char* const octahedron = "v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\n"
                               "f 1 3 5\nf 3 2 5\nf 2 4 5\nf 4 1 5\nf 3 1 6\nf 2 3 6\nf 4 2 6\nf 1 4 6\n";

// A unit cube of eight shared corners in six quads: twelve edges at 90
// degrees, six flat quad diagonals.
const char* const cube = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                         "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// A quad folded along its diagonal 1-3, once as a quad and once as two
// triangles; and two triangles sharing edge 1-2 at a right angle, one of
// them of no area.
const char* const foldedQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 1\nf 1 2 3 4\n";
const char* const foldedTriangles = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 1\nf 1 2 3\nf 1 3 4\n";
const char* const flatAgainstSliver = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nf 1 2 3\nf 2 1 4\n";

}  // namespace

class CreaseAngle : public MeshFileTest {
protected:
    std::vector<std::pair<unsigned, unsigned>> marked(const std::string& text, float degrees)
    {
        ModelObj mesh;
        EXPECT_TRUE(mesh.load(writeFile("mesh.obj", text)));
        const size_t count = markCreasesByAngle(mesh, degrees);
        EXPECT_EQ(count, mesh.sharpness.edges.size());
        std::vector<std::pair<unsigned, unsigned>> edges;
        for (const SharpEdge& e : mesh.sharpness.edges) {
            EXPECT_EQ(e.sharpness, SharpnessTags::infinite);
            edges.emplace_back(e.a, e.b);
        }
        return edges;
    }
};

TEST_F(CreaseAngle, EdgesSharperThanTheAngleAreMarked)
{
    struct Case {
        const char* name;
        const char* text;
        float degrees;
        size_t count;
    };
    const Case cases[] = {
        {"octahedron", octahedron, 60.0f, 12},   {"octahedron", octahedron, 80.0f, 0},
        {"cube", cube, 45.0f, 12},               {"cube", cube, 89.0f, 12},
        {"cube", cube, 91.0f, 0},                {"cube", cube, 0.0f, 12},  // flat diagonals stay smooth
        {"folded quad", foldedQuad, 10.0f, 0},    // the diagonal is no edge of the quad mesh
        {"folded triangles", foldedTriangles, 10.0f, 1},
        {"sliver", flatAgainstSliver, 10.0f, 0},  // no normal, no angle
    };
    for (const Case& c : cases)
        EXPECT_EQ(marked(c.text, c.degrees).size(), c.count) << c.name << " at " << c.degrees;
    // Marked edges come in vertex order, whatever the order of the edges found.
    const auto cubeEdges = marked(cube, 45.0f);
    EXPECT_TRUE(std::is_sorted(cubeEdges.begin(), cubeEdges.end()));
    EXPECT_EQ(marked(foldedTriangles, 10.0f), (std::vector<std::pair<unsigned, unsigned>>{{0, 2}}));
}

TEST_F(CreaseAngle, TheLoaderMarksOnlyMeshesWithoutTags)
{
    const std::string plain = writeFile("plain.obj", octahedron);
    const std::string tagged = writeFile("tagged.obj", std::string(octahedron) + "t crease 2/1/0 0 2 1.5\n");
    {
        std::unique_ptr<Model3D> mesh(ModelLoader::instance()->createModel(plain));
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->sharpness.empty()) << "no angle asked for";
    }
    ModelReadOptions options;
    options.creaseAngle = 60.0f;
    std::unique_ptr<Model3D> marked(ModelLoader::instance()->createModel(plain, options));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->sharpness.edges.size(), 12u);
    // The options belong to the call: a load without them marks nothing.
    std::unique_ptr<Model3D> unmarked(ModelLoader::instance()->createModel(plain));
    ASSERT_TRUE(unmarked);
    EXPECT_TRUE(unmarked->sharpness.empty());
    std::unique_ptr<Model3D> kept(ModelLoader::instance()->createModel(tagged, options));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->sharpness.edges.size(), 1u);
    EXPECT_EQ(kept->sharpness.edges[0].sharpness, 1.5f);
}
