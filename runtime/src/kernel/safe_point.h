// A point in a kernel call where a guest thread may be stopped: the imports
// pass through it, and a thread the kernel asked to stop ends there.
#pragma once

namespace kivo::kernel {

// Ends the calling guest thread (XThread::Exit(0)) when a stop was asked of
// it; otherwise, and off a guest thread, returns at once.
void ReachSafePoint();

}  // namespace kivo::kernel
