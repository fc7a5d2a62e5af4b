// The recorder the buffers module puts on the title's memcpy override.
#pragma once

#include "c_runtime/mem_overrides.h"

namespace native::buffers {

// The recorder itself.
c_runtime::GuestCopyRecorder InstalledRecorder();

// Puts the recorder on the override, hearing the copies into the physical
// views (done before main; for a test that took it off to put it back).
void InstallRecorder();

// Whether the recorder hears copies below the physical views as well, for
// the header check of the buffers log.
void HearCopiesBelowThePhysicalViews(bool hear);

}  // namespace native::buffers
