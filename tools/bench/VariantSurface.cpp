/*
 * Links a given vertex file with the default capture fragment file and draws a model's patches
 * with that program. countDifferences() works apart from the linked program: it captures the
 * surface twice, once with the default program and once with the vertex file, and compares the
 * results. init() must come first, as it stores the file name and creates the program.
 */
#include "VariantSurface.h"

#include "gpu/FragmentShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/VertexShader.h"
#include "models/ModelBFT.h"
#include "models/ShaderDefinitions.h"
#include "models/surface/SurfaceCapture.h"

#include <cstring>
#include <vector>

namespace {

// Compares bytes, so 0.0 and -0.0 differ although == calls them equal.
bool sameBits(const Vec3& a, const Vec3& b)
{
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

}  // namespace

VariantSurface::~VariantSurface()
{
    delete program;
    delete fragmentShader;
    delete vertexShader;
}

bool VariantSurface::init(const std::string& file)
{
    vertexFile = file;
    vertexShader = new VertexShader();
    fragmentShader = new FragmentShader();
    program = new ProgramObject();
    const ShaderPrelude prelude = ShaderDefinitions::prelude();
    if (!vertexShader->loadFromFile(file.c_str(), prelude)
        || !fragmentShader->loadFromFile(ShaderDefinitions::shaderFile(SurfaceCapture::defaultFragmentFile).c_str(),
                                         prelude))
        return false;
    program->attach(vertexShader);
    program->attach(fragmentShader);
    return program->link();
}

bool VariantSurface::draw(ModelBFT& model, const SurfaceSettings& settings, int level, int lightingModel,
                          float smoothness) const
{
    return model.drawPatches(settings, program, level, false, lightingModel, smoothness, false);
}

long long VariantSurface::countDifferences(ModelBFT& model, const SurfaceSettings& settings, int level) const
{
    SurfaceCapture catalogue;
    SurfaceCapture candidate;
    if (!catalogue.init() || !candidate.init(vertexFile.c_str()))
        return -1;
    std::vector<Vec3> positions[2], normals[2];
    // Both captures take the same model, settings and level, because the loop below pairs vertices
    // by index and takes its length from the first.
    if (!catalogue.capture(model, settings, level, positions[0], normals[0])
        || !candidate.capture(model, settings, level, positions[1], normals[1]))
        return -1;
    long long differing = 0;
    for (size_t v = 0; v < positions[0].size(); ++v) {
        // A vertex counts once even when both its position and its normal differ.
        if (!sameBits(positions[0][v], positions[1][v]) || !sameBits(normals[0][v], normals[1][v]))
            ++differing;
    }
    return differing;
}
