// log and log10 over the kernel of logpow_log_kernel.h, with the processor's
// fused instruction where it has one and libm's fma call elsewhere.
#include "c_runtime/logpow_functions.h"
#include "c_runtime/logpow_log_kernel.h"

namespace c_runtime {

namespace {
constexpr double kLog10E = 0x1.bcb7b1526e50ep-2;

[[gnu::target("fma"), gnu::noinline]] double LogByInstruction(double x) {
    return log_kernel::LogOf<guest::ThroughInstruction>(x);
}
}  // namespace

double Log(double x) {
    return guest::g_fma_instruction ? LogByInstruction(x) : log_kernel::LogOf<guest::ThroughLibm>(x);
}

double Log10(double x) { return Log(x) * kLog10E; }

}  // namespace c_runtime
