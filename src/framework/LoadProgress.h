#pragma once
// Progress of the mesh being loaded: which mesh, which step, how far. The
// loading code reports, the application shows it.
//
// Once a mesh has been loading for longer than quietSeconds, every new step
// and every further tenth of a step prints "  <mesh>: <step> <percent>%" on
// its own line; shorter loads print nothing. The listener (the application's
// window) hears the mesh, step and percentage at most every redrawSeconds,
// from the first report on. Reports are cheap: loops may report every few
// thousand items. One loading thread at a time.

#include <functional>
#include <string>

class LoadProgress {
public:
    using Listener = std::function<void(const std::string& mesh, const std::string& step, int percent)>;

    static constexpr double quietSeconds = 1.0;
    static constexpr double redrawSeconds = 0.25;

    // Replaces the listener (an empty one removes it).
    static void setListener(Listener listener);
    // A new mesh (its file name) starts loading.
    static void beginMesh(const std::string& mesh);
    // Step of the current mesh at fraction 0 .. 1 of the step.
    static void report(const char* step, double fraction);
    // The current mesh is loaded (or refused).
    static void endMesh();
};
