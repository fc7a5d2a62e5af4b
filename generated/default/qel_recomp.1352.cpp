// Translated functions: a text node named after an item of the game's data
// by two (kind, number) pairs: kind 5 alone names one string; otherwise the
// first pair names a (kinds 0, 1 and 4) and the second b (kinds 2 and 3),
// and with both the node's text becomes string 532 of a and b. A number
// outside its kind's range names nothing, and the text then stays. The item
// form finds the node first.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movie_texts.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_texts.h"

namespace tx = ui_movie_texts;
namespace in = ui_movie_texts::item_name;
namespace frames = ui_movie_texts::frames;
namespace sites = ui_movie_texts::sites;

using namespace ppc_ops;

namespace {

// n (r10, signed) below `count`, i.e. 0 <= n < count: cmplwi as unsigned.
bool Below(uint64_t n, uint32_t count) { return U32(n) < count; }

// The first string id from the kind in r11 and the number in r10 into r8;
// false for none.
bool FirstId(PPCContext& ctx, uint8_t* base) {
    switch (U32(ctx.r11)) {
    case 0:
        if (!Below(ctx.r10, in::kKind0Count)) return false;                  // cmplwi cr6,r10,90; bge cr6
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r29) + in::kVariant);                    // lbz r9,10(r29)
        ctx.r8 = U32(ctx.r10 + (U32(ctx.r9) != 0 ? in::kKind0Variant : in::kKind0Plain));  // addi r8,r10,5477/5657
        return true;
    case 1:
        if (!Below(ctx.r10, in::kKind1Count)) return false;                  // cmplwi cr6,r10,4; bge cr6
        ctx.r8 = U32(ctx.r10 + in::kKind1First);                              // addi r8,r10,5908
        return true;
    case 4:
        if (!Below(ctx.r10, in::kKind4Count)) return false;                  // cmplwi cr6,r10,105; bge cr6
        ctx.r8 = U32(ctx.r10 + in::kKind4First);                              // addi r8,r10,5463
        return true;
    default:
        return false;
    }
}

// The second string id from the kind in r11 and the number in r10 into r7;
// false for none.
bool SecondId(PPCContext& ctx, uint8_t* base) {
    switch (U32(ctx.r11)) {
    case 2:
        if (!Below(ctx.r10, in::kKind2Count)) return false;                  // cmplwi cr6,r10,90; bge cr6
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r29) + in::kSecondVariant);              // lbz r9,18(r29)
        ctx.r7 = U32(ctx.r10 + (U32(ctx.r9) != 0 ? in::kKind2Variant : in::kKind2Plain));  // addi r7,r10,5567/5747
        return true;
    case 3:
        if (!Below(ctx.r10, in::kKind3Last + 1)) return false;               // cmplwi cr6,r10,5; bgt cr6
        ctx.r7 = U32(ctx.r10 + in::kKind3First);                              // addi r7,r10,5912
        return true;
    default:
        return false;
    }
}

// sign-extended halfword as lha leaves it.
uint64_t Lha(uint8_t* base, uint32_t at) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(at))));
}

}  // namespace

// sub_8211CAA0 UiMovie::SetNodeItemName(r3 movie, r4 node, r5 item record):
// kind 5 with 0 <= n <= 70: SetNodeText(movie, node, 5837 + n); else with a
// first and a second id: SetNodeText(movie, node, 532, a, b); else nothing.
// r31 the movie, r30 the node, r29 the record, r28 a.
PPC_FUNC_IMPL(__imp__sub_8211CAA0) {
    guest_frames::Open(ctx, base, frames::kItemName, frames::kItemNameSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + in::kKind);                         // lwz r11,4(r29)
    ctx.r10 = Lha(base, U32(ctx.r29) + in::kNumber);                          // lha r10,8(r29)
    if (U32(ctx.r11) == in::kAloneKind) {                                     // cmplwi cr6,r11,5; bne cr6
        if (Below(ctx.r10, in::kAloneLast + 1)) {                             // cmplwi cr6,r10,70; bgt cr6
            ctx.r5 = U32(ctx.r10 + in::kAloneFirst);                          // addi r5,r10,5837
            ctx.r4 = U32(ctx.r30);                                            // mr r4,r30
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_8211C7E8, sites::kItemNameAlone);            // bl UiMovie::SetNodeText
        }
    } else if (FirstId(ctx, base)) {
        ctx.r28 = U32(ctx.r8);                                                // mr r28,r8
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + in::kSecondKind);               // lwz r11,12(r29)
        ctx.r10 = Lha(base, U32(ctx.r29) + in::kSecondNumber);                // lha r10,16(r29)
        if (SecondId(ctx, base)) {
            ctx.r6 = U32(ctx.r28);                                            // mr r6,r28
            ctx.r5 = in::kPairString;                                         // li r5,532
            ctx.r4 = U32(ctx.r30);                                            // mr r4,r30
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_8211C7E8, sites::kItemNamePair);             // bl UiMovie::SetNodeText
        }
    }
    guest_frames::Close(ctx, base, frames::kItemName, frames::kItemNameSaved);
}

// sub_8211D930 UiMovie::SetItemName(r3 movie, r4 item, r5 field, r6 item
// record): FindNode, then UiMovie::SetNodeItemName. r31 the movie, r30 the
// record.
PPC_FUNC_IMPL(__imp__sub_8211D930) {
    guest_frames::Open(ctx, base, frames::kItemName, frames::kItemNameSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r6);                                                    // mr r30,r6
    Call(ctx, base, &sub_8211A578, tx::fn::kSetItemName + sites::kQueryFindAt);  // bl UiMovie::FindNode
    if (U32(ctx.r3) != 0) {                                                   // qel-fix: node 0 is a refused pair
        ctx.r5 = U32(ctx.r30);                                                // mr r5,r30
        ctx.r4 = U32(ctx.r3);                                                 // mr r4,r3
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211CAA0, tx::fn::kSetItemName + sites::kQueryNextAt);  // bl UiMovie::SetNodeItemName
    }
    guest_frames::Close(ctx, base, frames::kItemName, frames::kItemNameSaved);
}
