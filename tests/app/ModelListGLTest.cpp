// The model list on real files: catalogue entries keep their place whatever
// fails (the panel's list and --model count on it), mesh files join only
// whole, names and look-up, and the read options reach both models of an
// entry.
#include "app/ModelList.h"

#include "GLTestContext.h"
#include "TestFiles.h"
#include "mesh/Model3D.h"
#include "models/ModelBFT.h"
#include "models/ModelCoarse.h"
#include "models/ViewSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes small OBJ files to the test's temporary folder, lets a ModelList read them and checks
// what each entry then holds. An entry is asked for by index and kind, and a null pointer means
// there is nothing to show for that pair. Read options are given to the list at construction and
// so apply to whatever is added later. Load failures are reported on standard output, which is why
// the tests capture it around the calls expected to fail.
const int kSurface = ViewSettings::GeometryBFT;
const int kCoarse = ViewSettings::GeometryCoarse;

// Vertices 1 to 6 lie on +x, -x, +y, -y, +z and -z. The eight faces are wound outwards and form a
// closed surface, so each of its 8 * 3 / 2 = 12 edges has exactly two faces.
const char* const kOctahedron =
    "v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\n"
    "f 1 3 5\nf 3 2 5\nf 2 4 5\nf 4 1 5\nf 3 1 6\nf 2 3 6\nf 4 2 6\nf 1 4 6\n";

class ModelListGLTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(requireGLContext()); }

    // The prefix becomes part of the file name, so "octa.obj" is later listed and found as
    // "model_list_octa.obj". A failed write is only an EXPECT because gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = ::testing::TempDir() + "model_list_" + name;
        EXPECT_TRUE(testsupport::writeFile(path, text));
        return path;
    }
    // No test may create a file of this name, as the failure cases depend on its absence.
    std::string missing() const { return ::testing::TempDir() + "model_list_nowhere.obj"; }
};

TEST_F(ModelListGLTest, CatalogueEntriesKeepTheirPlaceWhenTheyFail)
{
    ModelList list;
    const std::string octa = file("octa.obj", kOctahedron);
    testing::internal::CaptureStdout();
    list.addCatalogueEntry(missing().c_str(), "Missing");
    // The capture ends before the good file is added, so out holds only the messages of the
    // missing one.
    const std::string out = testing::internal::GetCapturedStdout();
    list.addCatalogueEntry(octa.c_str(), "Octa");
    EXPECT_NE(out.find("File does not exist " + missing()), std::string::npos) << out;
    EXPECT_NE(out.find("Failed to load model for BFT " + missing() + "!\n"), std::string::npos) << out;
    // The two kinds are loaded separately, and each reports its own failure.
    EXPECT_NE(out.find("Failed to load model for Hybrid " + missing() + "!\n"), std::string::npos) << out;

    // Fatal, because the names are indexed directly below.
    ASSERT_EQ(list.size(), 2);
    ASSERT_EQ(list.names().size(), 2u);
    EXPECT_STREQ(list.names()[0], "Missing");
    EXPECT_STREQ(list.names()[1], "Octa");
    EXPECT_EQ(list.model(0, kSurface), nullptr);
    EXPECT_EQ(list.model(0, kCoarse), nullptr);
    EXPECT_NE(list.model(1, kSurface), nullptr);
    EXPECT_NE(list.model(1, kCoarse), nullptr);
    EXPECT_NE(list.model(1, kSurface), list.model(1, kCoarse));
    // Other kinds and indices out of range show nothing.
    for (const auto& query : {std::make_pair(1, 2), std::make_pair(1, -1), std::make_pair(2, kSurface),
                              std::make_pair(-1, kCoarse)})
        EXPECT_EQ(list.model(query.first, query.second), nullptr) << query.first << ", " << query.second;
    // Catalogue entries do not count as mesh files, whether they loaded or not.
    EXPECT_EQ(list.firstMeshFile(), -1);
}

// Three triangles on edge 1-2: the surface refuses the mesh, the coarse mesh
// reads the file itself and shows it, with the crease angle applied (edge
// 1-3 is folded by 135 degrees).
TEST_F(ModelListGLTest, CoarseMeshStandsInForARefusedSurface)
{
    // The first three faces share edge 1-2. The fourth meets the first at edge 1-3, the fold that
    // the crease angle of 10 degrees has to mark.
    const std::string fin = file("fin.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv -1 0.5 1\n"
                                            "f 1 2 3\nf 2 1 4\nf 1 2 5\nf 3 1 6\n");
    ModelReadOptions options;
    options.creaseAngle = 10.0f;
    ModelList list(options);
    testing::internal::CaptureStdout();
    list.addCatalogueEntry(fin.c_str(), "Fin");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.model(0, kSurface), nullptr);
    // The cast of a null pointer is null too, so the assertion below catches both a missing model
    // and one of another type.
    const ModelCoarse* coarse = dynamic_cast<const ModelCoarse*>(list.model(0, kCoarse));
    ASSERT_NE(coarse, nullptr) << out;
    EXPECT_NE(out.find("Failed to load model for BFT " + fin + "!\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Failed to load model for Hybrid"), std::string::npos) << out;
    EXPECT_FALSE(coarse->getMesh()->sharpness.empty()) << "read with the list's options";
}

TEST_F(ModelListGLTest, MeshFilesJoinOnlyWhenBothModelsLoad)
{
    ModelList list;
    const std::string octa = file("octa.obj", kOctahedron);
    list.addCatalogueEntry(octa.c_str(), "Octa");
    testing::internal::CaptureStdout();
    // Unlike a failed catalogue entry, a failed mesh file leaves no empty place behind: the size
    // stays 1.
    EXPECT_FALSE(list.addMeshFile(missing()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(missing() + " is left out of the model list.\n"), std::string::npos) << out;
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.firstMeshFile(), -1);

    ASSERT_TRUE(list.addMeshFile(octa));
    // The same path is accepted twice and makes two entries, giving 1 + 2 = 3 in all, with the
    // first mesh file at index 1.
    ASSERT_TRUE(list.addMeshFile(octa));
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.firstMeshFile(), 1);
    EXPECT_STREQ(list.names()[1], "model_list_octa.obj") << "shown by its file name";
    EXPECT_NE(list.model(2, kSurface), nullptr);
    EXPECT_NE(list.model(2, kCoarse), nullptr);
    // The first entry a name picks: display name, path or file name.
    EXPECT_EQ(list.find("Octa"), 0);
    EXPECT_EQ(list.find("model_list_octa.obj"), 0) << "the catalogue entry was read from the same file";
    EXPECT_EQ(list.find("nothing"), -1);
}

TEST_F(ModelListGLTest, ReadOptionsReachBothModelsOfAnEntry)
{
    const std::string octa = file("octa.obj", kOctahedron);
    // The octahedron's face normals meet at 70.5 degrees: 60 marks all 12 edges.
    struct Case {
        float creaseAngle;
        size_t edges;
    };
    // An edge is marked when its angle exceeds the crease angle: 70.5 is above 60 but below 80.
    // The negative angle marks nothing.
    for (const Case& c : {Case{-1.0f, 0}, Case{60.0f, 12}, Case{80.0f, 0}}) {
        SCOPED_TRACE(c.creaseAngle);
        ModelReadOptions options;
        options.creaseAngle = c.creaseAngle;
        ModelList list(options);
        list.addCatalogueEntry(octa.c_str(), "Octa");
        // Entry 0 comes from the catalogue and entry 1 from a mesh file, so the loop below checks
        // that both ways of adding pass the options on.
        ASSERT_TRUE(list.addMeshFile(octa));
        for (int i = 0; i < list.size(); ++i) {
            const ModelBFT* surface = dynamic_cast<const ModelBFT*>(list.model(i, kSurface));
            const ModelCoarse* coarse = dynamic_cast<const ModelCoarse*>(list.model(i, kCoarse));
            // Fatal, since both pointers are dereferenced next.
            ASSERT_TRUE(surface && coarse);
            EXPECT_EQ(surface->getMesh()->sharpness.edges.size(), c.edges) << i;
            EXPECT_EQ(coarse->getMesh()->sharpness.edges.size(), c.edges) << i;
        }
    }
}

}  // namespace
