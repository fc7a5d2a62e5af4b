/*
 * Handles two failures of a car body's set-up: a refused allocation ends the process, while a
 * reset without a body is only logged and control returns to the caller.
 */
#include "car_physics/body_lifetime.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "kivo/logging.h"

namespace car_physics {

void EndForNoBodyMemory(const char* function, const char* what, uint32_t size) {
    const std::string line = fmt::format(
        "{}: the title's operator new gave no memory for the {} ({} bytes asked); ending the title", function, what,
        size);
    base::Log(base::LogLevel::kError, "{}", line);
    // abort runs no exit handlers, so log and stderr are flushed first.
    kivo::FlushLogging();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

void ReportResetWithoutBody(uint32_t vehicle) {
    static constinit std::atomic<bool> reported{false};
    // exchange returns the old value, so just one caller gets past this, even across threads.
    if (reported.exchange(true, std::memory_order_acq_rel)) return;
    base::Log(base::LogLevel::kWarning,
              "Vehicle::ResetBody: vehicle {:#010x} has no rigid body; allocating one as Vehicle::CreateBody does",
              vehicle);
}

}  // namespace car_physics
