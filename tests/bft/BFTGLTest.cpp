/*
 * Follows basis function tables from the generator through their text files into
 * BasisFunctionTable, BFTPool and GL textures. Most of the tests write small tables to the
 * temporary directory, load them back and compare sizes, header values or floats with what the
 * generator computes. The last one uses the program's shared pool and its content files instead.
 * Each test first requires a GL context, since textures and buffers are created or GL errors
 * queried. Expected console messages are compared word for word, with the capture started just
 * before the call that prints.
 */
#include "GLTestContext.h"
#include "TextureReadBack.h"
#include "bft/BFTPool.h"
#include "bft/BasisFunctionGeneratorTriangle.h"
#include "bft/BasisFunctionTable.h"
#include "bft/TableFile.h"
#include "bft/TrianglePattern.h"
#include "gpu/BufferObject.h"
#include "gpu/DataAsTexture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The result ends in an underscore so that a level and ".txt" can be appended, as in
// veltria_bftgl_swapped_2.txt. A different name per test keeps their files apart.
std::string tempPrefix(const std::string& name)
{
    return testing::TempDir() + "veltria_bftgl_" + name + "_";
}

// Ends a capture begun with CaptureStdout, so each call needs one such start before it. Buffered
// stdio text is flushed first so that it is part of the result.
std::string captured()
{
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Writes the tables of levels 0 .. 4 (N = 6) as prefix<level>.txt; the file
// of level 2 gets the level-3 table when swapped is set.
void writeTables(const std::string& prefix, bool swapped)
{
    BasisFunctionGeneratorTriangle generator;
    for (int level = 0; level <= 4; ++level) {
        // With swapped set, the file named for level 2 carries a level-3 header and level-3 rows;
        // the other four match their names.
        const int stored = swapped && level == 2 ? 3 : level;
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(generator.saveTable(prefix + std::to_string(level) + ".txt", 6, stored));
    }
}

} // namespace

// A table read from its file keeps the file's values, padded to whole texels
// of its near-square size, for the one upload the surface programs read; it
// makes no texture of its own.
TEST(BasisFunctionTableGLTest, ReadTableKeepsTheFileValues)
{
    ASSERT_TRUE(requireGLContext());
    BasisFunctionGeneratorTriangle generator;
    struct Case {
        int level, width, height;
    };
    // Level 0 has 720 floats, or 180 texels, stored as 14 x 13 = 182 texels with 8 floats of
    // padding. Level 1 has 1440 floats, or 360 texels, stored as 19 x 19 = 361 with 4 floats of
    // padding.
    for (const Case& c : {Case{0, 14, 13}, Case{1, 19, 19}}) {
        const std::string path = tempPrefix("read") + std::to_string(c.level) + ".txt";
        ASSERT_TRUE(generator.saveTable(path, 6, c.level));
        BasisFunctionTable* table = readTableFile(path);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(table->texture, nullptr);
        EXPECT_EQ(table->values.size(), size_t(c.width) * size_t(c.height) * 4);
        EXPECT_EQ(table->subdivisionLevel, c.level);
        EXPECT_EQ(table->maxValence, 6);
        EXPECT_EQ(table->oneRingSize, 12);
        TableFileContents contents;
        ASSERT_TRUE(readTableFileContents(path, contents));
        // The range runs to capacity, so the padding is compared along with the table's own
        // floats.
        EXPECT_EQ(table->values, std::vector<float>(contents.values, contents.values + contents.capacity));
        unsigned count = 0;
        float* computed = generator.computeTable(6, c.level, count);
        ASSERT_NE(computed, nullptr);
        ASSERT_LE(size_t(count), table->values.size());
        // The generator's array has no padding, so only the first count floats are compared. They
        // must be exactly equal, which means writing them as text and reading them back loses
        // nothing.
        EXPECT_EQ(std::vector<float>(table->values.begin(), table->values.begin() + count),
                  std::vector<float>(computed, computed + count));
        // Both the computed array and the table belong to the caller.
        delete[] computed;
        delete table;
    }
}

TEST(BasisFunctionTableGLTest, GeneratedTextureIsAPowerOfTwoSquare)
{
    ASSERT_TRUE(requireGLContext());
    BasisFunctionGeneratorTriangle generator;
    BasisFunctionTable* table = generator.createTableTexture(6, 2);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->texture->getTarget(), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(table->texture->getWidth(), 32); // 900 texels
    EXPECT_EQ(table->texture->getHeight(), 32);
    EXPECT_EQ(table->oneRingSize, 12);
    unsigned count = 0;
    float* values = generator.computeTable(6, 2, count);
    // A 16 x 16 texture holds only 256 texels, so 900 need 32 x 32 = 1024. The 124 texels left
    // over must read back as zero.
    std::vector<float> expected(32 * 32 * 4, 0.0f);
    std::copy_n(values, count, expected.begin());
    delete[] values;
    EXPECT_EQ(readTexels(*table->texture), expected);
    delete table;

    testing::internal::CaptureStdout();
    // Valence 7 gives rows of 13 floats, which do not fill whole RGBA texels; valence 6 gives 12,
    // exactly three texels. The refusal is a null result plus the message.
    EXPECT_EQ(generator.createTableTexture(7, 0), nullptr);
    EXPECT_EQ(captured(), "The One-Ring-Size is not dividable by 4! Creating a texture out of it will "
                          "cause immense trouble in a shader!\nCurrent Valence is 7!\n");
}

TEST(BFTPoolGLTest, PositionWinsOverTheHeaderLevel)
{
    ASSERT_TRUE(requireGLContext());
    const std::string prefix = tempPrefix("swapped");
    writeTables(prefix, true);
    BFTPool pool(prefix);
    ASSERT_TRUE(pool.load());
    ASSERT_NE(pool.getTable(2), nullptr);
    // The pool files a table under the level in its file name, so slot 2 returns the level-3 table
    // and its header level is left as read.
    EXPECT_EQ(pool.getTable(2)->subdivisionLevel, 3);
    EXPECT_EQ(pool.getTable(4)->subdivisionLevel, 4);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pool.getTable(5), nullptr);
    EXPECT_EQ(captured(), "The BFT-Value (for triangles) required has not been read in!\n"
                          "Please increase the BFT-Textures to read in!\n");
    // Patterns reach level 6 although tables end at level 4.
    for (int level = 0; level <= 6; ++level) {
        const TrianglePattern* pattern = pool.getTrianglePattern(level);
        ASSERT_NE(pattern, nullptr);
        // Vertices along one side of the triangle. Level 2 gives s = 5, so 15 vertices and 4 + 20
        // + 9 = 33 indices; level 0 gives s = 2, with 3 of each.
        const int s = (1 << level) + 1;
        EXPECT_EQ(pattern->vertexCount, s * (s + 1) / 2);
        EXPECT_EQ(pattern->vertexBuffer->getCount(), s * (s + 1) / 2);
        EXPECT_EQ(pattern->indexBuffer->getCount(), (s - 1) + s * (s - 1) + 3 * (s - 2));
        EXPECT_EQ(pattern->indexBuffer->getType(), GLenum(GL_UNSIGNED_INT));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(BFTPoolGLTest, MissingTableStopsLoading)
{
    ASSERT_TRUE(requireGLContext());
    const std::string prefix = tempPrefix("missing");
    writeTables(prefix, false);
    // Only level 2 is taken away; levels 3 and 4 stay on disk, so the failure comes from the gap
    // alone.
    std::remove((prefix + "2.txt").c_str());
    BFTPool pool(prefix);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pool.load());
    EXPECT_EQ(captured(), "One Of the BFT-Triangle Files could not be loaded correctly!\n");
    EXPECT_FALSE(pool.isLoaded());
    // A failed load keeps the tables read before the gap, and no patterns are available. A
    // non-null table is therefore no sign of a complete pool; isLoaded() is.
    EXPECT_NE(pool.getTable(1), nullptr);
    EXPECT_EQ(pool.getTable(2), nullptr);
    EXPECT_EQ(pool.getTrianglePattern(0), nullptr);
}

// The program's own pool reads the generated files from content/.
TEST(BFTPoolGLTest, InstanceLoadsTheGeneratedTables)
{
    ASSERT_TRUE(requireGLContext());
    // The pool is shared by the whole process, so it is not deleted here, and the second call at
    // the end must return the same pointer.
    BFTPool* pool = BFTPool::instance();
    ASSERT_NE(pool, nullptr);
    for (int level = 0; level <= 4; ++level) {
        ASSERT_NE(pool->getTable(level), nullptr);
        EXPECT_EQ(pool->getTable(level)->subdivisionLevel, level);
        EXPECT_EQ(pool->getTable(level)->maxValence, 18);
        EXPECT_EQ(pool->getTable(level)->oneRingSize, 24);
    }
    EXPECT_EQ(BFTPool::instance(), pool);
}
