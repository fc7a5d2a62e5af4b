// What the pause-menu log and the action mappers ask of frame pacing: whether
// the running pass is render-only, and the input-read log's counter. The
// pass kind is frame pacing's unless a test installs a query of its own.
// Input reads go to frame pacing's input-read log unless a test installs a
// counter of its own.
#pragma once

#include <cstdint>

namespace debug {

using RenderOnlyPassQuery = bool (*)();
using InputReadNote = void (*)(uint32_t callee, uint32_t caller, uint32_t processor, uint32_t mask, bool result);

void SetRenderOnlyPassQuery(RenderOnlyPassQuery query);  // nullptr restores the default
void SetInputReadNote(InputReadNote note);                // nullptr restores the default

bool IsRenderOnlyPass();
void NoteInputRead(uint32_t callee, uint32_t caller, uint32_t processor, uint32_t mask, bool result);

}  // namespace debug
