// The steps the primitive recorders share: slots taken one at a time through
// the checked reservation, the words written into them, the integer-to-float
// conversion of the quads' corners, the colour packing and the submission of
// the node to the render buckets.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "command_list/checked_slots.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/primitive_quads.h"

namespace primitive_quads {

// The return addresses a recorder's calls leave in LR (what the slot
// diagnostics name the caller by): one per call site, stepping through the
// recorder in the order its calls are made.
class CallSites {
public:
    explicit constexpr CallSites(uint32_t first) : next_(first) {}
    uint32_t Next() {
        const uint32_t site = next_;
        next_ += kStep;
        return site;
    }

private:
    static constexpr uint32_t kStep = 0x18;
    uint32_t next_;
};

// The chunk being recorded: the list it is on and whether every reservation
// so far was had.
struct Recording {
    uint32_t list;
    bool complete = true;
};

// qel-fix: the title writes every slot the list hands it without looking,
// so a refused reservation (0) had the command written at guest address 0
// and the broken node submitted all the same. Every slot is taken through
// the checked reservation, a refused one is not written, and a draw that
// lost any of its slots is not submitted.
inline uint32_t TakeSlot(PPCContext& ctx, uint8_t* base, Recording& recording, CallSites& sites) {
    const uint32_t slot = command_list::ReserveSlots(ctx, base, recording.list, 1, sites.Next());
    recording.complete = recording.complete && slot != 0;
    return slot;
}

// Vertices through the checked reservation (with or without their {5, count}
// header); 0 when refused, and the draw is then not submitted.
inline uint32_t TakeVertices(PPCContext& ctx, uint8_t* base, Recording& recording, uint32_t count, bool with_header,
                             CallSites& sites) {
    const uint32_t at = command_list::ReserveVertices(ctx, base, recording.list, count, with_header, sites.Next());
    recording.complete = recording.complete && at != 0;
    return at;
}

// One slot with its first words written (word 0 first); the other words keep
// what the slot held. A refused slot gets nothing.
inline uint32_t WriteSlot(PPCContext& ctx, uint8_t* base, Recording& recording, CallSites& sites,
                          std::initializer_list<uint32_t> words) {
    ctx.r11 = TakeSlot(ctx, base, recording, sites);
    if (static_cast<uint32_t>(ctx.r11) == 0) return 0;
    uint32_t offset = 0;
    for (uint32_t word : words) {
        ctx.r10 = word;
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r11) + offset, static_cast<uint32_t>(ctx.r10));
        offset += 4;
    }
    return static_cast<uint32_t>(ctx.r11);
}

// A signed word to a single through the frame's conversion slot: extsw; std;
// lfd; fcfid; frsp (exact in the double, rounded once to single).
inline double WordToSingle(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t slot) {
    using namespace ppc_ops;
    ctx.r11 = game_core::SignExtended(static_cast<int32_t>(word));
    PPC_STORE_U64(static_cast<uint32_t>(ctx.r1) + slot, ctx.r11);
    ctx.f0 = PPC_LOAD_F64(static_cast<uint32_t>(ctx.r1) + slot);
    ctx.f0 = Fcfid(ctx.f0);
    return Frsp(ctx.f0);
}

// The colour packed from the four colour words at the addresses given:
// A << 24 | R << 16 | G << 8 | B, the low byte of each.
inline uint32_t PackColour(PPCContext& ctx, uint8_t* base, uint32_t red, uint32_t green, uint32_t blue,
                           uint32_t alpha) {
    using namespace ppc_ops;
    ctx.r11 = PPC_LOAD_U32(alpha);
    ctx.r10 = PPC_LOAD_U32(red);
    ctx.r9 = PPC_LOAD_U32(green);
    ctx.r8 = PPC_LOAD_U32(blue);
    ctx.r11 = Rlwinm(ctx.r11, 24, 0, 7);            // slwi r11,r11,24
    ctx.r11 = Rlwimi(ctx.r11, ctx.r10, 16, 8, 15);  // red
    ctx.r11 = Rlwimi(ctx.r11, ctx.r9, 8, 16, 23);   // green
    ctx.r11 = Rlwimi(ctx.r11, ctx.r8, 0, 24, 31);   // blue
    return static_cast<uint32_t>(ctx.r11);
}

// The node to the render buckets: their slot 4 (RenderBuckets::Add) with r4 =
// node, r5 = bucket and f1 = the title's submission depth.
inline void Submit(PPCContext& ctx, uint8_t* base, uint32_t buckets, uint32_t node, uint32_t bucket, CallSites& sites) {
    ctx.r4 = node;
    ctx.r5 = bucket;
    ctx.f1 = ppc_ops::Lfs(base, kSubmitDepthWord);
    game_core::CallSlot(ctx, base, buckets, kBucketsAddSlot, sites.Next());
}

}  // namespace primitive_quads
