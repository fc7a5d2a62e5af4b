#include "command_list/overrides.h"

#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "command_list/flags.h"
#include "command_list/lifecycle.h"
#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"
#include "guest/byte_order.h"
#include "interpolation/flags.h"
#include "qel_pch.h"

namespace command_list {
namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// CommandList::AllocateSlots without the translated body's guest stack frame.
// On success it leaves the registers as that body does; a refusal runs the
// body, which refuses the same request and reports it.
void AllocateSlotsEitherForm(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_allocate_slots_storage_().get()) {
        const uint32_t list = Low(ctx.r3), n = Low(ctx.r4);
        const uint32_t new_used = guest::load_be<uint32_t>(base, list + kUsed) + n;
        const uint32_t capacity = guest::load_be<uint32_t>(base, list + kCapacity);
        if (new_used < capacity) {
            guest::store_be<uint32_t>(base, list + kUsed, new_used);
            const uint32_t at = guest::load_be<uint32_t>(base, list + kWritePointer);
            const uint32_t bytes = n * kSlotSize;
            guest::store_be<uint32_t>(base, list + kWritePointer, at + bytes);
            ctx.r3 = at;
            ctx.r9 = bytes;
            ctx.r10 = at + bytes;
            ctx.r11 = list;
            ctx.r12 = ctx.lr;
            ctx.cr6 = PPCCRField{1, 0, 0, ctx.xer_so};
            return;
        }
    }
    __imp__sub_8258CAA0(ctx, base);
}

// The request's size and caller are taken as they were at entry, before
// either form runs; the diagnostics then see the answer in r3.
void AdaptAllocateSlots(PPCContext& ctx, uint8_t* base) {
    const uint32_t n = Low(ctx.r4), caller = Low(ctx.lr);
    AllocateSlotsEitherForm(ctx, base);
    if (SlotDiagnosticsOn()) AllocateSlots_Diagnostics(ctx, n, caller);
}

// A payload allocator runs natively with its switch set, unless a header is
// wanted while a slot diagnostics flag is set: the translated body then takes
// the header through CommandList::AllocateSlots, so that the diagnostics see it.
bool PayloadNatively(bool with_header) {
    return FLAGS_native_command_list_storage_().get() && !(with_header && SlotDiagnosticsOn());
}

// The answer of a native payload allocation that took `at`: r3, and r9 to r12
// and CR6 as the translated body leaves them, which takes the payload as
// CommandList::AllocateSlots takes slots. False for a refusal, which the
// translated body then repeats and reports. A list whose write pointer is 0
// (its storage was never had) answers 0 for a success too; the used count
// tells the two apart, so that such a request is not taken twice.
bool Answer(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t used_before, uint32_t at) {
    if (at == 0 && guest::load_be<uint32_t>(base, list + kUsed) == used_before) return false;
    const uint32_t end = guest::load_be<uint32_t>(base, list + kWritePointer);
    ctx.r3 = at;
    ctx.r9 = end - at;
    ctx.r10 = end;
    ctx.r11 = list;
    ctx.r12 = Low(ctx.lr);
    ctx.cr6 = PPCCRField{1, 0, 0, ctx.xer_so};
    return true;
}

// r3 = list, r4 = vertex count, r5 = with header.
void AdaptAllocateVertices(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = Low(ctx.r3);
    const bool with_header = static_cast<uint8_t>(ctx.r5) != 0;
    if (PayloadNatively(with_header)) {
        const uint32_t used = guest::load_be<uint32_t>(base, list + kUsed);
        if (Answer(ctx, base, list, used, AllocateVertices(base, list, Low(ctx.r4), with_header))) return;
    }
    __imp__sub_8258CB08(ctx, base);
}

// r3 = list, r4 = byte count, r5 = with header.
void AdaptAllocateBytes(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = Low(ctx.r3);
    const bool with_header = static_cast<uint8_t>(ctx.r5) != 0;
    if (PayloadNatively(with_header)) {
        const uint32_t used = guest::load_be<uint32_t>(base, list + kUsed);
        if (Answer(ctx, base, list, used, AllocateBytes(base, list, Low(ctx.r4), with_header))) return;
    }
    __imp__sub_8258CB98(ctx, base);
}

// r3 = list, r4 = with header.
void AdaptAllocateResolve(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = Low(ctx.r3);
    const bool with_header = static_cast<uint8_t>(ctx.r4) != 0;
    if (PayloadNatively(with_header)) {
        const uint32_t used = guest::load_be<uint32_t>(base, list + kUsed);
        if (Answer(ctx, base, list, used, AllocateResolve(base, list, with_header))) return;
    }
    __imp__sub_8258CC30(ctx, base);
}

// The translated body shifts with srawi, which sign-extends the slot count
// into the whole register.
void AdaptChunkSlots(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(ChunkSlots(base, Low(ctx.r3)))));
}

void AdaptChunkSlotsSwitched(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_command_list_storage_().get()) {
        AdaptChunkSlots(ctx, base);
    } else {
        __imp__sub_8258CA88(ctx, base);
    }
}

// With a chunk open elsewhere the translated body runs: it reports and opens.
// Otherwise r10 to r12 are left as the translated body leaves them: the open
// flag it tested in r11, or the write base, the new count and the return
// address once it opened.
void AdaptOpenChunk(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_command_list_storage_().get()) {
        const uint32_t list = Low(ctx.r3);
        switch (OpenChunk(base, list)) {
        case kOpened:
            ctx.r10 = 1;
            ctx.r11 = guest::load_be<uint32_t>(base, list + kWriteBase);
            ctx.r12 = Low(ctx.lr);
            return;
        case kAlreadyOpen:
            ctx.r11 = guest::load_be<uint8_t>(base, list + kOpenFlag);
            return;
        case kOtherIsOpen:
            break;
        }
    }
    __imp__sub_8258C9D0(ctx, base);
}

}  // namespace
}  // namespace command_list

// The constructor, Flip, BeginTick, CloseChunk and ChunkSlots natives leave the
// scratch registers alone that their translated bodies set (r8 to r11, CR6,
// the carry).
QEL_OVERRIDE(sub_8258C960, native_command_list, (&guest::Adapt<&command_list::Construct>))
QEL_OVERRIDE(sub_8258C998, native_command_list, (&guest::Adapt<&command_list::BeginTick>))
QEL_OVERRIDE(sub_8258C9C0, native_command_list, (&guest::Adapt<&command_list::Flip>))
extern "C" void sub_8258C9D0(PPCContext& ctx, uint8_t* base) { command_list::AdaptOpenChunk(ctx, base); }
QEL_OVERRIDE(sub_8258CA50, native_command_list, (&guest::Adapt<&command_list::CloseChunk>))
extern "C" void sub_8258CA88(PPCContext& ctx, uint8_t* base) { command_list::AdaptChunkSlotsSwitched(ctx, base); }
extern "C" void sub_8258CAA0(PPCContext& ctx, uint8_t* base) { command_list::AdaptAllocateSlots(ctx, base); }
extern "C" void sub_8258CB08(PPCContext& ctx, uint8_t* base) { command_list::AdaptAllocateVertices(ctx, base); }
extern "C" void sub_8258CB98(PPCContext& ctx, uint8_t* base) { command_list::AdaptAllocateBytes(ctx, base); }
extern "C" void sub_8258CC30(PPCContext& ctx, uint8_t* base) { command_list::AdaptAllocateResolve(ctx, base); }

namespace command_list {
namespace {
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{
    {0x8258C960, "sub_8258C960 CommandList::CommandList", &__imp__sub_8258C960, &guest::Adapt<&Construct>,
     &FLAGS_native_command_list_storage_},
    {0x8258C998, "sub_8258C998 CommandList::BeginTick", &__imp__sub_8258C998, &guest::Adapt<&BeginTick>,
     &FLAGS_native_command_list_storage_},
    {0x8258C9C0, "sub_8258C9C0 CommandList::Flip", &__imp__sub_8258C9C0, &guest::Adapt<&Flip>,
     &FLAGS_native_command_list_storage_},
    {0x8258C9D0, "sub_8258C9D0 CommandList::OpenChunk", &__imp__sub_8258C9D0, &AdaptOpenChunk,
     &FLAGS_native_command_list_storage_},
    {0x8258CA50, "sub_8258CA50 CommandList::CloseChunk", &__imp__sub_8258CA50, &guest::Adapt<&CloseChunk>,
     &FLAGS_native_command_list_storage_},
    {0x8258CA88, "sub_8258CA88 CommandList::ChunkSlots", &__imp__sub_8258CA88, &AdaptChunkSlots,
     &FLAGS_native_command_list_storage_},
    {0x8258CAA0, "sub_8258CAA0 CommandList::AllocateSlots", &__imp__sub_8258CAA0, &AdaptAllocateSlots,
     &FLAGS_native_allocate_slots_storage_},
    {0x8258CB08, "sub_8258CB08 CommandList::AllocateVertices", &__imp__sub_8258CB08, &AdaptAllocateVertices,
     &FLAGS_native_command_list_storage_},
    {0x8258CB98, "sub_8258CB98 CommandList::AllocateBytes", &__imp__sub_8258CB98, &AdaptAllocateBytes,
     &FLAGS_native_command_list_storage_},
    {0x8258CC30, "sub_8258CC30 CommandList::AllocateResolve", &__imp__sub_8258CC30, &AdaptAllocateResolve,
     &FLAGS_native_command_list_storage_},
}};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace command_list
