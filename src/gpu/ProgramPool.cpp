#include "gpu/ProgramPool.h"

#include "gpu/ComputeShader.h"
#include "gpu/FragmentShader.h"
#include "gpu/GeometryShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "gpu/VertexShader.h"
#include "mesh/TextHelpers.h"

#include <algorithm>
#include <cstdio>

ProgramPool::ProgramPool(const ProgramPoolEntry* table, int entryCount, int slotCount,
                         const std::string& rootDirectory, const ShaderPrelude& filePrelude)
    : table(table), entryCount(entryCount), root(rootDirectory), packages(size_t(slotCount), nullptr)
{
    // Shared files named by the shaders come from below this pool's root too.
    prelude = ShaderPrelude{pathOf(filePrelude.includeRoot.c_str()), filePrelude.definitions};
    filledSlots.reserve(size_t(slotCount));
}

ProgramPool::~ProgramPool()
{
    for (int slot : filledSlots) {
        delete packages[slot];
        packages[slot] = nullptr;
    }
    filledSlots.clear();
}

std::string ProgramPool::pathOf(const char* relativePath) const
{
    if (root.empty())
        return relativePath;
    return root + "/" + relativePath;
}

ShaderPackage* ProgramPool::getPackage(int slot) const
{
    if (slot < 0 || slot >= getSlotCount())
        return nullptr;
    return packages[slot];
}

bool ProgramPool::load()
{
    ++loadCount;
    for (int i = 0; i < entryCount; ++i) {
        if (!loadEntry(table[i]))
            return false;
    }
    loaded = true;
    return true;
}

void ProgramPool::reload()
{
    loaded = false;
    std::fputs("Shaders unloaded. Recompiling...", stdout);
    std::fflush(stdout);
    const bool ok = load();
    std::fputs(ok ? "Done!\n" : "Error!\n", stdout);
}

bool ProgramPool::filesPresent(const ProgramPoolEntry& entry) const
{
    if (entry.computePath != nullptr) {
        if (fileExists(pathOf(entry.computePath)))
            return true;
        std::printf("Could not find ComputeShader %s!\n", pathOf(entry.computePath).c_str());
        return false;
    }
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
bool ProgramPool::loadEntry(const ProgramPoolEntry& entry)
{
    if (entry.slot < 0 || entry.slot >= getSlotCount()) {
        std::printf("Program slot %d lies outside the pool of %d slots!\n", entry.slot, getSlotCount());
        return false;
    }
    if (!filesPresent(entry))
        return false;
    if (entry.computePath != nullptr)
        return loadComputeEntry(entry);
    ProgramObject* program = new ProgramObject();
    VertexShader* vertex = new VertexShader();
    FragmentShader* fragment = new FragmentShader();
    GeometryShader* geometry = entry.geometryPath != nullptr ? new GeometryShader() : nullptr;
    bool ok = vertex->loadFromFile(pathOf(entry.vertexPath).c_str(), prelude);
    ok = fragment->loadFromFile(pathOf(entry.fragmentPath).c_str(), prelude) && ok;
    if (geometry != nullptr) {
        if (geometry->loadFromFile(pathOf(entry.geometryPath).c_str(), prelude)) {
            program->setGeometryInputType(GL_TRIANGLES);
            program->setGeometryVerticesOut(entry.geometryVerticesOut);
            program->setGeometryOutputType(GL_TRIANGLE_STRIP);
            program->attach(geometry);
        } else {
            ok = false;
        }
    }
    if (!ok) {
        delete program;
        delete vertex;
        delete fragment;
        delete geometry;
        return false;
    }
    program->attach(vertex);
    program->attach(fragment);
    if (!program->link()) {
        delete program;
        program = nullptr;
    }
    store(entry.slot, new ShaderPackage(vertex, geometry, fragment, program));
    return true;
}

// A compute entry, where the driver runs it: compiled with the entry's
// definitions after the pool's; a compile error stops the load, a link error
// leaves a null program, as for the other entries.
bool ProgramPool::loadComputeEntry(const ProgramPoolEntry& entry)
{
    if (!computeImagesSupported())
        return true;
    ShaderPrelude definitions = prelude;
    if (entry.definitions != nullptr)
        definitions.definitions += entry.definitions;
    ComputeShader* compute = new ComputeShader();
    if (!compute->loadFromFile(pathOf(entry.computePath).c_str(), definitions)) {
        delete compute;
        return false;
    }
    ProgramObject* program = new ProgramObject();
    program->attach(compute);
    if (!program->link()) {
        delete program;
        program = nullptr;
    }
    store(entry.slot, new ShaderPackage(compute, program));
    return true;
}

// Replaces a package left from an earlier load and records the slot as filled.
void ProgramPool::store(int slot, ShaderPackage* package)
{
    if (packages[slot] != nullptr) {
        delete packages[slot];
        filledSlots.erase(std::remove(filledSlots.begin(), filledSlots.end(), slot),
                          filledSlots.end());
    }
    packages[slot] = package;
    filledSlots.push_back(slot);
}
