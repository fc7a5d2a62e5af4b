// The late-write check: at the frame's end every range the frame's draws
// copied is hashed again, and one whose bytes changed since its copy was
// written while the frame was being recorded, after the draw had read it.
#include <fmt/format.h>

#include <span>
#include <string>

#include "base/hash64.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"

namespace native {

void Passes::State::CheckLateWrites() {
    if (guest_base != nullptr) {
        for (const LateWrite& copied : late_writes) {
            ++late_write_counts.rechecked;
            const uint64_t now =
                base::Hash64(std::span<const uint8_t>(PhysicalByte(guest_base, copied.start), copied.size));
            if (now == copied.hash) continue;
            ++late_write_counts.changed;
            ++late_write_counts.by_vertex_shader[copied.vertex_shader];
            if (late_write_counts.first.empty()) {
                late_write_counts.first =
                    fmt::format("{} {:08X} ({} bytes) of vs {:016X}", copied.index ? "index" : "vertex", copied.start,
                                copied.size, copied.vertex_shader);
            }
        }
    }
    late_writes.clear();
}

std::string Passes::TakeLateWrites() {
    State::LateWriteCounts& counts = state_->late_write_counts;
    std::string text =
        fmt::format("{} of {} copied ranges changed by the end of the frame", counts.changed, counts.rechecked);
    if (!counts.first.empty()) {
        text += ", e.g. " + counts.first + "; by vertex shader:";
        for (const auto& [shader, count] : counts.by_vertex_shader) text += fmt::format(" {:016X} x{}", shader, count);
    }
    counts = {};
    return text;
}

}  // namespace native
