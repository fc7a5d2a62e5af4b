// The recorder the buffers module puts on the title's memcpy override.
#pragma once

#include "c_runtime/mem_overrides.h"

namespace native::buffers {

// The recorder itself.
c_runtime::GuestCopyRecorder InstalledRecorder();

// Puts the recorder on the override, hearing the copies into the physical
// views (done before main; for a test that took it off to put it back).
void InstallRecorder();

// Puts the physical-write log's look on the override: from then on, while
// native_renderer_log_physical_writes is set, each copy into the physical
// views is compared with its destination before the copy and logged after
// it. The log's first frame start does it, so the override costs nothing
// more until the log is first on.
void WatchPhysicalWrites();

// Whether the recorder hears copies below the physical views as well, for
// the header check of the buffers log.
void HearCopiesBelowThePhysicalViews(bool hear);

}  // namespace native::buffers
