#pragma once
// The stencil rows of a mesh (buildStencilRows) built on a thread of their
// own, so that the second core builds them while the loading thread goes on.
// The thread only reads the mesh, which must stay alive and unchanged until
// finish or destruction (which waits for the thread).

#include "prep/StencilRows.h"

#include <exception>
#include <thread>

class Model3D;

class BackgroundStencilRows {
public:
    BackgroundStencilRows() = default;
    ~BackgroundStencilRows();
    BackgroundStencilRows(const BackgroundStencilRows&) = delete;
    BackgroundStencilRows& operator=(const BackgroundStencilRows&) = delete;

    // Starts building the rows of mesh, following its sharpness tags or as if
    // it had none; at most once.
    void start(const Model3D& mesh, bool followSharpness);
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
