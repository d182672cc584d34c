// The generic pool over a table of its own: only the table's slots fill, in
// table order, and an entry whose slot lies outside the pool stops the load
// instead of writing past the slots. A compute entry builds its one shader
// with its own definitions, and a missing compute file stops the load.
#include "gpu/ComputeShader.h"
#include "gpu/ProgramPool.h"
#include "gpu/ShaderPackage.h"

#include "GLTestContext.h"
#include "ShaderFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgramPoolGLTest, FillsOnlyItsTableSlotsAndRefusesSlotsOutsideThePool)
{
    ASSERT_TRUE(requireGLContext());
    TemporaryDirectory files;
    ASSERT_FALSE(files.path().empty());
    files.write("a.vert", kPlainVertexSource);
    files.write("a.frag", kPlainFragmentSource);

    const ProgramPoolEntry inRange[] = {{2, "a.vert", "a.frag"}, {0, "a.vert", "a.frag"}};
    ProgramPool pool(inRange, 2, 3, files.path());
    bool loaded = false;
    EXPECT_EQ(capturedOutput([&] { loaded = pool.load(); }), "");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(pool.getSlotCount(), 3);
    EXPECT_EQ(pool.getFilledSlots(), (std::vector<int>{2, 0}));
    EXPECT_NE(pool.getPackage(0), nullptr);
    EXPECT_EQ(pool.getPackage(1), nullptr);
    EXPECT_NE(pool.getPackage(2), nullptr);
    EXPECT_EQ(pool.getPackage(3), nullptr);

    const struct {
        int slot;
        const char* message;
    } outside[] = {
        {3, "Program slot 3 lies outside the pool of 3 slots!\n"},
        {-1, "Program slot -1 lies outside the pool of 3 slots!\n"},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.slot);
        const ProgramPoolEntry table[] = {{1, "a.vert", "a.frag"}, {c.slot, "a.vert", "a.frag"}};
        ProgramPool refusing(table, 2, 3, files.path());
        loaded = true;
        EXPECT_EQ(capturedOutput([&] { loaded = refusing.load(); }), c.message);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(refusing.isLoaded());
        EXPECT_EQ(refusing.getFilledSlots(), (std::vector<int>{1}));
    }
}

TEST(ProgramPoolGLTest, ComputeEntriesBuildWithTheirDefinitions)
{
    ASSERT_TRUE(requireGLContext());
    if (!computeImagesSupported())
        GTEST_SKIP() << "no compute shaders with image stores";
    TemporaryDirectory files;
    ASSERT_FALSE(files.path().empty());
    // Compiles only where the entry defines SIZE.
    files.write("a.comp", "#version 430\nlayout(local_size_x = SIZE) in;\nvoid main() {}\n");
    const ProgramPoolEntry table[] = {computeEntry(1, "a.comp", "#define SIZE 4\n")};
    ProgramPool pool(table, 1, 2, files.path());
    bool loaded = false;
    EXPECT_EQ(capturedOutput([&] { loaded = pool.load(); }), "");
    ASSERT_TRUE(loaded);
    const ShaderPackage* package = pool.getPackage(1);
    ASSERT_NE(package, nullptr);
    EXPECT_NE(package->getProgram(), nullptr);
    EXPECT_NE(package->getComputeShader(), nullptr);
    EXPECT_EQ(package->getVertexShader(), nullptr);
    EXPECT_EQ(package->getFragmentShader(), nullptr);

    const ProgramPoolEntry missing[] = {computeEntry(0, "b.comp")};
    ProgramPool refusing(missing, 1, 2, files.path());
    loaded = true;
    EXPECT_EQ(capturedOutput([&] { loaded = refusing.load(); }),
              "Could not find ComputeShader " + files.path() + "/b.comp!\n");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(refusing.getPackage(0), nullptr);
}

}  // namespace
