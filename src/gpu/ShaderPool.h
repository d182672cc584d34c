#pragma once
// The catalogue of every GPU program. Each program is compiled and linked from
// its files under content/shader/ and kept in a numbered slot as a
// ShaderPackage; slots outside the table stay null. reload() recompiles all
// programs in place (F9), so shader files can be edited while the program runs.
// A package whose program failed to link holds a null program: callers treat a
// null package or a null program as "not available". Needs a current GL context.

#include <string>
#include <vector>

class ShaderPackage;
struct ShaderPoolEntry;

class ShaderPool {
public:
    enum Slot {
        slotBftViaGpu = 0,
        slotBftViaGpuPaper = 1,
        slotGpuSub = 7,
        slotGpuSubNoSuShVertices = 8,
        slotGpuSubNoSuShNormals = 9,
        slotGpuSubB = 11,
        slotGpuSubNoSuShVerticesB = 12,
        slotGpuSubNoSuShNormalsB = 13,
        slotBuffersToTexture = 14,
        slotBuffersToTextureSkinned = 15,
        slotBuffersToTextureSingle = 16,
        slotBuffersToTextureSkinnedSingle = 17,
        slotGeneralLighting = 18,
        slotCoarse = 33,
        slotCoarseSkinned = 34,
    };
    static const int slotCount = 35;

    // The process-wide pool, loading every program (paths relative to the
    // working directory) on the first call and after a failed load or reload.
    // Null, with "Failed to initialize ShaderPool!", when loading fails.
    static ShaderPool* getInstance();

    // A separate pool reading its files below rootDirectory ("" for the working
    // directory); it loads nothing until load() is called.
    explicit ShaderPool(const std::string& rootDirectory = std::string());
    ~ShaderPool();
    ShaderPool(const ShaderPool&) = delete;
    ShaderPool& operator=(const ShaderPool&) = delete;

    // Builds every program in table order; stops at the first missing file or
    // compile error (slots filled so far keep their new packages) and returns false.
    bool load();
    // Recompiles everything and reports "Done!" or "Error!".
    void reload();
    bool isLoaded() const { return loaded; }
    // How many loads have run (each reload counts): programs built from the
    // shader files elsewhere rebuild themselves when it changes.
    int getLoadCount() const { return loadCount; }

    // The package in a slot, or null for an empty or out-of-range slot.
    ShaderPackage* getPackage(int slot) const;
    // Slots holding a package, in the order they were filled.
    const std::vector<int>& getFilledSlots() const { return filledSlots; }

    ShaderPackage* bftViaGpu() const { return packages[slotBftViaGpu]; }
    ShaderPackage* bftViaGpuPaper() const { return packages[slotBftViaGpuPaper]; }
    ShaderPackage* gpuSub() const { return packages[slotGpuSub]; }
    ShaderPackage* gpuSubNoSuShVertices() const { return packages[slotGpuSubNoSuShVertices]; }
    ShaderPackage* gpuSubNoSuShNormals() const { return packages[slotGpuSubNoSuShNormals]; }
    ShaderPackage* gpuSubB() const { return packages[slotGpuSubB]; }
    ShaderPackage* gpuSubNoSuShVerticesB() const { return packages[slotGpuSubNoSuShVerticesB]; }
    ShaderPackage* gpuSubNoSuShNormalsB() const { return packages[slotGpuSubNoSuShNormalsB]; }
    ShaderPackage* buffersToTexture() const { return packages[slotBuffersToTexture]; }
    ShaderPackage* buffersToTextureSkinned() const { return packages[slotBuffersToTextureSkinned]; }
    ShaderPackage* buffersToTextureSingle() const { return packages[slotBuffersToTextureSingle]; }
    ShaderPackage* buffersToTextureSkinnedSingle() const
    {
        return packages[slotBuffersToTextureSkinnedSingle];
    }
    ShaderPackage* generalLighting() const { return packages[slotGeneralLighting]; }
    ShaderPackage* coarse() const { return packages[slotCoarse]; }
    ShaderPackage* coarseSkinned() const { return packages[slotCoarseSkinned]; }

private:
    bool filesPresent(const ShaderPoolEntry& entry) const;
    bool loadEntry(const ShaderPoolEntry& entry);
    void store(int slot, ShaderPackage* package);
    std::string pathOf(const char* relativePath) const;

    std::string root;
    ShaderPackage* packages[slotCount] = {};
    bool loaded = false;
    int loadCount = 0;
    std::vector<int> filledSlots;
};
