// How recorders reserve list space: through the guest calls of
// CommandList::AllocateSlots and CommandList::AllocateBytes, as the title's
// recorders make them, but with the refusal checked. A refused request
// answers 0 and writes one rate-limited line naming the recorder by the
// return address of its call; the recorder then drops its command and writes
// nothing, instead of writing it through guest address 0.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace command_list {

// `slots` slots of `list`: r3 = list, r4 = slots, LR = `caller` (the return
// address of the recorder's call, as the call leaves it), then
// CommandList::AllocateSlots. The first slot's address, or 0 when refused.
uint32_t ReserveSlots(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t slots, uint32_t caller);

// `bytes` bytes of `list` in whole slots, with a {21, slots} header in front
// when `with_header` is set: r3 = list, r4 = bytes, r5 = with_header, LR =
// `caller`, then CommandList::AllocateBytes. The payload's address, or 0 when
// refused.
uint32_t ReserveBytes(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t bytes, bool with_header, uint32_t caller);

// `count` 24-byte vertices of `list` in whole slots, with a {5, count}
// header in front when `with_header` is set: r3 = list, r4 = count, r5 =
// with_header, LR = `caller`, then CommandList::AllocateVertices. The
// vertices' address, or 0 when refused.
uint32_t ReserveVertices(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t count, bool with_header,
                         uint32_t caller);

// One 80-byte resolve block of `list` (five slots), with a {25, 5} header in
// front when `with_header` is set: r3 = list, r4 = with_header, LR =
// `caller`, then CommandList::AllocateResolve. The block's address, or 0
// when refused.
uint32_t ReserveResolve(PPCContext& ctx, uint8_t* base, uint32_t list, bool with_header, uint32_t caller);

// For tests: the refusal lines are counted from zero again.
void ResetRecorderReportsForTest();

}  // namespace command_list
