// The models' program catalogue over a tree of small shader files in a temporary
// working directory: table order, untouched slots, missing files, compile and
// link failures, reloading, and the compute entries of the GPU step.
#include "models/ShaderPool.h"

#include "gpu/ComputeShader.h"
#include "gpu/FragmentShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "gpu/VertexShader.h"

#include "GLTestContext.h"
#include "ShaderFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Slot numbers in the order load() fills them, which is not ascending. Tests index into this list
// to work out how far a failed load got, so a change in the pool's table order must be repeated
// here.
const std::vector<int> kRenderOrder = {18, 7, 8, 9, 11, 12, 13, 0, 1, 14, 15, 16, 17, 33, 34};
// The compute entries come last and are filled where compute shaders store to images.
const std::vector<int> kComputeSlots = {35, 36, 37, 38, 39};

// The order expected from getFilledSlots() on this driver: the 15 render slots, then the five
// compute slots when image stores are supported. The tests compare against this result rather than
// a fixed count, so they hold on both kinds of driver.
std::vector<int> tableOrder()
{
    std::vector<int> order = kRenderOrder;
    if (computeImagesSupported())
        order.insert(order.end(), kComputeSlots.begin(), kComputeSlots.end());
    return order;
}

// Three files serve five compute slots: capture.comp and gpu_sub.comp are each built twice, the
// second time with an extra definition (SKINNED or SUSH).
const char* const kComputeFiles[] = {
    "content/shader/buffers_to_texture/capture.comp",
    "content/shader/gpu_sub/gpu_sub.comp",
    "content/shader/gpu_sub/gpu_sub_normals.comp",
};

// Compiles and links with every definition the entries add.
const char* const kPlainComputeSource = "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n";

// Twelve vertex files cover fifteen render slots because some slots build separate programs from
// the same files, as gpuSub and gpuSubB do.
const char* const kVertexFiles[] = {
    "content/shader/bft_via_gpu/bft_via_gpu.vert",
    "content/shader/bft_via_gpu/bft_via_gpu_paper.vert",
    "content/shader/gpu_sub/gpu_sub.vert",
    "content/shader/gpu_sub/gpu_sub_nosush_vertices.vert",
    "content/shader/gpu_sub/gpu_sub_nosush_normals.vert",
    "content/shader/buffers_to_texture/buffers_to_texture.vert",
    "content/shader/buffers_to_texture/buffers_to_texture_single.vert",
    "content/shader/buffers_to_texture_skinned/buffers_to_texture_skinned.vert",
    "content/shader/buffers_to_texture_skinned/buffers_to_texture_skinned_single.vert",
    "content/shader/general_lighting/general_lighting.vert",
    "content/shader/coarse/coarse.vert",
    "content/shader/coarse/coarse_skinned.vert",
};

const char* const kFragmentFiles[] = {
    "content/shader/bft_via_gpu/bft_via_gpu.frag",
    "content/shader/gpu_sub/gpu_sub.frag",
    "content/shader/gpu_sub/gpu_sub_nosush.frag",
    "content/shader/buffers_to_texture/buffers_to_texture.frag",
    "content/shader/buffers_to_texture/buffers_to_texture_single.frag",
    "content/shader/general_lighting/general_lighting.frag",
    "content/shader/coarse/coarse.frag",
};

// Compiles, but the helper is never defined, so linking fails.
const char* const kUnlinkableVertexSource =
    "#version 120\nvec4 missingHelper();\nvoid main() { gl_Position = missingHelper(); }\n";

// Runs a test inside a directory and goes back afterwards.
class WorkingDirectory {
public:
    // A constructor cannot use gtest's fatal assertions, so the result of chdir is kept and the
    // fixture asserts on ok() instead.
    explicit WorkingDirectory(const std::string& path)
    {
        char buffer[4096];
        // When getcwd fails, previous stays empty and the destructor makes no attempt to go back.
        if (getcwd(buffer, sizeof(buffer)) != nullptr)
            previous = buffer;
        entered = chdir(path.c_str()) == 0;
    }
    // Reports a failed return with the non-fatal ADD_FAILURE, since fatal assertions need a
    // function that returns void and can't stand in a destructor.
    ~WorkingDirectory()
    {
        if (!previous.empty() && chdir(previous.c_str()) != 0)
            ADD_FAILURE() << "could not return to " << previous;
    }
    bool ok() const { return entered; }

private:
    std::string previous;
    bool entered = false;
};

// Package addresses indexed by slot number, with null for an empty slot. The pointers are not
// owned and may dangle after a reload, so the tests only compare them and do not dereference them.
struct PoolSnapshot {
    std::vector<ShaderPackage*> packages;
};

PoolSnapshot snapshot(const ShaderPool& pool)
{
    PoolSnapshot s;
    for (int slot = 0; slot < ShaderPool::slotCount; ++slot)
        s.packages.push_back(pool.getPackage(slot));
    return s;
}

// The size test comes first because text.size() - suffix.size() would wrap around for a text
// shorter than the suffix.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool inTable(int slot)
{
    const std::vector<int> order = tableOrder();
    return std::find(order.begin(), order.end(), slot) != order.end();
}

// Gives each test its own complete tree of trivial shaders and makes that tree the working
// directory. A test then breaks a single file and observes how the pool reacts, independent of the
// shipped shaders.
class ShaderPoolGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        ASSERT_FALSE(files.path().empty());
        for (const char* path : kVertexFiles)
            files.write(path, kPlainVertexSource);
        for (const char* path : kFragmentFiles)
            files.write(path, kPlainFragmentSource);
        for (const char* path : kComputeFiles)
            files.write(path, kPlainComputeSource);
        // Entered only after the tree is written. From here on a pool built without a root finds
        // its files through relative paths.
        directory.reset(new WorkingDirectory(files.path()));
        ASSERT_TRUE(directory->ok());
    }
    // Leaves the directory before the files member is destroyed. gtest calls TearDown even after a
    // fatal failure in SetUp, and resetting an empty pointer does nothing.
    void TearDown() override { directory.reset(); }

    TemporaryDirectory files;
    // Declared after files so that it is also destroyed first, which keeps the process from
    // sitting in the temporary directory when files goes away.
    std::unique_ptr<WorkingDirectory> directory;
};

TEST_F(ShaderPoolGLTest, LoadFillsTheTableSlotsInOrder)
{
    ShaderPool pool;
    EXPECT_FALSE(pool.isLoaded());
    bool loaded = false;
    // A successful load prints nothing; the exact comparison with an empty string also catches
    // stray compiler or linker logs.
    EXPECT_EQ(capturedOutput([&] { loaded = pool.load(); }), "");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(pool.isLoaded());
    EXPECT_EQ(pool.getFilledSlots(), tableOrder());
    for (int slot = 0; slot < ShaderPool::slotCount; ++slot) {
        SCOPED_TRACE(slot);
        ShaderPackage* package = pool.getPackage(slot);
        if (!inTable(slot)) {
            EXPECT_EQ(package, nullptr);
            continue;
        }
        ASSERT_NE(package, nullptr);
        EXPECT_NE(package->getProgram(), nullptr);
        // Slots from slotGpuStepCapture upwards hold a compute shader alone, the ones below a
        // vertex and fragment pair. The three expectations that follow check both sides of that
        // split.
        const bool compute = slot >= ShaderPool::slotGpuStepCapture;
        EXPECT_EQ(package->getVertexShader() != nullptr, !compute);
        EXPECT_EQ(package->getFragmentShader() != nullptr, !compute);
        EXPECT_EQ(package->getComputeShader() != nullptr, compute);
        EXPECT_EQ(package->getGeometryShader(), nullptr);
    }
    // Slot numbers just outside the range, on either side, give null instead of reading past the
    // table.
    EXPECT_EQ(pool.getPackage(-1), nullptr);
    EXPECT_EQ(pool.getPackage(ShaderPool::slotCount), nullptr);

    const ShaderPackage* named[] = {
        pool.bftViaGpu(), pool.bftViaGpuPaper(), pool.gpuSub(), pool.gpuSubNoSuShVertices(),
        pool.gpuSubNoSuShNormals(), pool.gpuSubB(), pool.gpuSubNoSuShVerticesB(),
        pool.gpuSubNoSuShNormalsB(), pool.buffersToTexture(), pool.buffersToTextureSkinned(),
        pool.buffersToTextureSingle(), pool.buffersToTextureSkinnedSingle(),
        pool.generalLighting(), pool.coarse(), pool.coarseSkinned()};
    // Runs parallel to named: entry i is the slot that the i-th accessor must return. Both arrays
    // and the loop bound of 15 have to change together.
    const int namedSlots[] = {0, 1, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 33, 34};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(named[i], pool.getPackage(namedSlots[i])) << "slot " << namedSlots[i];
    EXPECT_NE(pool.gpuSub(), pool.gpuSubB()) << "same files, separate programs";
}

// With the working directory back outside the tree, relative paths no longer lead to the test's
// files, so the load can succeed only through the root given to the constructor.
TEST_F(ShaderPoolGLTest, PoolWithRootDirectoryReadsBelowIt)
{
    directory.reset();  // back in the original working directory
    ShaderPool pool(files.path());
    EXPECT_TRUE(pool.load());
    EXPECT_EQ(pool.getFilledSlots(), tableOrder());
}

TEST_F(ShaderPoolGLTest, MissingFileStopsTheLoad)
{
    const struct {
        const char* file;
        const char* message;
        // Number of slots filled before the failure. general_lighting.vert belongs to slot 18, the
        // first entry, so nothing is filled; bft_via_gpu.frag is first needed by slot 0, after the
        // seven entries 18, 7, 8, 9, 11, 12 and 13.
        std::size_t slotsFilled;
    } cases[] = {
        {"content/shader/general_lighting/general_lighting.vert",
         "Could not find VertexShader content/shader/general_lighting/general_lighting.vert!\n", 0},
        {"content/shader/bft_via_gpu/bft_via_gpu.frag",
         "Could not find FragmentShader content/shader/bft_via_gpu/bft_via_gpu.frag!\n", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        files.remove(c.file);
        ShaderPool pool;
        bool loaded = true;
        EXPECT_EQ(capturedOutput([&] { loaded = pool.load(); }), c.message);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(pool.isLoaded());
        // The filled slots must be exactly the leading part of the table order: the load neither
        // skips the broken entry nor carries on behind it.
        const std::vector<int> expected(kRenderOrder.begin(), kRenderOrder.begin() + c.slotsFilled);
        EXPECT_EQ(pool.getFilledSlots(), expected);
        // Restores the file so the next case has just one missing. The last letter tells the kinds
        // apart: 't' ends .vert and 'g' ends .frag.
        files.write(c.file, c.file[std::string(c.file).size() - 1] == 't' ? kPlainVertexSource
                                                                          : kPlainFragmentSource);
    }
}

TEST_F(ShaderPoolGLTest, CompileErrorStopsTheLoad)
{
    files.write("content/shader/coarse/coarse.vert", "#version 120\nvoid main() { oops }\n");
    ShaderPool pool;
    bool loaded = true;
    const std::string output = capturedOutput([&] { loaded = pool.load(); });
    EXPECT_FALSE(loaded);
    // Only the start and the end of the output are compared, because the compiler log between them
    // depends on the driver.
    EXPECT_EQ(output.find("\n**********************************************\nVertex Shader:\n"), 0u)
        << output;
    const std::string last = "Failed to Load Shader: content/shader/coarse/coarse.vert!\n";
    // Must be fatal: with a shorter output the subtraction in the next line would wrap around and
    // substr would throw.
    ASSERT_GE(output.size(), last.size());
    EXPECT_EQ(output.substr(output.size() - last.size()), last);
    // coarse.vert is used by slot 33, the last but one render entry, so 13 of the 15 are filled
    // and neither slot 34 nor the compute slots are reached.
    EXPECT_EQ(pool.getFilledSlots().size(), kRenderOrder.size() - 2);
    EXPECT_EQ(pool.coarse(), nullptr);
}

TEST_F(ShaderPoolGLTest, ReloadReplacesPackagesAndKeepsUnlinkableSlots)
{
    ShaderPool pool;
    ASSERT_TRUE(pool.load());
    const PoolSnapshot before = snapshot(pool);
    // This source compiles and fails only at linking. Unlike a compile error, that does not stop
    // the load: the slot gets a new package whose program is null, and the pool still counts as
    // loaded.
    files.write("content/shader/coarse/coarse_skinned.vert", kUnlinkableVertexSource);

    const std::string output = capturedOutput([&] { pool.reload(); });

    const std::string first = "Shaders unloaded. Recompiling...";
    // The 6 is the length of "Done!\n". Requiring more than both fixed parts proves that a link
    // log was printed between them, without depending on its wording.
    ASSERT_GT(output.size(), first.size() + 6) << "the link log is missing: " << output;
    EXPECT_EQ(output.substr(0, first.size()), first);
    EXPECT_EQ(output.substr(output.size() - 6), "Done!\n");
    EXPECT_TRUE(pool.isLoaded());
    EXPECT_EQ(pool.getFilledSlots(), tableOrder());
    ASSERT_NE(pool.coarseSkinned(), nullptr);
    EXPECT_EQ(pool.coarseSkinned()->getProgram(), nullptr);
    for (int slot : tableOrder()) {
        SCOPED_TRACE(slot);
        EXPECT_NE(pool.getPackage(slot), before.packages[slot]) << "not rebuilt";
        if (slot != ShaderPool::slotCoarseSkinned) {
            EXPECT_NE(pool.getPackage(slot)->getProgram(), nullptr);
        }
    }
}

TEST_F(ShaderPoolGLTest, FailedReloadKeepsOldPackagesBehindTheFailure)
{
    ShaderPool pool;
    ASSERT_TRUE(pool.load());
    const PoolSnapshot before = snapshot(pool);
    files.remove("content/shader/buffers_to_texture/buffers_to_texture.frag");

    // A missing file yields no driver text, so the whole output can be compared exactly.
    EXPECT_EQ(capturedOutput([&] { pool.reload(); }),
              "Shaders unloaded. Recompiling..."
              "Could not find FragmentShader "
              "content/shader/buffers_to_texture/buffers_to_texture.frag!\nError!\n");
    // The pool reports itself as not loaded although every table slot still holds a package,
    // partly new and partly old.
    EXPECT_FALSE(pool.isLoaded());
    // Slots 18 .. 1 were rebuilt before the capture programs failed; 14 onwards keep the old ones.
    for (std::size_t i = 0; i < tableOrder().size(); ++i) {
        const int slot = tableOrder()[i];
        SCOPED_TRACE(slot);
        // Slot 14 is the first to need the removed file and stands at index 9 of the table order.
        // The compute slots, from index 15 on, lie behind it and keep their old packages too.
        if (i < 9) {
            EXPECT_NE(pool.getPackage(slot), before.packages[slot]);
        } else {
            EXPECT_EQ(pool.getPackage(slot), before.packages[slot]);
        }
    }
}

// The skinned capture and the SuSh step are their files built with a
// definition of their own: the definition reaches that entry alone.
TEST_F(ShaderPoolGLTest, ComputeEntriesTakeTheirOwnDefinitions)
{
    if (!computeImagesSupported())
        GTEST_SKIP() << "no compute shaders with image stores";
    const char* const unlinkableWith[][2] = {
        {"content/shader/buffers_to_texture/capture.comp", "SKINNED"},
        {"content/shader/gpu_sub/gpu_sub.comp", "SUSH"},
    };
    // Each file links on its own but calls an undefined function once its definition is set. A
    // null program therefore shows that the definition reached that entry, and a valid one that it
    // did not.
    for (const auto& file : unlinkableWith)
        files.write(file[0], std::string("#version 430\nlayout(local_size_x = 1) in;\n#ifdef ") + file[1]
                                 + "\nvoid missingHelper();\nvoid main() { missingHelper(); }\n#else\n"
                                   "void main() {}\n#endif\n");
    ShaderPool pool;
    bool loaded = false;
    // The two intended link failures print logs; capturing keeps them out of the test's output,
    // and the text itself is not checked.
    capturedOutput([&] { loaded = pool.load(); });
    ASSERT_TRUE(loaded);
    EXPECT_NE(pool.getPackage(ShaderPool::slotGpuStepCapture)->getProgram(), nullptr);
    EXPECT_EQ(pool.getPackage(ShaderPool::slotGpuStepCaptureSkinned)->getProgram(), nullptr);
    EXPECT_EQ(pool.getPackage(ShaderPool::slotGpuStepSuSh)->getProgram(), nullptr);
    EXPECT_NE(pool.getPackage(ShaderPool::slotGpuStepPositions)->getProgram(), nullptr);
    EXPECT_NE(pool.getPackage(ShaderPool::slotGpuStepNormals)->getProgram(), nullptr);
}

// Shared files resolve below the pool's own root and are read again on every
// load, so F9 picks up their edits.
TEST_F(ShaderPoolGLTest, IncludesComeFromThePoolRootOnEveryLoad)
{
    directory.reset();  // back in the original working directory
    const std::string shader = "content/shader/coarse/coarse_skinned.vert";
    files.write(shader, "#version 120\n#pragma include \"common/helper.glsl\"\n"
                        "void main() { gl_Position = helper(); }\n");
    files.write("content/shader/common/helper.glsl", "vec4 helper() { return ftransform(); }\n");
    ShaderPool pool(files.path());
    ASSERT_TRUE(pool.load());
    ASSERT_NE(pool.coarseSkinned()->getProgram(), nullptr);

    // The dropped semicolon is a compile error in the shared file alone. The reload can fail only
    // if the include is read again, and the message names the including shader, not the helper.
    files.write("content/shader/common/helper.glsl", "vec4 helper() { return ftransform() }\n");
    std::string output = capturedOutput([&] { pool.reload(); });
    EXPECT_TRUE(endsWith(output, "Failed to Load Shader: " + files.path() + "/" + shader + "!\nError!\n"))
        << output;
    EXPECT_FALSE(pool.isLoaded());

    files.remove("content/shader/common/helper.glsl");
    output = capturedOutput([&] { pool.reload(); });
    EXPECT_EQ(output, "Shaders unloaded. Recompiling...Could not read include file " + files.path()
                          + "/content/shader/common/helper.glsl!\nFailed to Load Shader: " + files.path()
                          + "/" + shader + "!\nError!\n");

    files.write("content/shader/common/helper.glsl", "vec4 helper() { return ftransform(); }\n");
    // After two failed reloads the same pool recovers fully once the file is valid again, with no
    // need to construct a new one.
    EXPECT_EQ(capturedOutput([&] { pool.reload(); }), "Shaders unloaded. Recompiling...Done!\n");
    EXPECT_TRUE(pool.isLoaded());
}

TEST_F(ShaderPoolGLTest, DestructionFreesEveryProgramAndShader)
{
    // The GL names are collected while the pool is alive, since the packages that hold them are
    // gone after the inner block.
    std::vector<GLuint> programs;
    std::vector<GLuint> shaders;
    {
        ShaderPool pool;
        ASSERT_TRUE(pool.load());
        for (int slot : tableOrder()) {
            const ShaderPackage* package = pool.getPackage(slot);
            programs.push_back(package->getProgram()->getHandle());
            if (package->getComputeShader()) {
                shaders.push_back(package->getComputeShader()->getHandle());
                continue;
            }
            shaders.push_back(package->getVertexShader()->getHandle());
            shaders.push_back(package->getFragmentShader()->getHandle());
        }
    }
    for (GLuint name : programs)
        EXPECT_FALSE(glIsProgram(name)) << name;
    // GL keeps a deleted shader alive while it is attached to a program, so this also fails when a
    // program holding the shader outlives the pool.
    for (GLuint name : shaders)
        EXPECT_FALSE(glIsShader(name)) << name;
}

// The process-wide pool: null with a message while a file is missing, then
// loaded once and reused.
TEST_F(ShaderPoolGLTest, InstanceRetriesUntilLoadedThenStaysLoaded)
{
    files.remove("content/shader/coarse/coarse.frag");
    ShaderPool* pool = nullptr;
    EXPECT_EQ(capturedOutput([&] { pool = ShaderPool::getInstance(); }),
              "Could not find FragmentShader content/shader/coarse/coarse.frag!\n"
              "Failed to initialize ShaderPool!\n");
    EXPECT_EQ(pool, nullptr);

    files.write("content/shader/coarse/coarse.frag", kPlainFragmentSource);
    EXPECT_EQ(capturedOutput([&] { pool = ShaderPool::getInstance(); }), "");
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->isLoaded());
    const PoolSnapshot first = snapshot(*pool);
    EXPECT_EQ(ShaderPool::getInstance(), pool);
    // Equal package addresses show that the second getInstance() call did not rebuild the slots;
    // the equal pool pointer alone would not reveal a reload in place.
    EXPECT_EQ(snapshot(*pool).packages, first.packages) << "a loaded pool was built again";
}

}  // namespace
