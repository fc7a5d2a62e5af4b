#include "command_list/overrides.h"

#include "command_list/allocation.h"
#include "command_list/chunks.h"
#include "command_list/flags.h"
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
void AdaptAllocateSlots(PPCContext& ctx, uint8_t* base) {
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

// A header wanted while a slot diagnostics flag is on goes through the
// translated body, which takes the header through CommandList::AllocateSlots.
void AdaptAllocateBytes(PPCContext& ctx, uint8_t* base) {
    const bool with_header = static_cast<uint8_t>(ctx.r5) != 0;
    if (FLAGS_native_command_list_storage_().get() && !(with_header && SlotDiagnosticsOn())) {
        if (const uint32_t at = AllocateBytes(base, Low(ctx.r3), Low(ctx.r4), with_header)) {
            ctx.r3 = at;
            return;
        }
    }
    __imp__sub_8258CB98(ctx, base);
}

// With a chunk open elsewhere the translated body runs: it reports and opens.
void AdaptOpenChunk(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_command_list_storage_().get() && OpenChunk(base, Low(ctx.r3)) != kOtherIsOpen) return;
    __imp__sub_8258C9D0(ctx, base);
}

}  // namespace
}  // namespace command_list

extern "C" void sub_8258C9D0(PPCContext& ctx, uint8_t* base) { command_list::AdaptOpenChunk(ctx, base); }
QEL_OVERRIDE(sub_8258CA50, native_command_list, (&guest::Adapt<&command_list::CloseChunk>))
extern "C" void sub_8258CAA0(PPCContext& ctx, uint8_t* base) { command_list::AdaptAllocateSlots(ctx, base); }
extern "C" void sub_8258CB98(PPCContext& ctx, uint8_t* base) { command_list::AdaptAllocateBytes(ctx, base); }

namespace command_list {
namespace {
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {{
    {0x8258C9D0, "sub_8258C9D0 CommandList::OpenChunk", &__imp__sub_8258C9D0, &AdaptOpenChunk,
     &FLAGS_native_command_list_storage_},
    {0x8258CA50, "sub_8258CA50 CommandList::CloseChunk", &__imp__sub_8258CA50, &guest::Adapt<&CloseChunk>,
     &FLAGS_native_command_list_storage_},
    {0x8258CAA0, "sub_8258CAA0 CommandList::AllocateSlots", &__imp__sub_8258CAA0, &AdaptAllocateSlots,
     &FLAGS_native_allocate_slots_storage_},
    {0x8258CB98, "sub_8258CB98 CommandList::AllocateBytes", &__imp__sub_8258CB98, &AdaptAllocateBytes,
     &FLAGS_native_command_list_storage_},
}};
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace command_list
