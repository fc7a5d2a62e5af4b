// Translated functions: the compiler's vector constructor and destructor
// iterators. Each keeps the array walk in r28 to r31 on a 128-byte frame and
// calls the element routine through ctr with r3 = the element; the count is
// a signed word, and a count of 0 or less visits nothing. Element addresses
// wrap at 2^32 as the guest's do.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kIteratorFrame = 128;
constexpr unsigned kSavedGprs = 4;  // r31 down to r28

// mr r3,r31; mtctr r28; bctrl, returning to `return_address`.
void CallElementRoutine(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.ctr = U32(ctx.r28);                                                   // mtctr r28
    ctx.lr = return_address;                                                  // bctrl
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
}

}  // namespace

// sub_820911A8 the vector constructor iterator (r3 array, r4 element size,
// r5 count, r6 constructor): the elements from the first up.
PPC_FUNC_IMPL(__imp__sub_820911A8) {
    guest_frames::Open(ctx, base, kIteratorFrame, kSavedGprs);                // mflr r12; stw r12,-8(r1); std r28..r31; stwu r1,-128(r1)
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    if (static_cast<int32_t>(U32(ctx.r29)) > 0) {                             // cmpwi cr6,r29,0; ble cr6,done
        do {
            CallElementRoutine(ctx, base, 0x820911D4);                        // bctrl
            ctx.r29 = U32(ctx.r29) - 1;                                       // addic. r29,r29,-1
            ctx.r31 = U32(ctx.r31) + U32(ctx.r30);                            // add r31,r31,r30
        } while (U32(ctx.r29) != 0);                                          // bne loop
    }
    guest_frames::Close(ctx, base, kIteratorFrame, kSavedGprs);               // addi r1,r1,128; lwz r12,-8(r1); mtlr r12; ld r28..r31; blr
}

// sub_820900C0 the vector destructor iterator (r3 array, r4 element size,
// r5 count, r6 destructor): the elements from the last down to the first.
PPC_FUNC_IMPL(__imp__sub_820900C0) {
    guest_frames::Open(ctx, base, kIteratorFrame, kSavedGprs);                // mflr r12; stw r12,-8(r1); std r28..r31; stwu r1,-128(r1)
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    if (static_cast<int32_t>(U32(ctx.r29)) > 0) {                             // cmpwi cr6,r29,0; ble cr6,done
        ctx.r11 = U32(ctx.r30) * U32(ctx.r29);                                // mullw r11,r30,r29
        ctx.r31 = U32(ctx.r3) + U32(ctx.r11);                                 // add r31,r3,r11
        do {
            ctx.r31 = U32(ctx.r31) - U32(ctx.r30);                            // subf r31,r30,r31
            CallElementRoutine(ctx, base, 0x820900F4);                        // bctrl
            ctx.r29 = U32(ctx.r29) - 1;                                       // addic. r29,r29,-1
        } while (U32(ctx.r29) != 0);                                          // bne loop
    }
    guest_frames::Close(ctx, base, kIteratorFrame, kSavedGprs);               // addi r1,r1,128; lwz r12,-8(r1); mtlr r12; ld r28..r31; blr
}
