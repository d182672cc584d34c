// veltria-export [--level L] [--sush] [--limit] [--uv-interpolation R] [--time T] INPUT OUTPUT.obj
//
// Writes the subdivision surface of a mesh file as the program draws it: the
// mesh is prepared as a BFT model, the real GPU passes run (the skinned pose
// at T seconds with --time; normals subdivided with --sush), and what the
// surface program emits at level L (0 ... 4, default 2) is recorded by
// transform feedback, welded where positions are bit-for-bit equal and
// written as OBJ, with a "vn" line per vertex. With --limit every vertex is
// at its limit position and its normal is the exact limit normal. A mesh with
// texture coordinates gets them refined by the rule R (linear, corners or
// smooth; linear by default), at the limit with --limit, written as a "vt"
// line per distinct value and faces "f v/vt/vn". Runs from
// the folder that holds "content" and needs an X display for its OpenGL
// context.

#include "SurfaceMesh.h"
#include "bft/BFTPool.h"
#include "bft/TrianglePatternGeometry.h"
#include "mesh/Model3D.h"
#include "mesh/UvInterpolation.h"
#include "models/ModelBFT.h"
#include "models/ShaderPool.h"
#include "models/surface/SurfaceCapture.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    int level = 2;
    bool suSh = false;
    bool limit = false;
    UvInterpolation uvInterpolation = UvInterpolation::linear;
    bool animate = false;
    float time = 0.0f;
    std::string input;
    std::string output;
};

void printUsage()
{
    std::printf("usage: veltria-export [--level L] [--sush] [--limit] [--uv-interpolation R] [--time T] INPUT "
                "OUTPUT.obj\n"
                "  --level L               tessellation level 0 ... 4 (default 2)\n"
                "  --sush                  subdivide the normals with the positions\n"
                "  --limit                 limit positions and exact limit normals\n"
                "  --uv-interpolation R    texture coordinates linear, corners or smooth (default linear)\n"
                "  --time T                the skinned pose at T seconds\n");
}

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

bool parseOptions(int argc, char** argv, Options& options)
{
    int positional = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        double value = 0.0;
        if (arg == "--sush") {
            options.suSh = true;
        } else if (arg == "--limit") {
            options.limit = true;
        } else if (arg == "--level" && a + 1 < argc && parseNumber(argv[a + 1], value)) {
            options.level = int(value);
            if (value != double(options.level) || options.level < 0 || options.level > 4)
                return false;
            ++a;
        } else if (arg == "--uv-interpolation" && a + 1 < argc) {
            if (!parseUvInterpolation(argv[++a], options.uvInterpolation))
                return false;
        } else if (arg == "--time" && a + 1 < argc && parseNumber(argv[a + 1], value)) {
            options.animate = true;
            options.time = float(value);
            ++a;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else if (positional == 0) {
            options.input = arg;
            ++positional;
        } else if (positional == 1) {
            options.output = arg;
            ++positional;
        } else {
            return false;
        }
    }
    return positional == 2;
}

bool createContext()
{
    int argc = 1;
    char name[] = "veltria-export";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(64, 64);
    glutCreateWindow("veltria-export");
    glutHideWindow();
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::printf("Failed to initialise GLEW!\n");
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

int run(const Options& options)
{
    if (!createContext() || !ShaderPool::getInstance() || !BFTPool::instance())
        return 1;
    // What the program draws: the evaluated route where the driver runs
    // compute shaders (unless VELTRIA_SURFACE_ROUTE=instanced), else the
    // instanced one.
    ModelBFT::Options modelOptions;
    modelOptions.route = ModelBFT::routeNamed(std::getenv("VELTRIA_SURFACE_ROUTE"));
    ModelBFT model(modelOptions);
    // The surface written: the mesh's tags followed, as the options say.
    SurfaceSettings settings;
    settings.limit = options.limit;
    settings.suSh = options.suSh;
    settings.uvInterpolation = options.uvInterpolation;
    if (!model.load(options.input.c_str())) {
        std::printf("Could not prepare %s\n", options.input.c_str());
        return 1;
    }
    if (options.animate) {
        model.initAnimation();
        model.updateAnimation(options.time);
    }
    model.updateControlPoints(settings, options.animate);

    SurfaceCapture capture;
    std::vector<Vec3> positions, normals;
    std::vector<float> texCoords;
    if (!capture.init(model.getActiveRoute())
        || !capture.capture(model, settings, options.level, positions, normals, &texCoords)) {
        std::printf("Could not record the surface\n");
        return 1;
    }
    const TrianglePatternGeometry pattern(options.level);
    SurfaceMesh surface;
    const bool textured = !model.getMesh()->texCoordIndices.empty();
    surface.build(positions, normals, size_t(pattern.vertexCount()), pattern.indices, textured ? &texCoords : nullptr);
    // Every triangle dropped (all corners welded together) is a failure, not an empty result.
    if (surface.triangles.empty()) {
        std::printf("The surface of %s has no triangles; nothing written\n", options.input.c_str());
        return 1;
    }
    // The GPU computes relative to the mesh's centre; the file gets the mesh's own coordinates.
    for (Vec3& p : surface.positions)
        p += model.getMesh()->origin;
    if (!surface.writeObj(options.output)) {
        std::printf("Could not write %s\n", options.output.c_str());
        return 1;
    }
    std::printf("Patches: %zu\nEmitted vertices: %zu\nTriangles: %zu\nWelded vertices: %zu\nOpen edges: %zu\n",
                model.getPatches().size(), surface.emittedVertices, surface.triangles.size() / 3,
                surface.positions.size(), surface.openEdges);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        printUsage();
        return 2;
    }
    return run(options);
}
