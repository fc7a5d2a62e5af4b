#pragma once

namespace debug {

// The thread CPU sampler, switched by --log_thread_cpu. Its sampling comes with
// the debugging aids; until then starting and stopping have nothing to do.
void ThreadCpu_Start();
void ThreadCpu_Stop();

}  // namespace debug
