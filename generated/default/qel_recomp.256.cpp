// Translated functions: insertion into the engine's pointer vectors (the
// render buckets' kept-object vector among them). A vector without room grows
// to capacity + capacity / 2, or to what the insertion needs when that is
// more; otherwise the elements after the position move up in place.
#include "base/log.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/render_buckets.h"

namespace rb = render_buckets;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr int kFirstSaved = 25;
constexpr uint32_t kFrame = 144;

void SaveRegs(PPCContext& ctx, uint8_t* base, int first) { game_core::SaveGprs(ctx, base, first); }
void RestoreRegs(PPCContext& ctx, uint8_t* base, int first) { game_core::RestoreGprs(ctx, base, first); }

int32_t Elements(uint32_t from, uint32_t to) { return static_cast<int32_t>(to - from) >> 2; }

// The words of [from, to) copied forward to `dest`; answers dest's end.
uint32_t CopyForward(uint8_t* base, uint32_t from, uint32_t to, uint32_t dest) {
    for (; from != to; from += 4, dest += 4) PPC_STORE_U32(dest, PPC_LOAD_U32(from));
    return dest;
}

// `count` copies of `value` from `dest`; answers the end.
uint32_t Fill(uint8_t* base, uint32_t dest, uint32_t count, uint32_t value) {
    for (uint32_t i = 0; i < count; ++i, dest += 4) PPC_STORE_U32(dest, value);
    return dest;
}

}  // namespace

// VectorBody::InsertN (0x82590EF0): r3 = vector, r4 = position, r5 = count,
// r6 = the address of the value. count copies of the value go in before the
// position; the value is read before anything moves, so it may lie in the
// vector itself.
PPC_FUNC_IMPL(__imp__sub_82590EF0) {
    SaveRegs(ctx, base, kFirstSaved);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);                  // vector
    ctx.r30 = Low(ctx.r4);                  // position
    ctx.r29 = Low(ctx.r5);                  // count
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r6));    // the value
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBodyFirst);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBodyLast);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBodyEnd);
    const uint32_t size = Low(ctx.r11) == 0 ? 0 : static_cast<uint32_t>(Elements(Low(ctx.r11), Low(ctx.r10)));
    const uint32_t capacity = Low(ctx.r11) == 0 ? 0 : static_cast<uint32_t>(Elements(Low(ctx.r11), Low(ctx.r9)));

    if (Low(ctx.r29) == 0) {
        // nothing to insert
    } else if (rb::kBodyMostElements - size < Low(ctx.r29)) {
        // qel-fix: the title raises its vector length error here and never
        // returns; nothing is inserted and the vector stays as it was.
        base::Log(base::LogLevel::kError, "VectorBody 0x{:08X}: {} more elements would pass the limit (it holds {})",
                  Low(ctx.r31), Low(ctx.r29), size);
    } else if (capacity < size + Low(ctx.r29)) {
        // Grow: by half, or to what is needed when that is more.
        ctx.r27 = rb::kBodyMostElements - capacity / 2 < capacity ? 0 : Low(capacity + capacity / 2);
        if (Low(ctx.r27) < size + Low(ctx.r29)) ctx.r27 = Low(size + ctx.r29);
        ctx.r26 = size;
        ctx.r3 = ctx.r27;
        Call(ctx, base, &sub_825942B8, 0x82590F9C);
        ctx.r25 = Low(ctx.r3);  // the new array
        if (Low(ctx.r25) == 0) {
            // qel-fix: a refused array would have the elements written from
            // guest address 0; the vector stays as it was.
            base::Log(base::LogLevel::kError, "VectorBody 0x{:08X}: no array of {} elements; nothing inserted",
                      Low(ctx.r31), Low(ctx.r27));
        } else {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBodyFirst);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBodyLast);
            ctx.r8 = CopyForward(base, Low(ctx.r11), Low(ctx.r30), Low(ctx.r25));
            ctx.r8 = Fill(base, Low(ctx.r8), Low(ctx.r29), Low(ctx.r28));
            CopyForward(base, Low(ctx.r30), Low(ctx.r10), Low(ctx.r8));
            ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rb::kBodyFirst);
            if (Low(ctx.r3) != 0) Call(ctx, base, &sub_825A70E8, 0x82591030);
            PPC_STORE_U32(Low(ctx.r31) + rb::kBodyEnd, Low(ctx.r25 + (Low(ctx.r27) << 2)));
            PPC_STORE_U32(Low(ctx.r31) + rb::kBodyLast, Low(ctx.r25 + (Low(ctx.r26 + ctx.r29) << 2)));
            PPC_STORE_U32(Low(ctx.r31) + rb::kBodyFirst, Low(ctx.r25));
        }
    } else if (static_cast<uint32_t>(Elements(Low(ctx.r30), Low(ctx.r10))) < Low(ctx.r29)) {
        // The new elements reach past the old last: the tail moves up clear
        // of itself, the gap past the old last and the old tail's place take
        // the value.
        const uint32_t tail = static_cast<uint32_t>(Elements(Low(ctx.r30), Low(ctx.r10)));
        CopyForward(base, Low(ctx.r30), Low(ctx.r10), Low(ctx.r30 + (Low(ctx.r29) << 2)));
        Fill(base, Low(ctx.r10), Low(ctx.r29) - tail, Low(ctx.r28));
        Fill(base, Low(ctx.r30), tail, Low(ctx.r28));
        PPC_STORE_U32(Low(ctx.r31) + rb::kBodyLast, Low(ctx.r10 + (Low(ctx.r29) << 2)));
    } else {
        // The new elements fit below the old last: the last count elements
        // go past it, the rest of the tail moves up over itself.
        ctx.r27 = Low(ctx.r10);  // the old last
        ctx.r26 = Low(ctx.r27 - (Low(ctx.r29) << 2));
        CopyForward(base, Low(ctx.r26), Low(ctx.r27), Low(ctx.r27));
        PPC_STORE_U32(Low(ctx.r31) + rb::kBodyLast, Low(ctx.r27 + (Low(ctx.r29) << 2)));
        ctx.r3 = ctx.r30;
        ctx.r4 = ctx.r26;
        ctx.r5 = ctx.r27;
        Call(ctx, base, &sub_82590D18, 0x825910F4);
        Fill(base, Low(ctx.r30), Low(ctx.r29), Low(ctx.r28));
    }
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base, kFirstSaved);
}

// VectorBody::Insert (0x825911C8): r3 = out, r4 = vector, r5 = position, r6 =
// the address of the value. One copy goes in before the position; out = the
// inserted element's address in the vector as it is afterwards. r3 = out.
PPC_FUNC_IMPL(__imp__sub_825911C8) {
    SaveRegs(ctx, base, 29);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + rb::kBodyFirst);
    ctx.r29 = static_cast<uint32_t>(Elements(Low(ctx.r11), Low(ctx.r5)));  // the position's index
    ctx.r3 = ctx.r30;
    ctx.r4 = ctx.r5;
    ctx.r5 = 1;
    Call(ctx, base, &sub_82590EF0, 0x825911FC);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + rb::kBodyFirst);
    PPC_STORE_U32(Low(ctx.r31), Low(ctx.r11 + (Low(ctx.r29) << 2)));
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreRegs(ctx, base, 29);
}
