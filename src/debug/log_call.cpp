#include "debug/log_call.h"

namespace debug {

// What the pause-time call log writes comes with the debugging aids; until then
// a call site that fires logs nothing and changes nothing.
void LogCall(const char*, PPCContext&) {}

}  // namespace debug
