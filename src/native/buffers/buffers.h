// What the renderer asks the buffers module: which guest physical memory the
// title's memcpy wrote, in what order and by whom, and the buffer objects the
// replayed commands bind. Everything runs on the render thread unless said
// otherwise; physical addresses and sizes are 32-bit.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/physical_memory.h"
#include "native/buffers/write_recording.h"
#include "native/buffers/written_segments.h"

namespace native {

using buffers::Coverage;
using buffers::WrittenRange;

// A guest address from here up lies in the physical memory views.
inline constexpr uint32_t kPhysicalViewsStart = kPhysicalViewBase;

// The physical address of a guest address in the physical views: the 4 KiB
// page view at 0xE0000000 is one page further on.
constexpr uint32_t PhysicalAddressOf(uint32_t address) {
    return (address & 0x1FFFFFFF) + (address >= 0xE0000000 ? 0x1000u : 0u);
}

bool Buffers_Logging();            // native_renderer_log_buffers
bool Buffers_LogPhysicalWrites();  // native_renderer_log_physical_writes

// The newest sequence of the writes overlapping [start, start + size), 0 when
// none did.
uint64_t Buffers_NewestWrite(uint32_t start, uint32_t size);
Coverage Buffers_CoverageOf(uint32_t start, uint32_t size);
// The writes taken since the last call, in the order taken.
void Buffers_TakeNewWrites(std::vector<WrittenRange>& out);
// The writes taken since the last call while mirror collecting is on.
void Buffers_TakeMirrorWrites(std::vector<WrittenRange>& out);
// Switches mirror collecting on for good, seeding it with every segment.
void Buffers_CollectMirrorWrites();
void Buffers_KeepSegments(bool keep);
uint64_t Buffers_Sequence();
// Takes the pending writes (the passes' frame start).
void Buffers_TakePending();

// The renderer's start failed, which is final: memcpy records no more
// physical writes for the rest of the run. Any thread.
void Buffers_OnRendererFailed();

// The replayed commands' buffer objects: OnCommandLogged when
// native_renderer_log_buffers is set, else nothing.
void Buffers_OnCommand(uint8_t* base, uint32_t command_id, uint32_t slots, uint32_t slot_count);
// Notes the buffer objects commands 11 (stream source) and 12 (indices) bind
// and logs the summary every 5 seconds.
void OnCommandLogged(uint8_t* base, uint32_t command_id, uint32_t slots, uint32_t slot_count);

}  // namespace native
