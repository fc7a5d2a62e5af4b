// Translated functions: XACT's variables and the fader (records/xact.h).
// XACTVariable's constructor (sub_825C20B0), Init (sub_825C1DE0), destructor
// (sub_825C2128) and deleting destructor (sub_825C3EE0); XACTFader's
// constructor (sub_825CC0A0) and destructor (sub_825CC0D0).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "xact_variable_checks.h"

using namespace ppc_ops;

namespace {

namespace xv = ::xact::variable;
namespace xr = ::xact::fader;
namespace xp = ::xact::pool;
namespace xn = ::xact::node;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

}  // namespace

// sub_825C20B0 XACTVariable::XACTVariable(r3 this): the value ZERO's bytes,
// the links at itself, the class table, no engine or record, the pool, and
// the index 0xFFFF. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_825C20B0) {
    guest_frames::Open(ctx, base, xf::kVariable, xf::kVariableSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = Built(::xact::kZeroWord);                                       // lis r11,-32256
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r11,2612(r11)
    PPC_STORE_U32(U32(ctx.r31) + xv::kValue, ctx.r11);                        // stw r11,20(r31)
    PPC_STORE_U32(U32(ctx.r31) + xv::kNext, ctx.r31);                         // stw r31,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + xv::kPrevious, ctx.r31);                     // stw r31,8(r31)
    ctx.r11 = Built(xv::kClassTable);                                         // lis r11,-32249; addi r11,r11,21412
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31), ctx.r11);                                     // stw r11,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + xv::kEngine, ctx.r10);                       // stw r10,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + xv::kRecord, ctx.r10);                       // stw r10,16(r31)
    ctx.r3 = U32(ctx.r31) + xv::kPool;                                        // addi r3,r31,24
    Call(ctx, base, &sub_825C2060, sites::kVariablePool);                    // bl XACTNodePool::XACTNodePool
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r9 = 0xFFFF;                                                          // li r9,-1 (as a halfword)
    PPC_STORE_U32(U32(ctx.r31) + xv::kWord240, ctx.r10);                      // stw r10,240(r31)
    PPC_STORE_U32(U32(ctx.r31) + xv::kCue, ctx.r10);                          // stw r10,248(r31)
    PPC_STORE_U16(U32(ctx.r31) + xv::kIndex, ctx.r9);                         // sth r9,244(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kVariable, xf::kVariableSaved);
}

// sub_825C1DE0 XACTVariable::Init(r3 this, r4 engine, r5 cue, r6 index, r7
// record): the engine, the record, the index's low half, the cue, and the
// record's initial value copied as stored. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C1DE0) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + xv::kEngine, ctx.r4);                         // stw r4,12(r3)
    PPC_STORE_U32(U32(ctx.r3) + xv::kRecord, ctx.r7);                         // stw r7,16(r3)
    PPC_STORE_U32(U32(ctx.r3) + xv::kWord240, ctx.r11);                       // stw r11,240(r3)
    PPC_STORE_U16(U32(ctx.r3) + xv::kIndex, ctx.r6);                          // sth r6,244(r3)
    PPC_STORE_U32(U32(ctx.r3) + xv::kCue, ctx.r5);                            // stw r5,248(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r7) + xv::kRecordValue);                   // lwz r11,1(r7)
    PPC_STORE_U32(U32(ctx.r3) + xv::kValue, ctx.r11);                         // stw r11,20(r3)
}

// sub_825C2128 XACTVariable::~XACTVariable(r3 this) -> r3 FreeChunks' value:
// the pool's nodes in use back on its free list, its chunks freed, the base
// class table left.
PPC_FUNC_IMPL(__imp__sub_825C2128) {
    guest_frames::Open(ctx, base, xf::kVariable, xf::kVariableSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = Built(xv::kClassTable);                                         // lis r11,-32249; addi r11,r11,21412
    PPC_STORE_U32(U32(ctx.r31), ctx.r11);                                     // stw r11,0(r31)
    ctx.r3 = U32(ctx.r31) + xv::kPool;                                        // addi r3,r31,24
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xp::kHead);                          // lwz r11,204(r3)
    while (U32(ctx.r11) != 0) {                                               // cmplwi r11,0; beq
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + xn::kNext);                     // lwz r10,4(r11)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + xp::kFreeHead);                   // lwz r9,0(r3)
        PPC_STORE_U32(U32(ctx.r11) + xn::kNext, ctx.r9);                      // stw r9,4(r11)
        PPC_STORE_U32(U32(ctx.r3) + xp::kFreeHead, ctx.r11);                  // stw r11,0(r3)
        PPC_STORE_U32(U32(ctx.r3) + xp::kHead, ctx.r10);                      // stw r10,204(r3)
        ctx.r11 = ctx.r10;                                                    // mr r11,r10
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + xp::kTail, ctx.r11);                          // stw r11,208(r3)
    PPC_STORE_U32(U32(ctx.r3) + xp::kCount, ctx.r11);                         // stw r11,212(r3)
    Call(ctx, base, &sub_825C1F30, sites::kDestructChunks);                  // bl XACTNodePool::FreeChunks
    ctx.r11 = Built(xv::kBaseClassTable);                                     // lis r11,-32249; addi r11,r11,21316
    PPC_STORE_U32(U32(ctx.r31), ctx.r11);                                     // stw r11,0(r31)
    guest_frames::Close(ctx, base, xf::kVariable, xf::kVariableSaved);
}

// sub_825C3EE0 XACTVariable::DeletingDestructor(r3 this, r4 flags) -> r3:
// flags bit 1, an array (its count at this - 4): the variables destroyed
// from the last down, the block at this - 4 freed with 0x20840051 under bit
// 0, r3 this - 4; otherwise the one variable destroyed and, under bit 0,
// freed with 0x20848026, r3 this.
PPC_FUNC_IMPL(__imp__sub_825C3EE0) {
    guest_frames::Open(ctx, base, xf::kDeleting, xf::kDeletingSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    if ((U32(ctx.r30) & 2) != 0) {                                            // andi. r11,r30,2; beq
        ctx.r29 = U32(ctx.r31) - 4;                                           // addi r29,r31,-4
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r29));                                 // lwz r28,0(r29)
        // qel-fix: the count is trusted only when its variables fit the block.
        ctx.r3 = ctx.r29;                                                     // mr r3,r29
        Call(ctx, base, &sub_825AED30, sites::kDeletingSize);                // bl _msize
        if (!xact_variable_checks::CountFits(U32(ctx.r28), U32(ctx.r3))) {
            xact_variable_checks::ReportCount(U32(ctx.r28), U32(ctx.r31), U32(ctx.r3));
            ctx.r3 = ctx.r29;                                                 // mr r3,r29
            guest_frames::Close(ctx, base, xf::kDeleting, xf::kDeletingSaved);
            return;
        }
        if (S32(ctx.r28) > 0) {                                               // cmpwi r28,0; ble
            ctx.r11 = Mullw(ctx.r28, ::xact::variable::kSize);                // mulli r11,r28,252
            ctx.r31 = U32(ctx.r31 + ctx.r11 - ::xact::variable::kSize);       // add; addi r31,r31,-252
            do {
                ctx.r3 = ctx.r31;                                             // mr r3,r31
                Call(ctx, base, &sub_825C2128, sites::kDeletingElement);     // bl XACTVariable::~XACTVariable
                ctx.r31 = U32(ctx.r31) - ::xact::variable::kSize;             // addi r31,r31,-252
                ctx.r28 = U32(ctx.r28) - 1;                                   // addic. r28,r28,-1
            } while (S32(ctx.r28) > 0);                                       // bgt
        }
        if ((U32(ctx.r30) & 1) != 0) {                                        // clrlwi. r11,r30,31; beq
            ctx.r3 = ctx.r29;                                                 // mr r3,r29
            ctx.r4 = xv::kArrayAttributes;                                    // lis r4,8324; ori r4,r4,81
            Call(ctx, base, &sub_82297790, sites::kDeletingArrayFree);       // bl XMemFree
        }
        ctx.r3 = ctx.r29;                                                     // mr r3,r29
    } else {
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        Call(ctx, base, &sub_825C2128, sites::kDeletingSingle);              // bl XACTVariable::~XACTVariable
        if ((U32(ctx.r30) & 1) != 0) {                                        // clrlwi. r11,r30,31; beq
            ctx.r3 = ctx.r31;                                                 // mr r3,r31
            ctx.r4 = xv::kSingleAttributes;                                   // lis r4,8324; ori r4,r4,32806
            Call(ctx, base, &sub_82297790, sites::kDeletingSingleFree);      // bl XMemFree
        }
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
    }
    guest_frames::Close(ctx, base, xf::kDeleting, xf::kDeletingSaved);
}

// sub_825CC0A0 XACTFader::XACTFader(r3 this): the class table, both values
// ONE's bytes, +8, +12 and the state 0. A leaf; r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_825CC0A0) {
    ctx.r11 = Built(::xact::kOneWord);                                        // lis r11,-32256
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r10,2608(r11)
    ctx.r11 = Built(xr::kClassTable);                                         // lis r11,-32249; addi r11,r11,24588
    ctx.r9 = 0;                                                               // li r9,0
    PPC_STORE_U32(U32(ctx.r3), ctx.r11);                                      // stw r11,0(r3)
    PPC_STORE_U32(U32(ctx.r3) + xr::kValue, ctx.r10);                         // stw r10,4(r3)
    PPC_STORE_U16(U32(ctx.r3) + xr::kHalf8, ctx.r9);                          // sth r9,8(r3)
    PPC_STORE_U32(U32(ctx.r3) + xr::kWord12, ctx.r9);                         // stw r9,12(r3)
    PPC_STORE_U32(U32(ctx.r3) + xr::kState, ctx.r9);                          // stw r9,16(r3)
    PPC_STORE_U32(U32(ctx.r3) + xr::kTarget, ctx.r10);                        // stw r10,20(r3)
}

// sub_825CC0D0 XACTFader::~XACTFader(r3 this): the class table. A leaf.
PPC_FUNC_IMPL(__imp__sub_825CC0D0) {
    ctx.r11 = Built(xr::kClassTable);                                         // lis r11,-32249; addi r11,r11,24588
    PPC_STORE_U32(U32(ctx.r3), ctx.r11);                                      // stw r11,0(r3)
}
