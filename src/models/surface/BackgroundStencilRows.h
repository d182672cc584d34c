#pragma once
// The stencil rows of a mesh (buildStencilRows) built on a thread of their
// own, so that the second core builds them while the loading thread goes on.
// The thread only reads the mesh, which must stay alive and unchanged until
// finish or destruction (which waits for the thread), and the mesh's linked
// triangle records when it is given them, which it holds until it is done.

#include "prep/refine/StencilRows.h"

#include <exception>
#include <memory>
#include <thread>
#include <vector>

class Model3D;
struct MeshTriangle;

class BackgroundStencilRows {
public:
    BackgroundStencilRows() = default;
    ~BackgroundStencilRows();
    BackgroundStencilRows(const BackgroundStencilRows&) = delete;
    BackgroundStencilRows& operator=(const BackgroundStencilRows&) = delete;

    // Starts building the rows of mesh, following its sharpness tags or as if
    // it had none; at most once. linked, when given, holds the records
    // TriangleTopology::buildTopology made from the mesh's indices (the Loop
    // step's): the rows are built on them instead of on records of their own.
    // Whoever else holds them may read them meanwhile, but not change them.
    void start(const Model3D& mesh, bool followSharpness,
               std::shared_ptr<const std::vector<MeshTriangle*>> linked = nullptr);
    // Waits for the rows: false when they were not started or failed (after
    // their message); what the thread threw (running out of memory) is
    // rethrown here.
    bool finish();
    // The rows built; complete once finish returned true.
    StencilRows& getRows() { return rows; }

private:
    StencilRows rows;
    std::thread thread;
    bool built = false;
    std::exception_ptr failure;
};
