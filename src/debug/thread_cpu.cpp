/*
 * Does nothing in either call, so their order doesn't matter.
 */
#include "debug/thread_cpu.h"

namespace debug {

void ThreadCpu_Start() {}
void ThreadCpu_Stop() {}

}  // namespace debug
