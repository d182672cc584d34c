/*
 * Builds a fixed table of GPU programs and keeps each one in a numbered slot. load() walks the
 * table, and loadEntry() takes one row through the file check, compiling, linking and store(),
 * which hands the finished package to the pool. packages and filledSlots describe the same state,
 * so they must change together: a slot is listed exactly when its pointer is not null. A reload
 * does not empty the pool first; it replaces packages one at a time as their successors are ready.
 */
#include "gpu/ShaderPool.h"

#include "gpu/FragmentShader.h"
#include "gpu/GeometryShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "gpu/VertexShader.h"

#include <algorithm>
#include <cstdio>

// One program of the catalogue. No shipped program has a geometry stage; the
// column stays so that one can be added by naming its file.
struct ShaderPoolEntry {
    // Index into ShaderPool::packages, not the row's position in the table. store() does not check
    // it, so it must be a Slot value below slotCount.
    int slot;
    // The paths are relative to the pool's root; pathOf() puts the root in front.
    const char* vertexPath;
    const char* geometryPath;  // null: no geometry shader
    const char* fragmentPath;
};

namespace {

#define SHADER_DIR "content/shader/"
// SHADER_DIR joins with the literal after it at compile time, giving
// "content/shader/gpu_sub/gpu_sub.vert" here. Several of these files serve more than one row, so
// an edit to one reaches every program that names it.
const char* const kGpuSubVert = SHADER_DIR "gpu_sub/gpu_sub.vert";
const char* const kGpuSubFrag = SHADER_DIR "gpu_sub/gpu_sub.frag";
const char* const kNoSuShVerticesVert = SHADER_DIR "gpu_sub/gpu_sub_nosush_vertices.vert";
const char* const kNoSuShNormalsVert = SHADER_DIR "gpu_sub/gpu_sub_nosush_normals.vert";
const char* const kNoSuShFrag = SHADER_DIR "gpu_sub/gpu_sub_nosush.frag";
const char* const kBftFrag = SHADER_DIR "bft_via_gpu/bft_via_gpu.frag";
const char* const kCaptureFrag = SHADER_DIR "buffers_to_texture/buffers_to_texture.frag";
const char* const kCaptureSingleFrag = SHADER_DIR "buffers_to_texture/buffers_to_texture_single.frag";
const char* const kCoarseFrag = SHADER_DIR "coarse/coarse.frag";

// Geometry shaders of the catalogue emit triangle strips over the level-4
// tessellation pattern, which has 153 vertices.
const int kGeometryVerticesOut = 153;

// The file opens for reading (it is closed again at once).
bool fileExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

}  // namespace

// Build order of the catalogue.
static const ShaderPoolEntry kTable[] = {
    {ShaderPool::slotGeneralLighting, SHADER_DIR "general_lighting/general_lighting.vert", nullptr,
     SHADER_DIR "general_lighting/general_lighting.frag"},
    {ShaderPool::slotGpuSub, kGpuSubVert, nullptr, kGpuSubFrag},
    {ShaderPool::slotGpuSubNoSuShVertices, kNoSuShVerticesVert, nullptr, kNoSuShFrag},
    {ShaderPool::slotGpuSubNoSuShNormals, kNoSuShNormalsVert, nullptr, kNoSuShFrag},
    {ShaderPool::slotGpuSubB, kGpuSubVert, nullptr, kGpuSubFrag},
    {ShaderPool::slotGpuSubNoSuShVerticesB, kNoSuShVerticesVert, nullptr, kNoSuShFrag},
    {ShaderPool::slotGpuSubNoSuShNormalsB, kNoSuShNormalsVert, nullptr, kNoSuShFrag},
    {ShaderPool::slotBftViaGpu, SHADER_DIR "bft_via_gpu/bft_via_gpu.vert", nullptr, kBftFrag},
    {ShaderPool::slotBftViaGpuPaper, SHADER_DIR "bft_via_gpu/bft_via_gpu_paper.vert", nullptr,
     kBftFrag},
    {ShaderPool::slotBuffersToTexture, SHADER_DIR "buffers_to_texture/buffers_to_texture.vert",
     nullptr, kCaptureFrag},
    {ShaderPool::slotBuffersToTextureSkinned,
     SHADER_DIR "buffers_to_texture_skinned/buffers_to_texture_skinned.vert", nullptr,
     kCaptureFrag},
    {ShaderPool::slotBuffersToTextureSingle,
     SHADER_DIR "buffers_to_texture/buffers_to_texture_single.vert", nullptr, kCaptureSingleFrag},
    {ShaderPool::slotBuffersToTextureSkinnedSingle,
     SHADER_DIR "buffers_to_texture_skinned/buffers_to_texture_skinned_single.vert", nullptr,
     kCaptureSingleFrag},
    {ShaderPool::slotCoarse, SHADER_DIR "coarse/coarse.vert", nullptr, kCoarseFrag},
    {ShaderPool::slotCoarseSkinned, SHADER_DIR "coarse/coarse_skinned.vert", nullptr, kCoarseFrag},
};
#undef SHADER_DIR

ShaderPool* ShaderPool::getInstance()
{
    static ShaderPool pool;
    // The static pool is constructed once, but loading is tried again on each call until it
    // succeeds, so a corrected shader file is picked up without a restart.
    if (!pool.loaded && !pool.load()) {
        std::fputs("Failed to initialize ShaderPool!\n", stdout);
        return nullptr;
    }
    return &pool;
}

ShaderPool::ShaderPool(const std::string& rootDirectory) : root(rootDirectory)
{
    // A slot is listed at most once, so this capacity is enough for the pool's whole life.
    filledSlots.reserve(slotCount);
}

ShaderPool::~ShaderPool()
{
    // Unlisted slots are null, so visiting the listed ones frees everything the pool owns.
    for (int slot : filledSlots) {
        delete packages[slot];
        packages[slot] = nullptr;
    }
    filledSlots.clear();
}

std::string ShaderPool::pathOf(const char* relativePath) const
{
    // An empty root must not add a slash, which would turn the relative path into an absolute one.
    // With root "base", "a.vert" becomes "base/a.vert".
    if (root.empty())
        return relativePath;
    return root + "/" + relativePath;
}

ShaderPackage* ShaderPool::getPackage(int slot) const
{
    if (slot < 0 || slot >= slotCount)
        return nullptr;
    return packages[slot];
}

bool ShaderPool::load()
{
    // Counted before any work, so a failed load changes the count too; some slots may already hold
    // new packages by then.
    ++loadCount;
    for (const ShaderPoolEntry& entry : kTable) {
        // Leaves loaded as it was; reload() therefore clears the flag before calling here.
        if (!loadEntry(entry))
            return false;
    }
    loaded = true;
    return true;
}

void ShaderPool::reload()
{
    // If the load fails, the flag stays false and getInstance() tries again on its next call. The
    // old packages stay in place, so slots after the failing row keep their earlier programs.
    loaded = false;
    std::fputs("Shaders unloaded. Recompiling...", stdout);
    // The message has no line end, so without the flush it could stay buffered until compiling is
    // over.
    std::fflush(stdout);
    const bool ok = load();
    std::fputs(ok ? "Done!\n" : "Error!\n", stdout);
}

bool ShaderPool::filesPresent(const ShaderPoolEntry& entry) const
{
    if (!fileExists(pathOf(entry.vertexPath))) {
        std::printf("Could not find VertexShader %s!\n", pathOf(entry.vertexPath).c_str());
        return false;
    }
    if (!fileExists(pathOf(entry.fragmentPath))) {
        std::printf("Could not find FragmentShader %s!\n", pathOf(entry.fragmentPath).c_str());
        return false;
    }
    if (entry.geometryPath != nullptr && !fileExists(pathOf(entry.geometryPath))) {
        std::printf("Could not find GeometryShader %s!\n", pathOf(entry.geometryPath).c_str());
        return false;
    }
    return true;
}

// Compiles the shaders of one entry, links them and stores the package. A
// missing file or a compile error stops the load; a link error leaves the
// package with a null program (the log says why) and loading goes on.
bool ShaderPool::loadEntry(const ShaderPoolEntry& entry)
{
    // Checked before anything is allocated, so a missing file needs no cleanup and leaves the
    // slot's old package untouched.
    if (!filesPresent(entry))
        return false;
    ProgramObject* program = new ProgramObject();
    VertexShader* vertex = new VertexShader();
    FragmentShader* fragment = new FragmentShader();
    GeometryShader* geometry = entry.geometryPath != nullptr ? new GeometryShader() : nullptr;
    // Shared files named by the shaders come from this pool's shader root too.
    const std::string includeRoot = pathOf(ShaderObject::defaultIncludeRoot);
    bool ok = vertex->loadFromFile(pathOf(entry.vertexPath).c_str(), includeRoot.c_str());
    // The call stands left of && so that the fragment shader is compiled even when the vertex
    // shader failed, and one run prints the logs of both.
    ok = fragment->loadFromFile(pathOf(entry.fragmentPath).c_str(), includeRoot.c_str()) && ok;
    if (geometry != nullptr) {
        if (geometry->loadFromFile(pathOf(entry.geometryPath).c_str(), includeRoot.c_str())) {
            // The geometry settings are made before link(), because GL applies them when the
            // program is linked.
            program->setGeometryInputType(GL_TRIANGLES);
            program->setGeometryVerticesOut(kGeometryVerticesOut);
            program->setGeometryOutputType(GL_TRIANGLE_STRIP);
            program->attach(geometry);
        } else {
            ok = false;
        }
    }
    // No package owns these objects yet, so they are freed here; geometry may be null.
    if (!ok) {
        delete program;
        delete vertex;
        delete fragment;
        delete geometry;
        return false;
    }
    program->attach(vertex);
    program->attach(fragment);
    // The shaders compiled, so the package is still stored, and it replaces any older working
    // program in this slot.
    if (!program->link()) {
        delete program;
        program = nullptr;
    }
    // From here the package owns the shaders and the program, and the pool owns the package.
    store(entry.slot, new ShaderPackage(vertex, geometry, fragment, program));
    return true;
}

// Replaces a package left from an earlier load and records the slot as filled.
void ShaderPool::store(int slot, ShaderPackage* package)
{
    // Deleting the old package invalidates pointers callers got from getPackage() earlier. Its
    // list entry goes too, or the slot would be listed twice and the destructor would visit it
    // twice. With slots 18, 7, 8 listed, storing 18 again gives 7, 8, 18; a complete reload thus
    // ends in table order again.
    if (packages[slot] != nullptr) {
        delete packages[slot];
        filledSlots.erase(std::remove(filledSlots.begin(), filledSlots.end(), slot),
                          filledSlots.end());
    }
    packages[slot] = package;
    filledSlots.push_back(slot);
}
