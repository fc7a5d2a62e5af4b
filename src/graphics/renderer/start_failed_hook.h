// What must stop when the renderer's start fails for good: the buffers module
// sets this before main so that physical copies stop queueing writes that no
// renderer will ever take. The start calls it once, on the render thread.
#pragma once

namespace native {

inline void (*on_renderer_start_failed)() = nullptr;

}  // namespace native
