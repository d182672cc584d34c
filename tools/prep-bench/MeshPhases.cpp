#include "MeshPhases.h"

#include "OsdReference.h"
#include "PhaseMeter.h"

#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "models/surface/BackgroundStencilRows.h"
#include "models/surface/SurfacePreparation.h"
#include "prep/BFTModelData.h"
#include "prep/refine/StencilRows.h"
#include "prep/SurfaceLayout.h"

#include <opensubdiv/far/stencilTable.h>
#include <opensubdiv/far/stencilTableFactory.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

#include <cstdio>
#include <memory>

using namespace OpenSubdiv;

namespace {

// The same steps after reading as the program takes them when it loads a
// mesh (ModelBFT::prepareGpuData): the Loop step, then the patches and the
// layout on this thread while a second builds the stencil rows. Its wall time
// is what a user waits for on two cores; its processor time is that of both
// threads.
bool measureAsLoaded(const Model3D& read, PhaseMeter& meter)
{
    std::unique_ptr<Model3D> copy(new Model3D());
    read.copyGeometryTo(*copy);
    SurfacePreparation preparation;
    if (!preparation.adopt(std::move(copy)))
        return false;
    return meter.run("ours as loaded: two threads", [&] {
        BackgroundStencilRows stencilRows;
        const Model3D& mesh = *preparation.getMesh();
        const bool prepared = preparation.prepare(
            [&] { stencilRows.start(mesh, true, preparation.getCoarseTriangles()); });
        return stencilRows.finish() && prepared;
    });
}

// Our steps, in the order the program takes them when it loads a file and
// shows it at level 0 (the CPU side of ModelBFT and ModelCoarse).
// A step that fails stops only the steps that need its result: the stencil
// rows and the coarse copy are measured even when the layout refuses the
// mesh (too many patches for a job word), so that such a mesh still gets
// its figures.
bool measureOurs(const char* path, PhaseMeter& meter, std::unique_ptr<Model3D>& mesh)
{
    Model3D coarseCopy;
    BFTModelData prepared;
    SurfaceLayout layout;
    StencilRows rows;
    std::vector<uint32_t> quads;
    if (!meter.run("read file", [&] {
            mesh.reset(ModelLoader::instance()->createModel(path));
            return mesh != nullptr;
        }))
        return false;
    // First, on memory the process has not touched yet, as in a fresh program.
    const bool asLoaded = measureAsLoaded(*mesh, meter);
    // The stencil rows share the Loop step's linked triangles, which the
    // program's stencil thread holds while the patches and the layout are built.
    std::shared_ptr<const std::vector<MeshTriangle*>> linked;
    const bool stepped = meter.run("Loop step (structure only)", [&] { return prepared.takeLoopStep(*mesh); });
    if (stepped)
        linked = prepared.getCoarseTriangles();
    const bool patched =
        stepped && meter.run("patches of level 1, crease flags", [&] { return prepared.buildLevel1Patches(); });
    const bool laidOut = patched && meter.run("surface layout", [&] {
        const bool built =
            layout.build(prepared.patches, uint32_t(prepared.level1VertexCount), &prepared.level1Across);
        std::vector<uint32_t>().swap(prepared.level1Across);
        return built;
    });
    const bool stencils = meter.run("stencil rows of the GPU step", [&] {
        const bool built = linked ? buildStencilRows(*linked, mesh->positions.size(), rows)
                                  : buildStencilRows(mesh->indices, mesh->positions.size(), rows);
        linked.reset();
        return built;
    });
    meter.run("coarse model copy, quads", [&] {
        mesh->copyGeometryTo(coarseCopy);
        coarseCopy.toQuadIndices(quads);
        return true;
    });
    return asLoaded && laidOut && stencils;
}

// Topology, one uniform Loop level and the stencil table of that level.
bool measureOpenSubdiv(const Model3D& mesh, PhaseMeter& meter)
{
    typedef Far::TopologyRefinerFactory<Far::TopologyDescriptor> Factory;
    std::unique_ptr<Far::TopologyRefiner> refiner;
    std::unique_ptr<const Far::StencilTable> stencils;
    return meter.run("OpenSubdiv topology", [&] {
               const std::vector<int> faceSizes(mesh.indices.size() / 3, 3);
               const std::vector<int> faceVertices(mesh.indices.begin(), mesh.indices.end());
               Far::TopologyDescriptor descriptor;
               descriptor.numVertices = int(mesh.positions.size());
               descriptor.numFaces = int(faceSizes.size());
               descriptor.numVertsPerFace = faceSizes.data();
               descriptor.vertIndicesPerFace = faceVertices.data();
               Sdc::Options options;
               options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
               refiner.reset(Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_LOOP, options)));
               return refiner != nullptr;
           })
           && meter.run("OpenSubdiv refine one level", [&] {
                  refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(1));
                  return true;
              })
           && meter.run("OpenSubdiv stencil table", [&] {
                  Far::StencilTableFactory::Options options;
                  options.generateIntermediateLevels = false;
                  options.generateOffsets = true;
                  stencils.reset(Far::StencilTableFactory::Create(*refiner, options));
                  return stencils != nullptr;
              });
}

}  // namespace

bool benchmarkFile(const char* path)
{
    PhaseMeter meter;
    std::unique_ptr<Model3D> mesh;
    const bool ours = measureOurs(path, meter, mesh);
    if (!mesh) {
        meter.print();
        return false;
    }
    const size_t ourSteps = meter.stepCount();
    std::printf("%s: %zu triangles, %zu vertices\n", path, mesh->indices.size() / 3, mesh->positions.size());
    const size_t firstOsdStep = meter.stepCount();
    if (!measureOpenSubdiv(*mesh, meter)) {
        meter.print();
        return false;
    }
    const size_t osdSteps = meter.stepCount();
    // Row 0 is the reading, row 1 the preparation as loaded, then the steps.
    meter.addSum("ours: steps after reading", 2, ourSteps - 1);
    meter.addSum("ours: reading + steps", 0, ourSteps - 1, 1);
    meter.addSum("OpenSubdiv: topology + refine + stencils", firstOsdStep, osdSteps - 1);
    meter.print();
    return ours;
}
