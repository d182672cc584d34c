#pragma once
// What every model's evaluated surface shares, per level: the shared basis
// function table repacked so that each row starts on a texel (with the flat
// block, PatchEvaluation.h) and the pattern batch for drawing; and the two
// programs of the evaluated route, built from
// content/shader/bft_evaluate and content/shader/bft_draw and rebuilt after
// the shader pool reloads (F9). Process-wide, created on first use with the
// GL context current.

#include "prep/GpuLayout.h"

#include <string>
#include <vector>

class BufferObject;
class BufferTexture;
class ComputeShader;
class FragmentShader;
class ProgramObject;
class VertexShader;

class SurfaceResources {
public:
    static constexpr int levelCount = GpuLayout::levelCount;
    static const char* const evaluationFile;
    static const char* const insideEvaluationFile;
    static const char* const drawVertexFile;
    static const char* const drawFragmentFile;

    static SurfaceResources* instance();

    SurfaceResources();
    ~SurfaceResources();
    SurfaceResources(const SurfaceResources&) = delete;
    SurfaceResources& operator=(const SurfaceResources&) = delete;

    // Compute shaders are offered by the driver and both programs linked.
    bool evaluationAvailable();
    // Null when not available; rebuilt first when the shader pool reloaded.
    ProgramObject* evaluationProgram();
    // The evaluation of the vertices inside the patches, one invocation per
    // eight of them (bft_evaluate_inside.comp).
    ProgramObject* insideEvaluationProgram();
    ProgramObject* drawingProgram();
    // Changes whenever the programs are rebuilt.
    int getProgramGeneration() const { return programGeneration; }

    // The level's shared table with padded rows and its maximum valence;
    // null when the pool has no table for the level.
    const BufferTexture* sharedTable(int level, int& maxValence);
    // The same table on the CPU (empty when the pool has none).
    const std::vector<float>& sharedTableValues(int level);
    // The pattern rows of the inside vertices of a patch (SurfaceLayout::insideRows).
    const BufferTexture* insideRows(int level);
    // The pattern as drawn: `copies` copies of it, so that one instance draws
    // that many patches. Vertex r of copy k is (feature, index, k) as three
    // floats (SurfaceLayout::patternFeatures); the strip runs over all copies
    // and its first copyStripLength indices are copy 0 alone.
    struct PatternBatch {
        const BufferObject* vertices = nullptr;  // GL_ARRAY_BUFFER
        const BufferObject* strip = nullptr;     // GL_ELEMENT_ARRAY_BUFFER, GL_UNSIGNED_INT
        int copies = 0;
        int copyVertexCount = 0;
        int copyStripLength = 0;
    };
    // False when the level has no table or its buffers cannot be made.
    bool patternBatch(int level, PatternBatch& batch);
    // Copies per instance at a level: enough that an instance holds about
    // trianglesPerInstance triangles (llvmpipe pays a fixed cost per instance,
    // which at level 0 would otherwise exceed the cost of its one triangle).
    static int copiesPerInstance(int level);
    static constexpr int trianglesPerInstance = 256;
    // Bytes of everything held for the level (for memory figures).
    size_t levelBytes(int level) const;

private:
    void refreshPrograms();
    void releasePrograms();
    bool buildPrograms();
    bool buildLevel(int level);

    int poolLoadCount = -1;
    int programGeneration = 0;
    bool programsBuilt = false;
    ComputeShader* evaluationShader = nullptr;
    ProgramObject* evaluation = nullptr;
    ComputeShader* insideShader = nullptr;
    ProgramObject* insideEvaluation = nullptr;
    VertexShader* drawVertex = nullptr;
    FragmentShader* drawFragment = nullptr;
    ProgramObject* drawing = nullptr;

    struct Level {
        bool built = false;
        int maxValence = 0;
        BufferTexture* table = nullptr;
        std::vector<float> values;
        BufferObject* features = nullptr;
        BufferObject* strip = nullptr;
        int copies = 0;
        int copyVertexCount = 0;
        int copyStripLength = 0;
        BufferTexture* insideRows = nullptr;
    };
    Level levels[levelCount];
};
