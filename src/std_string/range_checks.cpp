/*
 * Performs the copy behind assign and append, and ends the process with a logged error when a step
 * fails too late to fall back on the translated function.
 */
#include "std_string/range_checks.h"

#include <cstdlib>
#include <cstring>

#include "base/log.h"

namespace std_string {

void CopyChecked(uint8_t* base, uint32_t destination, uint32_t destination_size, uint32_t source, uint32_t count,
                 const char* label) {
    if (count == 0) return;
    // After a growth the callers have checked only the source, so the new buffer is first tested
    // here.
    const bool sound = destination != 0 && source != 0 && destination < kPhysicalViews && count <= destination_size &&
                       c_runtime::InOneView(destination, count) && c_runtime::InOneView(source, count) &&
                       !c_runtime::MayShare(destination, count, source, count);
    if (!sound) {
        base::Log(base::LogLevel::kError, "std::string: {}: memcpy_s({:08X}, {}, {:08X}, {}) failed after its checks",
                  label, destination, destination_size, source, count);
        std::abort();
    }
    // memcpy needs disjoint ranges, which the MayShare test above ensures.
    std::memcpy(base + destination, base + source, count);
}

void RefusedAfterChecks(const char* label) {
    base::Log(base::LogLevel::kError, "std::string: {} refused after its checks", label);
    std::abort();
}

}  // namespace std_string
