// Measures the rows of their own that the patches the shared tables cannot
// express need: for each mesh, the preparation the model does anyway
// (BFTModelData::build), then for every level the number of such patches,
// the bytes of the rows (weights and per-patch offsets) and the processor
// time of ModelRows::build, the best of three runs. The tables are those of
// the program, maximum valence 18 (or --valence N).
//
//   veltria-model-rows [--valence N] [--strip RUNS] [MESH...]
//   (without meshes: the catalogue, content/models/, from the project root)
//
// --strip RUNS adds a generated worst case: a band between two boundary
// lines triangulated in RUNS alternating fans of 5 to 15 triangles, so that
// nearly every boundary vertex has a valence of 8 to 18 and nearly every
// patch lies next to one (a fan of n triangles around a vertex of one line
// gives it valence n + 3).

#include "bft/ModelRows.h"
#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

const char* catalogue[] = {"guy3_quad.obj",  "bigguy_00_quad.obj", "cube_quad.obj", "head_quad.obj",
                           "monsterfrog_mapped_00_quad.obj", "shipquads_quad.obj", "subdbox_quad.obj",
                           "tree_quad.obj",  "hose_quad.obj",      "geosphere.obj", "sphereval5.obj",
                           "teapot.obj",     "hand.off",           "tweety.obj",    "robot.obj"};

double processMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

void makeStrip(int runs, Model3D& model)
{
    uint32_t bottom = 0, top = 1;
    model.positions = {Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)};
    for (int r = 0; r < runs; ++r) {
        const int fan = 5 + (r * 7) % 11;
        for (int step = 0; step < fan; ++step) {
            const uint32_t added = uint32_t(model.positions.size());
            const float x = 0.05f * float(added);
            const bool onTop = r % 2 == 0;
            model.positions.push_back(Vec3(x, onTop ? 1.0f : 0.0f, 0.2f * std::sin(x)));
            model.indices.insert(model.indices.end(), {bottom, added, top});
            (onTop ? top : bottom) = added;
        }
    }
    model.computeNormals();
}

// Builds the model data from path, or from a generated strip of `strip` runs.
bool prepare(const std::string& path, int strip, BFTModelData& data)
{
    if (strip == 0)
        return data.build(path);
    Model3D model;
    makeStrip(strip, model);
    return data.build(model);
}

bool measure(const std::string& path, int strip, int maxValence)
{
    BFTModelData data;
    double prepareMs = 1e30;
    for (int run = 0; run < 3; ++run) {
        const double start = processMilliseconds();
        if (!prepare(path, strip, data)) {
            std::printf("%s: preparation failed\n", path.c_str());
            return false;
        }
        prepareMs = std::min(prepareMs, processMilliseconds() - start);
    }
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::printf("%-32s %7zu patches, preparation %7.1f ms\n", name.c_str(), data.patches.size(), prepareMs);
    for (int level = 0; level <= ModelRows::maxLevel; ++level) {
        ModelRows rows;
        double buildMs = 1e30;
        for (int run = 0; run < 3; ++run) {
            const double start = processMilliseconds();
            if (!rows.build(data, level, maxValence))
                return false;
            buildMs = std::min(buildMs, processMilliseconds() - start);
        }
        std::printf("    level %d: %6zu own patches, stride %2d, %10zu bytes of rows + %7zu of offsets, %8.2f ms\n",
                    level, rows.ownPatchCount(), rows.rowStride, rows.weights.size() * sizeof(float),
                    rows.patchFirst.size() * sizeof(int32_t), buildMs);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int maxValence = 18;
    int strip = 0;
    std::vector<std::string> meshes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--valence") == 0 && i + 1 < argc)
            maxValence = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--strip") == 0 && i + 1 < argc)
            strip = std::max(1, std::atoi(argv[++i]));
        else
            meshes.push_back(argv[i]);
    }
    if (meshes.empty() && strip == 0)
        for (const char* file : catalogue)
            meshes.push_back(std::string("content/models/") + file);
    bool ok = true;
    for (const std::string& mesh : meshes)
        ok = measure(mesh, 0, maxValence) && ok;
    if (strip > 0)
        ok = measure("strip of " + std::to_string(strip) + " runs", strip, maxValence) && ok;
    return ok ? 0 : 1;
}
