#pragma once
// Numbered slots of GPU programs built from shader files. The owner hands in
// a table of entries (slot and files); load() compiles and links them in
// table order and keeps each in its slot as a ShaderPackage, and reload()
// recompiles all of them in place, so shader files can be edited while the
// program runs. Slots outside the table stay null. A package whose program
// failed to link holds a null program: callers treat a null package or a null
// program as "not available". Needs a current GL context.

#include "gpu/ShaderPrelude.h"

#include <string>
#include <vector>

class ShaderPackage;

// One program: its slot and the files of its stages, relative to the pool's
// root directory. A geometry stage is optional; it takes triangles and emits
// a triangle strip of at most geometryVerticesOut vertices. A compute entry
// (computeEntry) names one compute shader instead of the vertex and fragment
// files; definitions, when given, are prepended to the entry's files after
// the pool's own.
struct ProgramPoolEntry {
    int slot;
    const char* vertexPath;
    const char* fragmentPath;
    const char* geometryPath = nullptr;
    int geometryVerticesOut = 0;
    const char* computePath = nullptr;
    const char* definitions = nullptr;
};

// A compute program from one file, with the definitions given (may be null).
constexpr ProgramPoolEntry computeEntry(int slot, const char* computePath, const char* definitions = nullptr)
{
    return ProgramPoolEntry{slot, nullptr, nullptr, nullptr, 0, computePath, definitions};
}

class ProgramPool {
public:
    // Slots 0 … slotCount − 1 filled from table (which must outlive the
    // pool, and whose slots must lie in that range), reading files below
    // rootDirectory ("" for the working directory), every file with the
    // prelude's definitions and its include root taken below rootDirectory
    // too. Nothing is loaded until load() is called.
    ProgramPool(const ProgramPoolEntry* table, int entryCount, int slotCount, const std::string& rootDirectory,
                const ShaderPrelude& prelude = ShaderPrelude());
    ~ProgramPool();
    ProgramPool(const ProgramPool&) = delete;
    ProgramPool& operator=(const ProgramPool&) = delete;

    // Builds every program in table order; stops at the first missing file,
    // compile error or slot outside the pool (slots filled so far keep their
    // new packages) and returns false. Compute entries are built only where
    // the driver runs compute shaders that store to images
    // (computeImagesSupported); elsewhere their slots stay empty.
    bool load();
    // Recompiles everything and reports "Done!" or "Error!".
    void reload();
    bool isLoaded() const { return loaded; }
    // How many loads have run (each reload counts): programs built from the
    // shader files elsewhere rebuild themselves when it changes.
    int getLoadCount() const { return loadCount; }

    int getSlotCount() const { return int(packages.size()); }
    // The package in a slot, or null for an empty or out-of-range slot.
    ShaderPackage* getPackage(int slot) const;
    // Slots holding a package, in the order they were filled.
    const std::vector<int>& getFilledSlots() const { return filledSlots; }

private:
    bool filesPresent(const ProgramPoolEntry& entry) const;
    bool loadEntry(const ProgramPoolEntry& entry);
    bool loadComputeEntry(const ProgramPoolEntry& entry);
    void store(int slot, ShaderPackage* package);
    std::string pathOf(const char* relativePath) const;

    const ProgramPoolEntry* table;
    int entryCount;
    std::string root;
    ShaderPrelude prelude;
    std::vector<ShaderPackage*> packages;
    bool loaded = false;
    int loadCount = 0;
    std::vector<int> filledSlots;
};
