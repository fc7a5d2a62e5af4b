// What each host thread keeps for the reference counts: the shader its
// running SetVertexShader call rebinds, and that call's counters and report
// time. Thread-local, so a rebind on one thread never skips another thread's
// reference changes.
#pragma once

#include <cstdint>

namespace refcount {

struct ThreadState {
    uint32_t skip_marker = 0;        // 0, or the shader being rebound
    uint64_t shader_calls = 0;       // SetVertexShader calls on this thread
    uint64_t shader_rebinds = 0;     // those that bound the shader already bound
    int64_t last_report_ns = 0;      // steady clock
};

inline ThreadState& ThisThread() {
    constinit thread_local ThreadState state;
    return state;
}

}  // namespace refcount
