#pragma once
// The CPU preparation of a surface, done once when a mesh loads: the coarse
// mesh as read, the structure of one Loop step of it (the level-1
// topology), one patch per level-1 triangle and the numbering of the drawn
// surface's vertices (SurfaceLayout). What it keeps also builds, later, the
// rows of the patches the shared tables cannot express.

#include "prep/BFTModelData.h"
#include "prep/SurfaceLayout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Model3D;
class ModelRows;
struct MeshTriangle;

class SurfacePreparation {
public:
    SurfacePreparation();
    ~SurfacePreparation();
    SurfacePreparation(const SurfacePreparation&) = delete;
    SurfacePreparation& operator=(const SurfacePreparation&) = delete;

    // Reads the mesh: "File does not exist <path>" for a missing file, the
    // readers' messages otherwise; false on failure.
    bool read(const char* path);
    // Takes a mesh read (and perhaps given sharpness tags) elsewhere and
    // moves it so that its extent is centred on 0 (its origin keeps the
    // shift), as read does, unless centre is false (a mesh made from one
    // centred already keeps its positions bit for bit); false for null.
    bool adopt(std::unique_ptr<Model3D> readMesh, bool centre = true);
    // Takes the structure of one Loop step of the mesh read and builds the
    // patches and the layout; false, after the topology's message, when a
    // step fails. afterLoopStep, when given, runs once the Loop step has
    // accepted the mesh, before the patches are built.
    bool prepare(const std::function<void()>& afterLoopStep = nullptr);

    const Model3D* getMesh() const { return mesh.get(); }
    // The mesh's linked triangle records while afterLoopStep runs (see
    // BFTModelData::getCoarseTriangles).
    std::shared_ptr<const std::vector<MeshTriangle*>> getCoarseTriangles() const { return data.getCoarseTriangles(); }
    const PatchList& getPatches() const { return data.patches; }
    int getLevel1VertexCount() const { return data.level1VertexCount; }
    const SurfaceLayout& getLayout() const { return layout; }
    // Rows of the patches the shared table of the level cannot express,
    // following the mesh's sharpness tags or, when followSharpness is false,
    // those of the mesh without its tags; empty (after a message) when they
    // cannot be built. limit builds the limit rows (ModelRows::build).
    // level1Indices is the caller's store of the level-1 triangles between
    // calls: empty at first, they are taken into it (takeLevel1Indices) the
    // first time a patch needs rows of its own, and reused after.
    ModelRows buildModelRows(int level, int maxValence, bool followSharpness, bool limit,
                             std::vector<uint32_t>& level1Indices) const;

    // Per patch, how far its corners were turned from those of its level-1
    // triangle: corner c of patch p is corner (c + turn) mod 3 of level-1
    // triangle p. Empty when the Loop step cannot be taken again.
    std::vector<uint8_t> patchTurns() const;

private:
    // The level-1 triangles, from the Loop step of the mesh taken again:
    // prepare drops them once the layout is built, since most meshes never
    // need them and a big mesh's list is large. Empty when the step cannot
    // be taken.
    std::vector<uint32_t> takeLevel1Indices() const;

    std::unique_ptr<Model3D> mesh;
    BFTModelData data;
    SurfaceLayout layout;
};
