#pragma once
// A candidate surface program: another vertex file linked with the surface
// program's fragment file, drawn over the same level-1 textures as the
// catalogue program. The bench times it beside the catalogue program in the
// same runs and checks that it emits bit-identical positions and normals, so
// that a faster layout or shader is only kept when its results are exact.

#include <string>

class FragmentShader;
class ModelBFT;
class ProgramObject;
class VertexShader;
struct SurfaceSettings;

class VariantSurface {
public:
    VariantSurface() = default;
    ~VariantSurface();
    VariantSurface(const VariantSurface&) = delete;
    VariantSurface& operator=(const VariantSurface&) = delete;

    // False after the compiler's or linker's log.
    bool init(const std::string& vertexFile);
    const std::string& getVertexFile() const { return vertexFile; }
    // Draws the surface of the settings at the level from its current
    // level-1 textures.
    bool draw(ModelBFT& model, const SurfaceSettings& settings, int level, int lightingModel,
              float smoothness) const;
    // Number of pattern vertices (over all patches) of the surface of the
    // settings whose recorded position or normal differs in any bit from the
    // catalogue program's; -1 when either capture fails.
    long long countDifferences(ModelBFT& model, const SurfaceSettings& settings, int level) const;

private:
    std::string vertexFile;
    VertexShader* vertexShader = nullptr;
    FragmentShader* fragmentShader = nullptr;
    ProgramObject* program = nullptr;
};
