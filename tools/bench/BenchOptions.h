#pragma once
// Command line of veltria-bench:
//   veltria-bench [--levels A-B] [--frames N] [--runs R] [--csv]
//                 [--surface-variant FILE.vert] [--evaluation-only]
//                 [--creases] [--tag-angle DEG] [--limit] [--no-culling]
//                 [--adaptive] [--pixels-per-edge P]
//                 [--uv-interpolation R] [--texcoords] [--side-program] [--gpu-step] MESH...
// Levels default to 0-4, frames per timed run to 10, runs to 5.

#include "mesh/UvInterpolation.h"

#include <string>
#include <vector>

struct BenchOptions {
    int firstLevel = 0;
    int lastLevel = 4;
    int frames = 10;
    int runs = 5;
    bool csv = false;
    bool evaluationOnly = false;  // time the surface evaluation alone
    bool creases = false;         // time ours with the sharpness tags followed and switched off
    bool limit = false;           // time ours at the limit against level L + 1
    bool texture = false;         // time ours with the mesh's image against without
    float tagAngle = -1.0f;       // tag meshes read without tags by this angle (degrees), or not
    bool culling = true;          // ours draws only the patches that can show
    bool adaptive = false;        // ours draws each patch at the level its size in the window asks for
    float pixelsPerEdge = 2.0f;   // the longest patch edge in the window under adaptive
    UvInterpolation uvInterpolation = UvInterpolation::linear;  // how ours refines texture coordinates
    bool texCoords = false;       // time ours with the mesh's texture coordinates and without
    std::string surfaceVariant;  // a candidate surface vertex program, or empty
    bool sidePrograms = false;    // time the evaluated draw with the side fetch built in and left out
    bool gpuStep = false;         // time the GPU step's render-to-texture passes against its compute passes
    std::vector<std::string> meshes;

    // Fills the options from argv; prints the usage and returns false on a
    // malformed option or when no mesh is named.
    bool parse(int argc, char** argv);
    static void printUsage();
};
