/*
 * Runs one build on a worker thread and hands its result or exception to the caller through
 * members that finish reads only after the join.
 */
#include "models/BackgroundStencilRows.h"

#include "mesh/Model3D.h"

BackgroundStencilRows::~BackgroundStencilRows()
{
    if (thread.joinable())
        thread.join();
}

void BackgroundStencilRows::start(const Model3D& mesh, bool followSharpness)
{
    if (thread.joinable())
        return;
    const SharpnessTags* tags = followSharpness ? &mesh.sharpness : nullptr;
    thread = std::thread([this, &mesh, tags] {
        try {
            built = buildStencilRows(mesh.indices, mesh.positions.size(), rows, tags);
        } catch (...) {
            // An exception leaving the thread function would end the process, so it is kept for
            // finish.
            failure = std::current_exception();
        }
    });
}

bool BackgroundStencilRows::finish()
{
    if (!thread.joinable())
        return built;
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return built;
}
