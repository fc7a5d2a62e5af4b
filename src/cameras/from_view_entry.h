// The guard on the viewport entry a camera pass copies, shared by the
// translated CameraPass::FromViewport and the native one. The title indexes
// the viewport table and the entries without a bound and reads the table
// word even while no table exists; both forms instead leave the pass as it
// was when there is no table, the viewport index is above 2, the entry index
// above 19 or the viewport pointer is 0, and say so once.
#pragma once

#include <atomic>
#include <cstdint>

#include "guest/once_log.h"
#include "records/viewport.h"

namespace cameras {

inline bool ViewportIndicesOutOfRange(uint32_t viewport_index, uint32_t entry_index) {
    return viewport_index >= viewport::kTableCount || entry_index >= viewport::kEntryCount;
}

inline constinit std::atomic<uint8_t> missing_viewport_entry_once{0};

[[gnu::cold]] inline void ReportMissingViewportEntry() {
    guest::LogOnceAs(missing_viewport_entry_once, "CameraPass::FromViewport: ",
                     "no viewport entry for the indices given (or no viewport table); the pass is left as it was");
}

}  // namespace cameras
