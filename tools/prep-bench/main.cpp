// Times the CPU preparation of a mesh for GPU subdivision.
//
// Without arguments: topology, the Loop step, patches of the refined mesh and
// the stencil rows, on generated tori of growing size; the best of five runs
// of each stage, in processor milliseconds.
//
// With mesh files: the read, then the whole preparation after reading as the
// program runs it (the stencil rows on a second thread beside the patches and
// the layout), then every step the program takes from reading the file to the
// arrays of the first drawable level, once each on one thread, and then OpenSubdiv's
// topology, one uniform Loop refinement and the stencil table of that level on
// the same mesh, in the same run. Every step prints its wall and processor
// time and the peak resident memory of the process while it ran (the peak is
// reset before each step; see PhaseMeter).

#include "MeshPhases.h"

#include "mesh/Model3D.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/refine/StencilRows.h"
#include "prep/TriangleTopology.h"

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Torus of around x along quads, two triangles each; every valence 6 except
// for a few vertices whose fans are split differently, so that extraordinary
// vertices (valence 5 and 7) occur as in real meshes.
void makeTorus(int around, int along, Model3D& model)
{
    model.positions.clear();
    model.indices.clear();
    for (int y = 0; y < along; ++y) {
        for (int x = 0; x < around; ++x) {
            const float u = 6.2831853f * float(x) / float(around);
            const float v = 6.2831853f * float(y) / float(along);
            const float r = 2.0f + 0.7f * std::cos(v);
            model.positions.push_back(Vec3(r * std::cos(u), r * std::sin(u), 0.7f * std::sin(v)));
        }
    }
    auto at = [&](int x, int y) { return uint32_t((y % along) * around + (x % around)); };
    for (int y = 0; y < along; ++y) {
        for (int x = 0; x < around; ++x) {
            const uint32_t a = at(x, y), b = at(x + 1, y), c = at(x + 1, y + 1), d = at(x, y + 1);
            if ((x * 7 + y * 3) % 11 == 0)
                model.indices.insert(model.indices.end(), {a, b, d, b, c, d}); // other diagonal
            else
                model.indices.insert(model.indices.end(), {a, b, c, a, c, d});
        }
    }
    model.computeNormals();
}

double processMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// Best of five runs, in processor time of this process: on a shared machine
// the wall clock mostly measures the other processes.
double bestMilliseconds(const std::function<bool()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const double start = processMilliseconds();
        if (!run()) {
            std::printf("stage failed\n");
            return -1.0;
        }
        best = std::min(best, processMilliseconds() - start);
    }
    return best;
}

void benchmark(int around, int along)
{
    Model3D coarse;
    makeTorus(around, along, coarse);
    const size_t triangles = coarse.indices.size() / 3;
    const TriangleTopology topology;

    const double topologyMs = bestMilliseconds([&] {
        std::vector<MeshTriangle*> records;
        const bool ok = topology.buildTopology(coarse.indices, records);
        TriangleTopology::deleteTriangles(records);
        return ok;
    });
    Model3D refined;
    const double refineMs = bestMilliseconds([&] {
        refined.indices = coarse.indices;
        refined.positions = coarse.positions;
        refined.normals = coarse.normals;
        refined.sharpness = coarse.sharpness;
        return refineOnce(&refined);
    });
    PatchList patches;
    const double patchMs = bestMilliseconds([&] { return topology.buildPatches(&refined, patches); });
    StencilRows rows;
    const double stencilMs = bestMilliseconds(
        [&] { return buildStencilRows(coarse.indices, coarse.positions.size(), rows, &coarse.sharpness); });

    std::printf("%7zu triangles, %6zu vertices -> %7zu triangles, %6zu vertices\n", triangles,
                coarse.positions.size(), refined.indices.size() / 3, refined.positions.size());
    std::printf("  topology (coarse)        %8.1f ms\n", topologyMs);
    std::printf("  refineOnce               %8.1f ms\n", refineMs);
    std::printf("  buildPatches (refined)   %8.1f ms\n", patchMs);
    std::printf("  buildStencilRows         %8.1f ms  (strides %d / %d)\n", stencilMs, rows.vertexStride,
                rows.normalStride);
    std::printf("  preparation total        %8.1f ms\n\n", refineMs + patchMs + stencilMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            if (!benchmarkFile(argv[i]))
                return 1;
        return 0;
    }
    benchmark(100, 50);   //  10 000 triangles
    benchmark(250, 200);  // 100 000 triangles
    benchmark(500, 400);  // 400 000 triangles
    return 0;
}
