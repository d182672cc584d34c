#pragma once
// The passes of one frame of a surface, in the order they run, and an
// observer called around each one (tools time them).

#include <functional>

enum class FramePass { capture, step, evaluation, surface };

// Called with begin set before a pass runs and with it cleared after.
using PassObserver = std::function<void(FramePass pass, bool begin)>;
