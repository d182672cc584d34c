#pragma once
// Records what the surface program of a route emits: the route's own drawing
// shader files linked once more with their position and normal outputs kept
// by transform feedback. A capture draws every pattern vertex of every patch as
// a point (rasterisation off) with identity matrices, so the recorded values
// are the object-space positions and (unnormalised) normals the drawing
// program computes. Used by the export tool and by the tests. Needs a GL 3.0
// (or EXT_transform_feedback) context.

#include "framework/Vec3.h"
#include "models/ModelBFT.h"

#include <vector>

class FragmentShader;
class ProgramObject;
class VertexShader;

class SurfaceCapture {
public:
    // The instanced route's drawing files, relative to the shader folder
    // (ShaderDefinitions::shaderRoot), as every file named here.
    static const char* const defaultVertexFile;
    static const char* const defaultFragmentFile;

    SurfaceCapture();
    ~SurfaceCapture();
    SurfaceCapture(const SurfaceCapture&) = delete;
    SurfaceCapture& operator=(const SurfaceCapture&) = delete;

    // Compiles and links the files with the outputs recorded; false (after the
    // compile or link log, or a message) on failure. The files are drawn the
    // way the route draws (the evaluated route evaluates first). withTexCoords
    // records vTexCoord too (the files must write it).
    bool init(const char* vertexFile = defaultVertexFile, const char* fragmentFile = defaultFragmentFile,
              ModelBFT::SurfaceRoute route = ModelBFT::routeInstanced, bool withTexCoords = false);
    // The same with the route's own drawing files, texture coordinates
    // recorded.
    bool init(ModelBFT::SurfaceRoute route);

    // Evaluates the surface of the settings at the level from its control
    // points as they are: vertex p * patternVertexCount + r of the result is
    // pattern vertex r of patch p. False when the model cannot draw or fewer
    // vertices were recorded. texCoords, when given, receives two floats per
    // vertex (zeros where init did not record them).
    bool capture(ModelBFT& model, const SurfaceSettings& settings, int level, std::vector<Vec3>& positions,
                 std::vector<Vec3>& normals, std::vector<float>* texCoords = nullptr);

private:
    VertexShader* vertexShader;
    FragmentShader* fragmentShader;
    ProgramObject* program;
    ModelBFT::SurfaceRoute route;
    bool texCoords = false;
};
