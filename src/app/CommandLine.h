#pragma once
// The program's own command-line options, read before the window opens:
//   veltria [OPTIONS] [MESH...]
// Mesh files join the model list after the catalogue; the options choose what
// is shown at start, cap the GPU triangles per view, mark or ignore sharp
// edges, or save a screenshot and exit. GLUT's own options (-display, -geometry, ...) are handed on to GLUT.
// No OpenGL here: the parsing is checked by CPU tests.

#include "app/TriangleBudget.h"
#include "mesh/UvInterpolation.h"
#include "models/surface/GpuStepRoute.h"

#include <string>
#include <vector>

// What the command line asks of the application at start.
struct StartOptions {
    std::vector<std::string> meshFiles;  // in the order given; each joins the model list when it loads
    std::string model;                   // entry shown at start; empty: the first file given, else the first entry
    int level = -1;                      // level of the surface view; -1 keeps the default
    bool singleView = false;             // the surface view alone over the whole window
    bool animate = false;                // skinning animation running from the start
    bool wireframe = false;              // wireframe overlay on from the start
    bool creases = true;                 // surfaces follow the meshes' sharpness tags
    bool limit = false;                  // surfaces at their limit (limit positions and normals)
    bool showNormals = false;            // both views show their normals as colour
    bool culling = true;                 // surfaces draw only the patches that can show
    bool adaptive = false;               // surfaces draw each patch at the level its size on screen asks for
    float pixelsPerEdge = 2.0f;          // the longest patch edge on screen (pixels) under adaptive
    UvInterpolation uvInterpolation = UvInterpolation::linear;  // how surfaces refine texture coordinates
    float creaseAngle = -1.0f;           // meshes without tags: edges above this angle are sharp; < 0 none
    GpuStepRoute gpuStep = GpuStepRoute::compute;  // capture and GPU step as compute passes where they run
    long long maxTriangles = TriangleBudget::defaultMaxTriangles;  // GPU triangles per view and frame
    std::string screenshotPath;          // empty: run interactively
    int screenshotFrames = 3;            // frames drawn before the screenshot is saved
};

class CommandLine {
public:
    enum Outcome {
        Run,       // start the program with the options
        ShowHelp,  // print the usage and exit with code 0
        Invalid    // print the error and the usage and exit with code 2
    };

    struct Result {
        Outcome outcome = Run;
        StartOptions options;
        std::string error;                  // why the command line was refused
        std::vector<std::string> glutArgs;  // the program name and GLUT's own options, for glutInit
    };

    // A model list entry as --model knows it.
    struct Entry {
        std::string displayName;
        std::string path;
    };

    // Reads args (args[0] is the program name). --model accepts the entries
    // of catalogue and the mesh files given on the same command line.
    static Result parse(const std::vector<std::string>& args, const std::vector<Entry>& catalogue);
    static std::string usage();

    // The name of a mesh file in the model list: its path without folders.
    static std::string fileNameOf(const std::string& path);
    // Whether --model name picks the model list entry shown as displayName
    // and read from path: the display name, the path or its file name.
    static bool namesModel(const std::string& name, const std::string& displayName, const std::string& path);
};
