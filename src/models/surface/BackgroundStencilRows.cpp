/*
 * Runs buildStencilRows on one thread and hands its result, or its exception, to whoever calls
 * finish.
 */
#include "models/surface/BackgroundStencilRows.h"

#include "mesh/Model3D.h"

BackgroundStencilRows::~BackgroundStencilRows()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    if (thread.joinable())
        thread.join();
}

void BackgroundStencilRows::start(const Model3D& mesh, bool followSharpness,
                                  std::shared_ptr<const std::vector<MeshTriangle*>> linked)
{
    if (thread.joinable())
        return;
    const SharpnessTags* tags = followSharpness ? &mesh.sharpness : nullptr;
    // linked is captured by value, so the thread shares ownership of the records; mutable lets it
    // drop that share.
    thread = std::thread([this, &mesh, tags, linked]() mutable {
        try {
            const size_t vertexCount = mesh.positions.size();
            built = linked ? buildStencilRows(*linked, vertexCount, rows, tags)
                           : buildStencilRows(mesh.indices, vertexCount, rows, tags);
        } catch (...) {
            // An exception leaving the thread function would terminate the program, so it is kept
            // for finish.
            failure = std::current_exception();
        }
        // The records are freed here when the preparation is done with them.
        linked.reset();
    });
}

bool BackgroundStencilRows::finish()
{
    if (!thread.joinable())
        return built;
    // The join also makes the thread's writes to rows, built and failure visible here.
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return built;
}
