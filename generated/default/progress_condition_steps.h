// The steps the condition evaluators share: an evaluator's frame, save slot
// 0's record, a condition record's arguments and the two tests over them
// ("at least every non-negative argument", "equals one of the non-negative
// arguments"), the group mask's bits (a group cleared, the complete groups
// among 0 to 47 counted) and the item-kind class table's entry of a kind.
#pragma once

#include <cstdint>
#include <optional>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

namespace condition_steps {

namespace pc = progress_conditions;
namespace cd = progress_conditions::conditions;
namespace cg = progress_conditions::groups;
using namespace ppc_ops;

// lwz r10,4+4k(r31): argument k of the condition record at r31.
inline uint32_t Argument(PPCContext& ctx, uint8_t* base, uint32_t k) {
    return PPC_LOAD_U32(U32(ctx.r31 + cd::kArguments + 4 * k));
}

// li r3,0; bl SaveData::Of: save slot 0's record, into r3 and returned
// (`site` the call's return address).
inline uint32_t Save(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, sub_82105620, site);                                      // bl SaveData::Of
    return U32(ctx.r3);
}

// At least every non-negative argument: 0 as soon as `value` (the register
// the condition compares, r30 in most) is below one (signed, or unsigned with
// `unsigned_compare`), else 1.
inline uint32_t AtLeastEvery(PPCContext& ctx, uint8_t* base, uint32_t value, bool unsigned_compare = false) {
    for (uint32_t k = 0; k < cd::kArgumentCount; ++k) {
        ctx.r10 = Argument(ctx, base, k);                                     // lwz r10,4(r11)
        if (S32(ctx.r10) < 0) continue;                                       // cmpwi cr6,r10,0; blt cr6
        const bool below = unsigned_compare ? value < U32(ctx.r10) : S32(value) < S32(ctx.r10);
        if (below) return 0;                                                  // cmpw(l) cr6,rV,r10; blt cr6
    }
    return 1;
}

// lbz rX,offset(item); extsb rX,rX: a signed byte field of an item.
inline uint64_t SignedByte(uint8_t* base, uint64_t address) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(PPC_LOAD_U8(U32(address)))));
}

// Equals one of the non-negative arguments: 1 as soon as one is `value`,
// else 0.
inline uint32_t OneOf(PPCContext& ctx, uint8_t* base, uint32_t value) {
    for (uint32_t k = 0; k < cd::kArgumentCount; ++k) {
        ctx.r10 = Argument(ctx, base, k);                                     // lwz r10,4(r11)
        if (S32(ctx.r10) >= 0 && U32(ctx.r10) == value) return 1;             // cmpwi; cmpw cr6,r10,rV; beq
    }
    return 0;
}

// An evaluator's frame (`saved` registers from r31 down, r31 the record)
// around `body`, which answers the value into r3.
template <typename Body>
void Evaluator(PPCContext& ctx, uint8_t* base, uint32_t frame, unsigned saved, Body body) {
    guest_frames::Open(ctx, base, frame, saved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = body(ctx, base);
    guest_frames::Close(ctx, base, frame, saved);
}

// cmplwi cr6,group,63; bgt cr6; li r10,1; sld r10,r10,group; andc mask,mask,r10:
// the mask with the group's bit cleared; a group of 64 or more clears none.
inline uint64_t ClearGroup(uint64_t mask, uint64_t group) {
    if (U32(group) >= cg::kMaskBits) return mask;
    return mask & ~(uint64_t{1} << U32(group));
}

// srd r9,mask,group; clrldi r9,r9,63: 1 while the group's bit is set.
inline bool GroupComplete(uint64_t mask, uint64_t group) { return ((mask >> U32(group)) & 1) != 0; }

// li r10,0; li r11,0; loop: srd; clrldi.; addi r10,r10,1; cmplwi r11,48:
// the set bits among bits 0 to 47 of the mask.
inline uint32_t CountComplete(uint64_t mask) {
    uint32_t count = 0;
    for (uint32_t g = 0; g < cg::kCounted; ++g)
        if (GroupComplete(mask, g)) count = U32(count + 1);
    return count;
}

// lis r11,-32256; addi r11,r11,-29324; rlwinm r10,kind,1,0,30; lhax r3,r10,r11:
// the item-kind class table's entry of `kind`, sign-extended.
// qel-fix: the title indexed its ten-entry table with any kind, so a kind
// outside 0-9 read the selection table or words before the table as a
// class; such a kind has no class and matches none.
inline std::optional<int32_t> ClassOf(uint8_t* base, uint64_t kind) {
    if (U32(kind) >= cg::kClassCount) return std::nullopt;
    const uint32_t table = Join(Lis(cg::kClassTable), Low(cg::kClassTable));
    return S32(SignHalf(PPC_LOAD_U16(U32(table + Rlwinm(kind, 1, 0, 30)))));
}

}  // namespace condition_steps
